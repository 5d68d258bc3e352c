#pragma once
// The coin balance, the game's hard currency: earned from levels, the wheel, the VIP
// tile and gifts, spent in the coin shop, on paid spins and on the astronaut bonus.
// A plain object the registry creates with the event bus and the analytics front.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/prefs/PreferenceStore.h"

namespace qm {

class EventManager;
class EventParam;

class CoinsManager {
 public:
  static constexpr const char* COINS_SAVE_KEY = "coins";
  static constexpr const char* STAT_EVENT = "buy_for_coins";

  // Hands one analytics event (name and parameters) to the analytics front.
  using StatSink = std::function<void(const std::string& eventName, const EventParam& params)>;

  // The balance starts at 0 until LoadCoins. `analytics` may be empty (nothing is
  // reported); with `prefs` every accepted write of the balance is stored under "coins"
  // at once, before COINS_VALUE_CHANGED goes out.
  explicit CoinsManager(EventManager& eventManager, StatSink analytics = {}, eng::IPreferenceStore* prefs = nullptr);

  void SetAnalytics(StatSink analytics) { analytics_ = std::move(analytics); }

  // The balance.
  double Coins() const { return coins; }
  // Stores a balance of at least 0 and raises COINS_VALUE_CHANGED. A negative,
  // not-a-number or infinite value is refused with a log line: the balance stays and
  // nothing is raised. Returns whether it was stored.
  bool SetCoins(double value);

  // Coins = balance + value (so a loss larger than the balance is refused).
  bool AddValue(double value);
  // The category and item id are accepted and not reported.
  bool AddValue(double value, const std::string& category, const std::string& item_id);
  // Pays `value` when the balance holds it, then reports "buy_for_coins" with the coins
  // spent truncated toward zero; false (nothing changes, nothing reported) otherwise, and
  // for an amount below 0, not-a-number or infinite (with a log line).
  bool SubtractValue(double value, const std::string& category, const std::string& item_id);
  // True when `price` is at most the balance; false for a price below 0 or not-a-number.
  bool CanAfford(double price) const;
  // "buy_for_coins": "s1" = category, "s2" = item id, "s3" = "level_up" for that category
  // and "shop" otherwise, "i1" = value as a 32-bit integer (held at the 32-bit limits).
  void SendStatEvent(const std::string& category, const std::string& item_id, int64_t value);

  // Writes the balance under "coins" (what the save store does on COINS_VALUE_CHANGED).
  void SaveCoins();
  // Sets the balance from "coins" through SetCoins; missing gives 0, and unreadable or
  // invalid text is logged and read as 0.
  void LoadCoins();

  // The whole part of `value` as a 64-bit integer, held at the 64-bit limits (0 for NaN).
  static int64_t TruncateToInt64(double value);
  // `value` held within the 32-bit range.
  static int32_t SaturateToInt32(int64_t value);

  double coins = 0;

 private:
  EventManager& eventManager_;
  StatSink analytics_;
  eng::IPreferenceStore* prefs_;
};

}  // namespace qm
