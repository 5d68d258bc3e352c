#pragma once
// The coin shop's row kinds besides the gift collector: a constant multiplier,
// a time warp (with a preview of what it pays), the ad-watch booster, and a
// row that shows only what its template shows.
#include "game/shops/CoinShopItemBase.h"

namespace qm {

class CoinShopItemMultiplier : public CoinShopItemBase {
 public:
  eng::Text* timeMult = nullptr;
  eng::GameObject* rewardObject = nullptr;
  eng::Text* reward1 = nullptr;
  eng::Text* reward2 = nullptr;
  // Title, description, and "x<value>" on the badge.
  void OnStart() override;
};

class CoinShopItemTimeWarp : public CoinShopItemBase {
 public:
  eng::Text* timeMult = nullptr;
  eng::GameObject* rewardObject = nullptr;
  eng::Text* reward1 = nullptr;  // Life crystals it pays
  eng::Text* reward2 = nullptr;  // Inanimate crystals it pays
  // Title, description, "x4h" / "x1d" / "x7d" on the badge, and the preview,
  // refreshed on every COIN_SHOP_OPENED.
  void OnStart() override;
  void OnDisable() override;
  // The income of `value` seconds of each kind, without multipliers, shortened.
  void RefreshPreview();
  // The badge's text for a warp of `seconds` (empty: the designer's text stays).
  static std::string DurationBadge(double seconds);

 private:
  bool listeningOpened_ = false;
};

class CoinShopItemAdWatchBooster : public CoinShopItemBase {
 public:
  eng::Text* timeMult = nullptr;
  void OnStart() override;
};

// A row whose template shows everything itself; its start does nothing.
class CoinShopItemNewUI : public CoinShopItemBase {
 public:
  void OnStart() override {}
};

}  // namespace qm
