#pragma once
// The closing row of the element shop: it only announces more elements to come.
#include "engine/core/Object.h"
#include "game/shops/CrystalShopItem.h"

namespace qm {

class CrystalShopCommodityEmpty : public ICrystalShopCommodity {
 public:
  void Init(CrystalShopItem& item) override {
    if (item.comingSoon) item.comingSoon->SetActive(true);
  }
  void Buy() override {}
  void Destroy() override {}
};

}  // namespace qm
