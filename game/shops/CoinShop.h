#pragma once
// The coin shop's logic: it sells constant income multipliers, time warps and
// the ad-watch booster for coins, and runs the rewarded gift collector (watch N
// videos, claim a gift of coins, then rest for the configured interval). A
// plain object the registry creates; the shop dialog (MessageBoxCoinShop) and
// its rows call it.
//
// Every purchase and every claim is whole in the frame it happens: the coins
// go, and what they bought is given (the multiplier, the warp's crystals, the
// booster; the gift's coins with the counter reset, the first-gift flag and the
// next claim time), so neither a kill nor the result panel's way of closing
// can lose or repeat anything. The panels only show it.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/shops/Commodity.h"

namespace eng {
class IPreferenceStore;
class IWallClock;
}  // namespace eng

namespace qm {

class ABTestMagager;
class AdProvider;
class BoostManager;
class CoinsManager;
class EventManager;
class GameConfig;
class ResourceManager;

class CoinShop {
 public:
  // The result callback of a purchase: the bought record and a multiplier (always 1).
  using PurchaseCallback = std::function<void(const Commodity&, int32_t)>;

  static constexpr const char* REWARDED_COLLECTOR_COUNTER = "rewarded_collector_counter";
  static constexpr const char* REWARDED_COLLECTOR_FIRST = "rewarded_collector_first";
  // The first gift of the InAppVideo2 group: 10 coins for 2 videos.
  static constexpr double IN_APP_VIDEO2_FIRST_GIFT = 10;
  static constexpr int32_t IN_APP_VIDEO2_FIRST_VIDEOS = 2;

  enum class CollectorState : int32_t { CAN_SHOW_REWARDED = 0, CAN_GET_PRIZE = 1, WAIT_NEXT_TIME = 2 };

  struct Services {
    CoinsManager* coinsManager = nullptr;
    BoostManager* boostManager = nullptr;
    EventManager* eventManager = nullptr;
    AdProvider* adProvider = nullptr;
    GameConfig* gameConfig = nullptr;
    ResourceManager* resourceManager = nullptr;
    eng::IPreferenceStore* prefs = nullptr;
    const eng::IWallClock* clock = nullptr;
    ABTestMagager* abTests = nullptr;  // none: every test answers its default group
  };
  explicit CoinShop(const Services& services);

  // The last record bought (nullptr before the first purchase).
  const Commodity* LastCommodity() const { return lastCommodity_ ? &*lastCommodity_ : nullptr; }

  // Keeps `callback` for this purchase, then buys by the record's type. A multiplier
  // also resets the advert timer and raises CLOSE_COIN_SHOP. False when the coins do
  // not reach the price (nothing changes) or the record is not sold for coins.
  bool Buy(PurchaseCallback callback, const Commodity& commodity, int32_t multiplier);
  bool BuyMultiplier(const Commodity& commodity);
  // Pays the warp's crystals of both kinds at once (the boosted income of `value`
  // seconds); the result panel then only counts them up.
  bool BuyTimeWarp(const Commodity& commodity);
  bool BuyAdWatchBooster(const Commodity& commodity);

  // What the last time warp paid, per kind (Life, Inanimate).
  double lastTimeWarpLife = 0;
  double lastTimeWarpInanimate = 0;

  double GetCoins() const;

  // --- The rewarded gift collector.
  // Coins of one gift: the first collector record's `gift`, or 10 for the first gift
  // of the InAppVideo2 group.
  double GetRewardedCollectorGift() const;
  // Videos needed for a gift: 2 for the first gift of the InAppVideo2 group, else the
  // record's `value` truncated; never below 1.
  int32_t CollectorVideosNeeded() const;
  // Videos watched toward the next gift (a stored value that is no number resets to 0, logged).
  int32_t CollectorCounter() const;
  bool CollectorFirstClaimed() const;
  // Seconds until the collector can be used again (0 or less: now). A stored time
  // further away than one interval (the clock was moved back) is brought back to one interval.
  double CollectorWait() const;
  CollectorState GetCollectorState() const;
  // One video watched: the counter grows by one (while a gift is not yet due). False otherwise.
  bool AddCollectorVideo();
  // Claims the due gift: coins, counter reset, first-gift flag and next claim time are all
  // written now. False (nothing changes) unless the state is CAN_GET_PRIZE.
  bool ClaimRewardedCollectorGift();
  // The player is in the InAppVideo2 group of the RewardCollector test.
  bool InAppVideo2() const;

  // The typed records of the configuration (loaded on first use; bad ones are skipped).
  const std::vector<Commodity>& Commodities() const;
  const Commodity* CollectorCommodity() const { return FindCommodity(Commodities(), CommodityType::REWARDED_COLLECTOR); }

  const Services& services() const { return s_; }

 private:
  bool Pay(const Commodity& commodity, const std::string& category, const std::string& itemId);
  void Raise(int event) const;

  Services s_;
  PurchaseCallback purchaseCallback_;
  std::optional<Commodity> lastCommodity_;
  mutable std::optional<std::vector<Commodity>> commodities_;
};

}  // namespace qm
