// The coin shop's purchases and its rewarded gift collector, on the progression
// world's managers with a designer list of the test's own.
#include <gtest/gtest.h>

#include "game/core/GameConfig.h"
#include "game/economy/TimeUtils.h"
#include "game/services/ABTestMagager.h"
#include "game/shops/CoinShop.h"
#include "tests/game/economy/experience_world.h"

namespace qm {
namespace {

// Exercises CoinShop without its dialog: buying records for coins, and earning the collector's
// gift by watching videos. Record builds a commodity, and MakeShop writes such records as JSON
// into the fixture's own GameConfig, then builds a shop over the progression world's managers. The
// collector's progress lives in the world's preferences and is measured against its clock, so it
// outlives a shop object. Tests wipe the preferences or move the clock to get from one situation
// to the next.
Commodity Record(CommodityType type, const std::string& id, float price, double value, double gift = 0) {
  Commodity c(type, id);
  c.price = price;
  c.value = value;
  c.gift = gift;
  c.shopItemPrefab = "CoinShopItem";
  return c;
}

class CoinShopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    w.income = {{ElementType::Life, 5}, {ElementType::Inanimate, 2}};
    w.Start();
    w.Run(0.5);
    // In seconds, so five hours; the waits and clock steps of the collector tests are built on
    // this number.
    config.rewardCollectorInterval = 18000;
    MakeShop({Record(CommodityType::REWARDED_COLLECTOR, "collector", 0, 3, 5)});
    // Starting the world may raise events of its own; the counts go back to 0 so that a test sees
    // only what it caused.
    for (auto& [k, v] : w.raised) v = 0;
  }
  void MakeShop(std::vector<Commodity> records) {
    // Without this the records of the previous shop would stay on sale beside the new ones.
    config.commodities.clear();
    for (const Commodity& c : records) {
      nlohmann::json j = {{"type", static_cast<int>(c.type)}, {"id", c.GetID()},   {"price", c.price},
                          {"value", c.value},                 {"gift", c.gift},    {"shopItemPrefab", "CoinShopItem"}};
      config.commodities.push_back(j);
    }
    CoinShop::Services s;
    s.coinsManager = &w.coins();
    s.boostManager = &w.boost();
    s.eventManager = &w.events();
    s.adProvider = w.registry().AdProvider();
    s.gameConfig = &config;
    s.resourceManager = &w.resources();
    s.prefs = &w.prefs;
    s.clock = &w.clock;
    s.abTests = w.registry().ABTestMagager();
    shop = std::make_unique<CoinShop>(s);
  }
  // The shop is handed pointers to the world's managers and to config, so both are declared before
  // it and destroyed after it.
  testing::ProgressionWorld w;
  GameConfig config;
  std::unique_ptr<CoinShop> shop;
};

TEST_F(CoinShopTest, PurchasesPayTheExactPriceAndGiveWhatTheyBuyInTheSameFrame) {
  struct Case {
    const char* name;
    Commodity record;
    double coins;  // balance before
    bool bought;
    int constant;  // constant multiplier after (2: the VIP benefit alone)
    double life;   // crystals the warp paid
    int adWatch;   // AdWatchMultiplier after
    // A multiplier closes the shop and makes no callback; a warp or a booster calls back once and
    // leaves the shop open.
    int callbacks;
    int closes;
  };
  const Case cases[] = {
      {"x2 with exactly its price", Record(CommodityType::MULTIPLIER_FOR_COINS, "x2", 10, 2), 10, true, 4, 0, 2, 0, 1},
      {"x3 one coin short", Record(CommodityType::MULTIPLIER_FOR_COINS, "x3", 25, 3), 24, false, 2, 0, 2, 0, 0},
      // 5 Life per second × 3600 × 2 (VIP) × 4 hours.
      {"4 h warp with exactly its price", Record(CommodityType::TIMEWARP_FOR_COINS, "w4h", 3, 14400), 3, true, 2,
       144000, 2, 1, 0},
      {"7 d warp short", Record(CommodityType::TIMEWARP_FOR_COINS, "w7d", 60, 604800), 59.5, false, 2, 0, 2, 0, 0},
      {"ad-watch booster", Record(CommodityType::AD_WATCH_BOOSTER, "adw", 15, 3), 20, true, 2, 0, 3, 1, 0},
      {"the collector is not sold", Record(CommodityType::REWARDED_COLLECTOR, "collector", 0, 3), 5, false, 2, 0, 2,
       0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A multiplier or booster bought in one case would change the figures of the next, so each
    // case wipes the preferences and starts the world again. The shop is rebuilt after that, to
    // take its pointers from the world as it now stands.
    w.prefs.DeleteAll();
    w.Start();
    w.Run(0.5);
    MakeShop({c.record});
    ASSERT_TRUE(w.coins().SetCoins(c.coins));
    const double life0 = w.Life();
    // Cleared again here because the restart and SetCoins come before the purchase being counted.
    for (auto& [k, v] : w.raised) v = 0;
    int callbacks = 0;
    const bool bought = shop->Buy([&](const Commodity& got, int32_t m) {
      ++callbacks;
      EXPECT_EQ(got.GetID(), c.record.GetID());
      EXPECT_EQ(m, 1);
      // Paid before the result panel is told.
      EXPECT_DOUBLE_EQ(w.Life() - life0, c.life);
    }, c.record, 1);
    EXPECT_EQ(bought, c.bought);
    // The 4 h warp leaves 3 - 3 = 0 and the booster 20 - 15 = 5; a refused purchase leaves the
    // balance untouched, as with 59.5 coins against a price of 60.
    EXPECT_DOUBLE_EQ(w.coins().Coins(), c.bought ? c.coins - c.record.price : c.coins);
    // Multipliers add up: the VIP benefit's 2 and the bought 2 make 4.
    EXPECT_EQ(w.boost().ConstantMultiplier(), c.constant);
    EXPECT_DOUBLE_EQ(w.Life() - life0, c.life);
    EXPECT_EQ(w.boost().AdWatchMultiplier(), c.adWatch);
    EXPECT_EQ(callbacks, c.callbacks);
    EXPECT_EQ(w.raised["CLOSE_COIN_SHOP"], c.closes);
    EXPECT_EQ(w.raised["COIN_SHOP_ITEM_PURCHASED"], c.bought ? 1 : 0);
    EXPECT_EQ(shop->LastCommodity() != nullptr, c.bought);
  }
}

TEST_F(CoinShopTest, TheAdWatchBoosterSellsOnce) {
  const Commodity booster = Record(CommodityType::AD_WATCH_BOOSTER, "adw", 15, 3);
  MakeShop({booster});
  ASSERT_TRUE(w.coins().SetCoins(40));
  // An empty callback is accepted; the purchase goes through without it.
  EXPECT_TRUE(shop->Buy({}, booster, 1));
  EXPECT_FALSE(shop->Buy({}, booster, 1));
  // 40 - 15 = 25 would still pay for a second booster, so the refusal comes from owning one and
  // not from the price.
  EXPECT_DOUBLE_EQ(w.coins().Coins(), 25);
  EXPECT_EQ(w.raised["AD_WATCH_BOOSTER_ADDED"], 1);
}

TEST_F(CoinShopTest, TheCollectorCountsVideosPaysOnceAndRestsOneInterval) {
  EXPECT_EQ(shop->CollectorVideosNeeded(), 3);
  EXPECT_EQ(shop->GetCollectorState(), CoinShop::CollectorState::CAN_SHOW_REWARDED);
  EXPECT_FALSE(shop->ClaimRewardedCollectorGift());  // nothing watched yet
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(shop->AddCollectorVideo());
  EXPECT_EQ(shop->GetCollectorState(), CoinShop::CollectorState::CAN_GET_PRIZE);
  EXPECT_FALSE(shop->AddCollectorVideo());  // the gift is due: no more counting
  EXPECT_EQ(shop->CollectorCounter(), 3);

  const double coins0 = w.coins().Coins();
  ASSERT_TRUE(shop->ClaimRewardedCollectorGift());
  // Everything of the claim is written at once.
  EXPECT_DOUBLE_EQ(w.coins().Coins(), coins0 + 5);
  {
    EventManager bus;
    // A second manager on its own event bus reads the same preferences, which proves the new
    // balance was saved and not just held in memory.
    CoinsManager stored(bus, {}, &w.prefs);
    stored.LoadCoins();
    EXPECT_DOUBLE_EQ(stored.Coins(), coins0 + 5);
  }
  // The default of -1 tells a stored 0 from a key that was never written.
  EXPECT_EQ(w.prefs.GetInt(CoinShop::REWARDED_COLLECTOR_COUNTER, -1), 0);
  EXPECT_EQ(w.prefs.GetInt(CoinShop::REWARDED_COLLECTOR_FIRST, -1), 1);
  EXPECT_NEAR(shop->CollectorWait(), 18000, 1);
  EXPECT_EQ(w.raised["UPDATE_REWARDED_GIFT"], 1);

  EXPECT_FALSE(shop->ClaimRewardedCollectorGift());
  EXPECT_FALSE(shop->AddCollectorVideo());
  EXPECT_EQ(shop->GetCollectorState(), CoinShop::CollectorState::WAIT_NEXT_TIME);
  EXPECT_DOUBLE_EQ(w.coins().Coins(), coins0 + 5);

  // One second past the interval, so the wait is over without resting on the exact boundary.
  w.clock.Advance(18001);
  EXPECT_EQ(shop->GetCollectorState(), CoinShop::CollectorState::CAN_SHOW_REWARDED);
  EXPECT_FALSE(shop->ClaimRewardedCollectorGift());  // a new gift needs new videos
}

TEST_F(CoinShopTest, TheInAppVideo2GroupGetsTenCoinsForTwoVideosTheFirstTime) {
  struct Case {
    const char* abTests;
    int firstVideos;
    double firstGift;
  };
  const Case cases[] = {
      {R"({"RewardCollector":0})", 2, 10},
      {R"({"RewardCollector":1})", 3, 5},
      {"", 3, 5},                // no group yet: the default
      {"not json", 3, 5},        // unreadable: the default, logged
      {R"({"Other":0})", 3, 5},  // another test's group
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.abTests);
    // This also removes the mark of a first claim, so each case is a first gift again. The shop
    // need not be rebuilt: it holds the same group manager that Load refreshes here.
    w.prefs.DeleteAll();
    if (*c.abTests) w.prefs.SetString(ABTestMagager::SAVE_KEY, c.abTests);
    w.registry().ABTestMagager()->Load();
    EXPECT_EQ(shop->CollectorVideosNeeded(), c.firstVideos);
    EXPECT_DOUBLE_EQ(shop->GetRewardedCollectorGift(), c.firstGift);
    for (int i = 0; i < c.firstVideos; ++i) ASSERT_TRUE(shop->AddCollectorVideo());
    const double coins0 = w.coins().Coins();
    ASSERT_TRUE(shop->ClaimRewardedCollectorGift());
    EXPECT_DOUBLE_EQ(w.coins().Coins() - coins0, c.firstGift);
    // Later gifts follow the record.
    EXPECT_EQ(shop->CollectorVideosNeeded(), 3);
    EXPECT_DOUBLE_EQ(shop->GetRewardedCollectorGift(), 5);
  }
}

TEST_F(CoinShopTest, BadStoredValuesAndOddRecordsFallBackSafely) {
  // A count of no videos is one video: never a free gift, never a division by zero.
  for (double value : {0.0, 0.9, -3.0}) {
    SCOPED_TRACE(value);
    MakeShop({Record(CommodityType::REWARDED_COLLECTOR, "collector", 0, value, 5)});
    // Needed in each round: the claim of the round before would otherwise leave the collector
    // waiting, and the first AddCollectorVideo would be refused.
    w.prefs.DeleteAll();
    // 0, 0.9 and -3 hold no whole video between them, and each is raised to 1.
    EXPECT_EQ(shop->CollectorVideosNeeded(), 1);
    EXPECT_FALSE(shop->ClaimRewardedCollectorGift());
    EXPECT_TRUE(shop->AddCollectorVideo());
    EXPECT_TRUE(shop->ClaimRewardedCollectorGift());
  }
  MakeShop({Record(CommodityType::REWARDED_COLLECTOR, "collector", 0, 3, 5)});
  w.prefs.DeleteAll();
  // A counter that is no number starts again at 0.
  w.prefs.SetString(CoinShop::REWARDED_COLLECTOR_COUNTER, "three");
  EXPECT_EQ(shop->CollectorCounter(), 0);
  EXPECT_EQ(shop->GetCollectorState(), CoinShop::CollectorState::CAN_SHOW_REWARDED);
  w.prefs.SetInt(CoinShop::REWARDED_COLLECTOR_COUNTER, -4);
  EXPECT_EQ(shop->CollectorCounter(), 0);
  // A stamp that is no time: the collector is usable now.
  w.prefs.SetString(TimeUtils::LabelKey(TimeUtils::TIME_LABEL::REWARDED_COLLECT_TIME), "soon");
  EXPECT_LE(shop->CollectorWait(), 0);
}

TEST_F(CoinShopTest, MovingTheClockNeverLocksTheCollectorLongerThanOneInterval) {
  for (int i = 0; i < 3; ++i) shop->AddCollectorVideo();
  ASSERT_TRUE(shop->ClaimRewardedCollectorGift());
  // Back by a day: still at most one interval to wait, from now.
  w.clock.Advance(-86400);
  EXPECT_NEAR(shop->CollectorWait(), 18000, 1);
  // Uncorrected, the wait would now be 18000 + 86400 = 104400 s. Passing one interval has to end
  // it, which shows that the shortened wait runs down from the moved clock and is not merely
  // capped at each reading.
  w.clock.Advance(18001);
  EXPECT_EQ(shop->GetCollectorState(), CoinShop::CollectorState::CAN_SHOW_REWARDED);
  // Forward by a week: usable, but one gift still takes its videos and one claim.
  w.clock.Advance(7 * 86400);
  for (int i = 0; i < 3; ++i) shop->AddCollectorVideo();
  EXPECT_TRUE(shop->ClaimRewardedCollectorGift());
  // A week holds more than thirty intervals, yet they do not pile up into further gifts: the
  // second claim fails and a full wait begins.
  EXPECT_FALSE(shop->ClaimRewardedCollectorGift());
  EXPECT_NEAR(shop->CollectorWait(), 18000, 1);
}

}  // namespace
}  // namespace qm
