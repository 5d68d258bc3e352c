/*
 * Sells records for coins and keeps the gift collector's progress in the preferences. Buy picks
 * the seller by the record's type; each seller checks its services and the record, takes the coins
 * through Pay, then hands over the goods and raises the purchase event. The collector holds no
 * state in memory: GetCollectorState works it out from the stored end time and video counter,
 * AddCollectorVideo moves it toward the prize and ClaimRewardedCollectorGift resets both. Without
 * a service it needs, a sale is refused and a query gives a neutral value.
 */
#include "game/shops/CoinShop.h"

#include <cmath>

#include "engine/log/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/core/EventManager.h"
#include "game/core/GameConfig.h"
#include "game/economy/BoostManager.h"
#include "game/economy/CoinsManager.h"
#include "game/economy/ResourceManager.h"
#include "game/economy/TimeUtils.h"
#include "game/services/ABTestMagager.h"
#include "game/services/AdProvider.h"

namespace qm {

namespace {
constexpr const char* CONFIG_FILE = "configs/Quillmoor_IdleConfig";
constexpr const char* LOG = "COIN SHOP: ";
}  // namespace

CoinShop::CoinShop(const Services& services) : s_(services) {}

void CoinShop::Raise(int event) const {
  if (s_.eventManager) s_.eventManager->TriggerEvent(static_cast<GameEvent>(event));
}

// Filled on the first call and not changed afterwards, so pointers into the list, such as
// CollectorCommodity's, stay valid as long as the shop. Without a configuration an empty list is
// kept.
const std::vector<Commodity>& CoinShop::Commodities() const {
  if (!commodities_) {
    if (!s_.gameConfig) return *(commodities_ = std::vector<Commodity>{});
    const std::string& file = s_.gameConfig->file.empty() ? std::string(CONFIG_FILE) : s_.gameConfig->file;
    commodities_ = LoadCommodities(s_.gameConfig->commodities, file);
  }
  return *commodities_;
}

double CoinShop::GetCoins() const { return s_.coinsManager ? s_.coinsManager->Coins() : 0; }

// The sellers call this after their own checks and give the goods only on true, so a refused
// record costs nothing. SubtractValue has the last word even when CanAfford agreed.
bool CoinShop::Pay(const Commodity& commodity, const std::string& category, const std::string& itemId) {
  if (!s_.coinsManager) return false;
  const double price = commodity.GetPrice();
  if (!s_.coinsManager->CanAfford(price)) return false;
  return s_.coinsManager->SubtractValue(price, category, itemId);
}

// The callback is stored before the type is looked at, so it replaces the previous one even if the
// sale fails. Time warps and the booster call it; a constant multiplier closes the shop by event
// instead.
bool CoinShop::Buy(PurchaseCallback callback, const Commodity& commodity, int32_t multiplier) {
  (void)multiplier;
  purchaseCallback_ = std::move(callback);
  switch (commodity.type) {
    case CommodityType::MULTIPLIER_FOR_COINS:
      if (!BuyMultiplier(commodity)) return false;
      if (s_.adProvider) s_.adProvider->ResetADTimer();
      Raise(GameEvent_CLOSE_COIN_SHOP);
      return true;
    case CommodityType::TIMEWARP_FOR_COINS: return BuyTimeWarp(commodity);
    case CommodityType::AD_WATCH_BOOSTER: return BuyAdWatchBooster(commodity);
    default:
      eng::Log::Trace(std::string(LOG) + "\"" + commodity.GetID() + "\" is not sold for coins");
      return false;
  }
}

bool CoinShop::BuyMultiplier(const Commodity& commodity) {
  if (!s_.boostManager) return false;
  const double m = std::trunc(commodity.value);
  // The fraction is dropped first: 2.9 sells as 2, while 0.5 becomes 0 and is refused. The negated
  // comparison also refuses NaN, and the upper bound keeps the cast to int32_t in range.
  if (!(m >= 1) || m > 1e6) {
    eng::Log::Error(std::string(LOG) + "the multiplier \"" + commodity.GetID() + "\" adds nothing; not sold");
    return false;
  }
  if (!Pay(commodity, "booster", commodity.GetStatID(""))) return false;
  s_.boostManager->AddMultiplier(BoostManager::eBoosterTimeType::Constant, static_cast<int32_t>(m), 0);
  lastCommodity_ = commodity;
  Raise(GameEvent_COIN_SHOP_ITEM_PURCHASED);
  return true;
}

bool CoinShop::BuyTimeWarp(const Commodity& commodity) {
  if (!s_.boostManager || !s_.resourceManager) return false;
  // NaN fails the first test and infinity the second; both are refused before Pay.
  if (!(commodity.value > 0) || !std::isfinite(commodity.value)) {
    eng::Log::Error(std::string(LOG) + "the time warp \"" + commodity.GetID() + "\" lasts no time; not sold");
    return false;
  }
  if (!Pay(commodity, "booster", commodity.GetStatID(""))) return false;
  // The crystals are the player's from this frame on; the result panel only counts them up.
  const float hours = static_cast<float>(commodity.value / 3600.0);
  // The value is in seconds, so 7200 asks for 2 hours of income. Both results are stored before
  // the event and the callback, whose receivers may read them.
  lastTimeWarpLife = s_.boostManager->CalculateTimeWarpProfit(ElementType::Life, hours);
  lastTimeWarpInanimate = s_.boostManager->CalculateTimeWarpProfit(ElementType::Inanimate, hours);
  s_.resourceManager->AddResourceValue(ElementType::Life, lastTimeWarpLife);
  s_.resourceManager->AddResourceValue(ElementType::Inanimate, lastTimeWarpInanimate);
  lastCommodity_ = commodity;
  Raise(GameEvent_COIN_SHOP_ITEM_PURCHASED);
  if (purchaseCallback_) purchaseCallback_(commodity, 1);
  return true;
}

bool CoinShop::BuyAdWatchBooster(const Commodity& commodity) {
  if (!s_.boostManager) return false;
  // The booster is sold once; testing this before Pay keeps a second tap from costing coins.
  if (s_.boostManager->AdWatchBooster != 0) {
    eng::Log::Trace(std::string(LOG) + "the ad-watch booster is bought already");
    return false;
  }
  if (!Pay(commodity, "ad_watch_booster", commodity.GetStatID(""))) return false;
  // Set before the booster is added, because adding it already raises an event whose listeners may
  // ask for LastCommodity.
  lastCommodity_ = commodity;
  s_.boostManager->AddAdWatchBooster();  // AdWatchBooster = 1, then AD_WATCH_BOOSTER_ADDED
  Raise(GameEvent_COIN_SHOP_ITEM_PURCHASED);
  if (purchaseCallback_) purchaseCallback_(commodity, 1);
  return true;
}

// --- The rewarded gift collector.

bool CoinShop::InAppVideo2() const {
  return s_.abTests && s_.abTests->GetGroup(ABTest::RewardCollector) == ABTestGroup::InAppVideo2;
}

bool CoinShop::CollectorFirstClaimed() const { return s_.prefs && s_.prefs->GetInt(REWARDED_COLLECTOR_FIRST, 0) != 0; }

double CoinShop::GetRewardedCollectorGift() const {
  if (InAppVideo2() && !CollectorFirstClaimed()) return IN_APP_VIDEO2_FIRST_GIFT;
  const Commodity* c = CollectorCommodity();
  return c ? c->gift : 0;
}

int32_t CoinShop::CollectorVideosNeeded() const {
  if (InAppVideo2() && !CollectorFirstClaimed()) return IN_APP_VIDEO2_FIRST_VIDEOS;
  const Commodity* c = CollectorCommodity();
  const double n = c ? std::trunc(c->value) : 1;
  // Fewer than one video would divide the progress by zero and give gifts for nothing.
  if (!(n >= 1)) return 1;
  return n > 1000 ? 1000 : static_cast<int32_t>(n);
}

// Reads the raw value to tell a missing entry from a bad one: missing is a plain 0, while a wrong
// type or a number outside 0 to 1000000 is logged and overwritten.
int32_t CoinShop::CollectorCounter() const {
  if (!s_.prefs) return 0;
  auto v = s_.prefs->Get(REWARDED_COLLECTOR_COUNTER);
  if (!v) return 0;
  if (!std::holds_alternative<int64_t>(*v) || std::get<int64_t>(*v) < 0 || std::get<int64_t>(*v) > 1000000) {
    eng::Log::Error(std::string(LOG) + "\"" + REWARDED_COLLECTOR_COUNTER + "\" holds no video count; it starts again at 0");
    s_.prefs->SetInt(REWARDED_COLLECTOR_COUNTER, 0);
    return 0;
  }
  return static_cast<int32_t>(std::get<int64_t>(*v));
}

double CoinShop::CollectorWait() const {
  if (!s_.prefs || !s_.clock) return 0;
  TimeUtils time(*s_.prefs, *s_.clock);
  double r = time.GetEndTime(TimeUtils::TIME_LABEL::REWARDED_COLLECT_TIME);
  const double interval = s_.gameConfig ? std::max<double>(0, s_.gameConfig->rewardCollectorInterval) : 0;
  // With an interval of 3600 s, an end 10000 s away is stored again as 3600 s from now and runs
  // down normally afterwards. Without a configuration the interval is 0 and a pending wait ends at
  // once.
  if (r > interval) {
    // The clock went back: the wait never grows past one interval from now.
    eng::Log::Info(std::string(LOG) + "the next gift lay " + std::to_string(static_cast<int64_t>(r)) +
                   " s away, more than one interval; it waits one interval from now");
    time.StoreNextTime(TimeUtils::TIME_LABEL::REWARDED_COLLECT_TIME, interval);
    r = interval;
  }
  return r;
}

CoinShop::CollectorState CoinShop::GetCollectorState() const {
  if (CollectorWait() > 0) return CollectorState::WAIT_NEXT_TIME;
  return CollectorCounter() >= CollectorVideosNeeded() ? CollectorState::CAN_GET_PRIZE
                                                       : CollectorState::CAN_SHOW_REWARDED;
}

bool CoinShop::AddCollectorVideo() {
  // The state test stops the counter at the needed number: with 2 videos it goes 0, 1, 2, and a
  // third call is refused until the gift is claimed and the rest is over.
  if (!s_.prefs || GetCollectorState() != CollectorState::CAN_SHOW_REWARDED) return false;
  s_.prefs->SetInt(REWARDED_COLLECTOR_COUNTER, CollectorCounter() + 1);
  return true;
}

bool CoinShop::ClaimRewardedCollectorGift() {
  if (!s_.prefs || !s_.clock || !s_.coinsManager) return false;
  if (GetCollectorState() != CollectorState::CAN_GET_PRIZE) return false;
  // Read before the first-gift flag is written: for the InAppVideo2 group the flag changes the
  // answer from 10 to the record's gift.
  const double gift = GetRewardedCollectorGift();
  // All of the claim in this one frame: a kill after it finds the gift claimed and resting.
  s_.coinsManager->AddValue(gift, "", "");
  s_.prefs->SetInt(REWARDED_COLLECTOR_COUNTER, 0);
  s_.prefs->SetInt(REWARDED_COLLECTOR_FIRST, 1);
  TimeUtils(*s_.prefs, *s_.clock)
      .StoreNextTime(TimeUtils::TIME_LABEL::REWARDED_COLLECT_TIME,
                     s_.gameConfig ? std::max<double>(0, s_.gameConfig->rewardCollectorInterval) : 0);
  Raise(GameEvent_UPDATE_REWARDED_GIFT);
  return true;
}

}  // namespace qm
