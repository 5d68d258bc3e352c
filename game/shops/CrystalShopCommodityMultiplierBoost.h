#pragma once
// The element shop's temporary multiplier: ×3 income for 180 seconds, free the
// first time, then for a rewarded video, and not while another one runs.
#include "game/shops/CrystalShopCommodityOffer.h"

namespace qm {

class CrystalShopCommodityMultiplierBoost : public CrystalShopCommodityOffer {
 public:
  static constexpr int32_t MULTIPLIER = 3;
  static constexpr float DURATION = 180;

  ~CrystalShopCommodityMultiplierBoost() override;
  void Init(CrystalShopItem& item) override;
  void Buy() override;
  void Refresh();
  void Give();

  bool needRewarded = false;

 protected:
  void OnRelease() override;

 private:
  int64_t Purchases() const;
  void OnRewardedVideoLoaded();
  void OnCrystalShopClosed();
  bool advertPending_ = false;
};

}  // namespace qm
