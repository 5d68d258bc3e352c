/*
 * Keeps the coin balance and passes every change made by these methods through SetCoins, which
 * checks the value, stores it and then raises GameEvent_COINS_VALUE_CHANGED. Adding, spending and
 * loading differ only in the number they hand to it. Spending also sends an analytics event, but
 * only once the new balance has been accepted. The preference store and the analytics sink are
 * both optional.
 */
#include "game/economy/CoinsManager.h"

#include <cmath>
#include <limits>

#include "engine/log/Log.h"
#include "game/core/EventManager.h"
#include "game/economy/Resource.h"

namespace qm {

namespace {
constexpr const char* PREFIX = "COINS MANAGER: ";

// Not-a-number and both infinities fail the first test; -0.0 passes the second.
bool ValidAmount(double v) { return std::isfinite(v) && v >= 0; }
}  // namespace

CoinsManager::CoinsManager(EventManager& eventManager, StatSink analytics, eng::IPreferenceStore* prefs)
    : eventManager_(eventManager), analytics_(std::move(analytics)), prefs_(prefs) {}

bool CoinsManager::SetCoins(double value) {
  if (!ValidAmount(value)) {
    eng::Log::Error(std::string(PREFIX) + "coin balance " + StoredNumber::Format(value) + " refused; it stays " +
                    StoredNumber::Format(coins));
    return false;
  }
  // -0.0 compares equal to 0, so it takes the first branch and is stored as plain 0.
  coins = value == 0 ? 0.0 : value;  // no "-0"
  // Saved before the event goes out, so a listener that reads the store finds the new balance.
  SaveCoins();
  eventManager_.TriggerEvent(GameEvent_COINS_VALUE_CHANGED);
  return true;
}

// SetCoins judges the sum: with a balance of 5, adding -8 gives -3 and is refused, as is a sum
// that overflows to infinity.
bool CoinsManager::AddValue(double value) { return SetCoins(coins + value); }

bool CoinsManager::AddValue(double value, const std::string& category, const std::string& item_id) {
  (void)category;
  (void)item_id;
  return AddValue(value);
}

bool CoinsManager::SubtractValue(double value, const std::string& category, const std::string& item_id) {
  // Must come before the comparison below: not-a-number makes `coins < value` false and would slip
  // past it.
  if (!ValidAmount(value)) {
    // A negative price would pay the player; not-a-number would poison the balance.
    eng::Log::Error(std::string(PREFIX) + "spending " + StoredNumber::Format(value) + " coins on " + category + "/" +
                    item_id + " refused");
    return false;
  }
  // Too few coins is an ordinary outcome, so it returns false without a log line.
  if (coins < value) return false;
  if (!SetCoins(coins - value)) return false;
  SendStatEvent(category, item_id, TruncateToInt64(value));
  return true;
}

bool CoinsManager::CanAfford(double price) const { return ValidAmount(price) && price <= coins; }

void CoinsManager::SendStatEvent(const std::string& category, const std::string& item_id, int64_t value) {
  // Calling an empty std::function would throw.
  if (!analytics_) return;
  EventParam params;
  params.AddParam("s1", category);
  params.AddParam("s2", item_id);
  params.AddParam("s3", std::string(category == "level_up" ? "level_up" : "shop"));
  // An amount of 3000000000 is reported as 2147483647 instead of wrapping to a negative number.
  params.AddParam("i1", SaturateToInt32(value));
  analytics_(STAT_EVENT, params);
}

void CoinsManager::SaveCoins() {
  if (prefs_) prefs_->SetString(COINS_SAVE_KEY, StoredNumber::Format(coins));
}

void CoinsManager::LoadCoins() {
  double value = 0;
  if (prefs_) {
    auto stored = prefs_->Get(COINS_SAVE_KEY);
    // The stored value may be an integer or text; an integer is taken directly and text goes
    // through StoredNumber.
    if (stored && std::holds_alternative<int64_t>(*stored)) {
      value = static_cast<double>(std::get<int64_t>(*stored));
    } else if (stored) {
      value = StoredNumber::Parse(std::get<std::string>(*stored), "COINS MANAGER: \"coins\"").value_or(0);
    }
  } else {
    eng::Log::Error(std::string(PREFIX) + "LoadCoins: no preference store");
  }
  if (!ValidAmount(value)) {
    eng::Log::Error(std::string(PREFIX) + "stored \"coins\" holds " + StoredNumber::Format(value) + "; read as 0");
    value = 0;
  }
  // Going through SetCoins also writes the value back and raises the event, even when nothing was
  // stored and the balance is 0.
  SetCoins(value);
}

int64_t CoinsManager::TruncateToInt64(double value) {
  if (std::isnan(value)) return 0;
  // 2^63 is the first double past the range; everything below it converts exactly.
  constexpr double limit = 9223372036854775808.0;
  // The limits are tested first because casting a double outside the 64-bit range is undefined.
  // -2^63 itself fits, hence the strict comparison on the next line.
  if (value >= limit) return std::numeric_limits<int64_t>::max();
  if (value < -limit) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(value);
}

int32_t CoinsManager::SaturateToInt32(int64_t value) {
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

}  // namespace qm
