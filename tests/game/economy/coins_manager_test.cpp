// The coin balance: refused writes, spending and what it reports, events, the stored
// balance, and the coin counter's text.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/prefs/MemoryPreferenceStore.h"
#include "game/core/EventManager.h"
#include "game/economy/CoinsIndicator.h"
#include "game/economy/CoinsManager.h"
#include "game/economy/Resource.h"

namespace qm {
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();
// Adding Max to itself gives infinity, which makes the overflow case below.
constexpr double Max = std::numeric_limits<double>::max();

// One analytics report, flattened for comparison: s1 is the category, s2 the item, s3 where the
// coins were spent, and i1 the price in whole coins.
struct Report {
  std::string name, s1, s2, s3;
  int32_t i1;
};

class CoinsManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The key's text tells listeners of one owner apart; a test below adds a second one to the
    // same event under "stored".
    bus.StartListening(GameEvent_COINS_VALUE_CHANGED, ListenerKey::Of(this, "coins"),
                       MyEvent::Empty([this] { ++events; }));
  }
  // A nonzero balance goes through SetCoins and is therefore stored and announced; the counter is
  // reset afterwards so that a test counts only its own events. With 0 nothing is written, which
  // leaves an already stored balance in place for LoadCoins.
  std::unique_ptr<CoinsManager> Make(double balance) {
    auto m = std::make_unique<CoinsManager>(
        bus,
        [this](const std::string& name, const EventParam& p) {
          // Relies on each report carrying s1, s2 and s3 as text and i1 as a 32-bit integer.
          reports.push_back({name, *p.Get<std::string>("s1"), *p.Get<std::string>("s2"),
                             *p.Get<std::string>("s3"), *p.Get<int32_t>("i1")});
        },
        &prefs);
    if (balance != 0) m->SetCoins(balance);
    events = 0;
    return m;
  }

  EventManager bus;
  eng::MemoryPreferenceStore prefs;
  std::vector<Report> reports;
  int events = 0;
};

TEST_F(CoinsManagerTest, BrokenOrNegativeBalancesAreRefused) {
  struct Case {
    const char* what;
    double balance;
    bool viaAdd;  // AddValue(amount) instead of SetCoins(amount)
    double amount;
  };
  // The amounts are judged by the balance they would lead to: 10 - 10.5 is -0.5, and Max + Max is
  // infinite, though each amount is finite by itself.
  const std::vector<Case> cases = {
      {"negative", 10, false, -1},
      {"small negative", 10, false, -0.001},
      {"not a number", 10, false, NaN},
      {"infinite", 10, false, Inf},
      {"minus infinite", 10, false, -Inf},
      {"loss larger than the balance", 10, true, -10.5},
      {"not a number added", 10, true, NaN},
      {"infinite added", 10, true, Inf},
      {"overflowing sum", Max, true, Max},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto m = Make(c.balance);
    const std::string stored = prefs.GetString("coins");
    // Created after Make, so the single line counted below belongs to the refused write.
    eng::LogCapture log;
    EXPECT_FALSE(c.viaAdd ? m->AddValue(c.amount, "cat", "item") : m->SetCoins(c.amount));
    EXPECT_EQ(m->Coins(), c.balance);
    EXPECT_EQ(events, 0);
    EXPECT_EQ(prefs.GetString("coins"), stored);
    EXPECT_EQ(log.Count("COINS MANAGER: coin balance"), 1) << log.Text();
  }
}

TEST_F(CoinsManagerTest, EveryAcceptedWriteIsStoredThenAnnouncedOnce) {
  auto m = Make(0);
  std::vector<std::string> storedWhenTold;
  // Reads the store from inside the event, so the recorded texts prove that the balance is written
  // before listeners are told.
  bus.StartListening(GameEvent_COINS_VALUE_CHANGED, ListenerKey::Of(this, "stored"),
                     MyEvent::Empty([&] { storedWhenTold.push_back(prefs.GetString("coins")); }));
  m->AddValue(5);
  // A loss through AddValue gives no report even with a category and an item; the reports tested
  // below come from SubtractValue.
  m->AddValue(-2, "cat", "item");
  m->SetCoins(0);
  m->AddValue(0.25);
  EXPECT_EQ(storedWhenTold, (std::vector<std::string>{"5", "3", "0", "0.25"}));
  EXPECT_EQ(events, 4);
  EXPECT_TRUE(reports.empty());  // earning is never reported
}

TEST_F(CoinsManagerTest, SpendingPaysOnlyWhatTheBalanceHoldsAndReportsIt) {
  struct Case {
    double balance;
    double value;
    const char* category;
    bool paid;
    double after;
    int32_t i1;
    const char* s3;
  };
  // The reported price drops its fraction, so 2.9 becomes 2, while the balance loses the full 2.9.
  // A price equal to the balance is paid, and a price of 0 counts as a purchase with its own event
  // and report. s3 is "level_up" for that category and "shop" for the other paid ones here.
  const std::vector<Case> cases = {
      {10, 2.9, "booster", true, 7.1, 2, "shop"},
      {10, 10, "wheel_fortune", true, 0, 10, "shop"},
      {10, 0, "astronaut_bonus", true, 10, 0, "shop"},
      {10, 1, "level_up", true, 9, 1, "level_up"},
      {10, 10.5, "booster", false, 10, 0, ""},
      {10, -3, "booster", false, 10, 0, ""},  // a negative price would pay the player
      {10, NaN, "booster", false, 10, 0, ""},
      {10, Inf, "booster", false, 10, 0, ""},
      {6e9, 5e9, "ad_watch_booster", true, 1e9, 2147483647, "shop"},  // held at the 32-bit limit
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.category) + " " + std::to_string(c.value));
    auto m = Make(c.balance);
    // The list is shared by all cases of the loop, so the reports of the previous case have to go.
    reports.clear();
    EXPECT_EQ(m->SubtractValue(c.value, c.category, "item_7"), c.paid);
    EXPECT_DOUBLE_EQ(m->Coins(), c.after);
    EXPECT_EQ(events, c.paid ? 1 : 0);
    if (!c.paid) {
      EXPECT_TRUE(reports.empty());
      continue;
    }
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].name, "buy_for_coins");
    EXPECT_EQ(reports[0].s1, c.category);
    EXPECT_EQ(reports[0].s2, "item_7");
    EXPECT_EQ(reports[0].s3, c.s3);
    EXPECT_EQ(reports[0].i1, c.i1);
  }
}

TEST_F(CoinsManagerTest, AffordabilityAgreesWithSpending) {
  const std::vector<std::pair<double, bool>> cases = {
      {0, true}, {4.5, true}, {5, true}, {5.0001, false}, {-1, false}, {NaN, false}, {Inf, false},
  };
  for (const auto& [price, ok] : cases) {
    SCOPED_TRACE(price);
    // A new manager for each price, because a paid one lowers the balance: after paying 4.5 only
    // 0.5 would be left for the next case.
    auto m = Make(5);
    EXPECT_EQ(m->CanAfford(price), ok);
    EXPECT_EQ(m->SubtractValue(price, "booster", "x"), ok);
  }
}

TEST(CoinsNumbers, ConversionsHoldAtTheLimitsInsteadOfWrapping) {
  // 9.2e18 still fits below the 64-bit limit of about 9.223e18, while 1e19 does not. In C++ a
  // plain cast of a double outside the range is undefined, so the conversion has to test the
  // limits first. The last value is exactly the minimum and must come through unchanged.
  const std::vector<std::pair<double, int64_t>> toInt64 = {
      {2.9, 2},
      {-2.9, -2},
      {0, 0},
      {NaN, 0},
      {9.2e18, 9200000000000000000},
      {1e19, std::numeric_limits<int64_t>::max()},
      {Inf, std::numeric_limits<int64_t>::max()},
      {-1e19, std::numeric_limits<int64_t>::min()},
      {-9223372036854775808.0, std::numeric_limits<int64_t>::min()},
  };
  for (const auto& [v, expected] : toInt64) EXPECT_EQ(CoinsManager::TruncateToInt64(v), expected) << v;
  // Keeping only the low 32 bits would turn this into 5, and the next value into 0.
  EXPECT_EQ(CoinsManager::SaturateToInt32(4294967296 + 5), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(CoinsManager::SaturateToInt32(-4294967296), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(CoinsManager::SaturateToInt32(-7), -7);
}

TEST_F(CoinsManagerTest, TheBalanceSurvivesAReload) {
  // In binary this sum falls just short of 0.8, so a text rounded to a few digits would not give
  // the same double back.
  const double balance = 0.1 + 0.7;
  Make(balance);
  // Make(0) writes nothing and resets the event counter, so the stored balance is still there and
  // the one event below comes from LoadCoins.
  auto again = Make(0);
  EXPECT_EQ(again->Coins(), 0);  // 0 until loaded
  again->LoadCoins();
  EXPECT_EQ(again->Coins(), balance);
  EXPECT_EQ(events, 1);  // loading writes through the property
}

TEST_F(CoinsManagerTest, LoadingReadsBadTextAsZero) {
  struct Case {
    const char* what;
    // No value means that the key is absent, which is the one way to get 0 here without a log
    // line.
    std::optional<eng::PrefValue> stored;
    double coins;
    bool logged;
  };
  const std::vector<Case> cases = {
      {"fresh install", std::nullopt, 0, false},
      {"plain", eng::PrefValue(std::string("17.5")), 17.5, false},
      {"integer value", eng::PrefValue(int64_t{9}), 9, false},
      {"words", eng::PrefValue(std::string("lots")), 0, true},
      {"negative", eng::PrefValue(std::string("-40")), 0, true},
      {"not a number", eng::PrefValue(std::string("nan")), 0, true},
      {"too large", eng::PrefValue(std::string("1e999")), 0, true},
      {"negative integer", eng::PrefValue(int64_t{-3}), 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The previous case left its balance written back under "coins"; without this the fresh
    // install case could find an old value.
    prefs.DeleteAll();
    if (c.stored) {
      // The stored type picks the setter, so that loading is tried on integer entries as well as
      // on text.
      if (auto* s = std::get_if<std::string>(&*c.stored)) prefs.SetString("coins", *s);
      else prefs.SetInt("coins", std::get<int64_t>(*c.stored));
    }
    auto m = Make(0);
    eng::LogCapture log;
    m->LoadCoins();
    EXPECT_EQ(m->Coins(), c.coins);
    EXPECT_EQ(log.Contains("coins"), c.logged) << log.Text();
    // Loading writes the balance back as clean text.
    EXPECT_EQ(prefs.GetString("coins"), StoredNumber::Format(c.coins));
  }
}

TEST_F(CoinsManagerTest, WithoutAnalyticsSpendingStillWorks) {
  // Neither a report callback nor a store is given, so the balance lives in memory only.
  CoinsManager m(bus);
  m.AddValue(3);
  EXPECT_TRUE(m.SubtractValue(2, "booster", "x"));
  EXPECT_EQ(m.Coins(), 1);
}

TEST_F(CoinsManagerTest, TheCounterShowsTheBalanceAndFollowsEveryChange) {
  auto m = Make(0);
  // The comma is the decimal separator: 12345 shows as "12,3k".
  CoinsIndicator indicator(bus, *m, ',');
  EXPECT_EQ(indicator.Text(), "0");
  // Taken after construction, so that only refreshes caused by later changes are counted.
  const int start = indicator.RefreshCount();
  m->AddValue(12345);
  EXPECT_EQ(indicator.Text(), "12,3k");
  // Leaves 12345 - 12343.5 = 1.5, which is below a thousand and so shown without a suffix.
  m->SubtractValue(12343.5, "booster", "x");
  EXPECT_EQ(indicator.Text(), "1,5");
  m->SetCoins(-1);                         // refused: no refresh
  m->SubtractValue(100, "booster", "x");   // refused
  EXPECT_EQ(indicator.RefreshCount() - start, 2);
}

TEST_F(CoinsManagerTest, AGoneCounterStopsListening) {
  auto m = Make(0);
  // The fixture already listens to this event, so the counts are compared with this one and not
  // with zero.
  const size_t before = bus.Entry(GameEvent_COINS_VALUE_CHANGED)->EmptyCount();
  {
    CoinsIndicator indicator(bus, *m);
    EXPECT_EQ(bus.Entry(GameEvent_COINS_VALUE_CHANGED)->EmptyCount(), before + 1);
  }
  EXPECT_EQ(bus.Entry(GameEvent_COINS_VALUE_CHANGED)->EmptyCount(), before);
  // Raises the event once more after the counter is destroyed; a listener left behind would be
  // called on a dead object.
  m->AddValue(1);
}

}  // namespace
}  // namespace qm
