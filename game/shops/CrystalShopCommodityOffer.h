#pragma once
// What the element shop's two advert-paid offers share: the designer record
// that gives the row its picture and title, the row they fill, and their
// subscriptions. The offers themselves are CrystalShopCommodityMultiplierBoost
// and CrystalShopCommodityBonusChest.
#include <functional>

#include "game/core/GameEvent.h"
#include "game/shops/Commodity.h"
#include "game/shops/ICrystalShopCommodity.h"

namespace qm {

class CrystalShopCommodityOffer : public ICrystalShopCommodity {
 public:
  ~CrystalShopCommodityOffer() override;
  void Destroy() override;

  CrystalShopItem* shopItem = nullptr;

 protected:
  // Takes the row and shows the first record of `type` (its icon and localised title).
  void TakeRow(CrystalShopItem& item, CommodityType type);
  void Listen(GameEvent event, const char* tag, std::function<void()> fn);
  // Called by Destroy while the row is still held.
  virtual void OnRelease() {}

 private:
  bool listening_ = false;
};

}  // namespace qm
