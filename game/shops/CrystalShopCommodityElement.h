#pragma once
// An element row of the element shop: locked until the element is four below the
// kind's newest discovery, sold for the other kind's crystals, and the highest
// buyable element above the first is given for a rewarded video instead.
#include "engine/core/Math.h"
#include "game/core/ElementTypes.h"
#include "game/shops/ICrystalShopCommodity.h"

namespace qm {

class CrystalShopCommodityElement : public ICrystalShopCommodity {
 public:
  explicit CrystalShopCommodityElement(ElementId id) : elementId(id) {}
  ~CrystalShopCommodityElement() override;

  void Init(CrystalShopItem& item) override;
  void Buy() override;
  void Destroy() override;
  bool IsElement() const override { return true; }

  bool Unlocked() const { return _unlocked; }
  void SetUnlocked(bool unlocked);
  ShopElementMode Mode() const;

  void RefreshAll();
  void RefreshIcon();
  void RefreshLabel();
  void RefreshPrice();

  ElementId elementId;
  CrystalShopItem* shopItem = nullptr;
  eng::Color defaultColor{1, 1, 1, 1};
  eng::Color grayColor{1, 1, 1, 1};
  bool needRewarded = false;

 private:
  void ShowAdvert();
  void OnRewardedVideoLoaded();
  void OnCrystalShopClosed();
  bool Discovered() const;
  bool _unlocked = false;
  bool listening_ = false;
  bool registered_ = false;
  bool advertPending_ = false;
};

}  // namespace qm
