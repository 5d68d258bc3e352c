#pragma once
// The element shop's bonus chest: free the first time (and after no bonus chest
// at all), then for a full-screen advert; it lands as a crate from the queue.
#include "engine/time/Scheduler.h"
#include "game/shops/CrystalShopCommodityOffer.h"

namespace qm {

class CrystalShopCommodityBonusChest : public CrystalShopCommodityOffer {
 public:
  // Real seconds after an advert request before the row answers taps again.
  static constexpr double BUTTON_BACK_DELAY = 1;

  ~CrystalShopCommodityBonusChest() override;
  void Init(CrystalShopItem& item) override;
  void Buy() override;
  void Refresh();
  void Give(bool free);

  bool needInterstitial = false;

 protected:
  void OnRelease() override;

 private:
  int64_t Purchases() const;
  void OnInterstitialLoaded();
  void OnCrystalShopClosed();
  bool advertPending_ = false;
  eng::TimerHandle buttonBack_;
};

}  // namespace qm
