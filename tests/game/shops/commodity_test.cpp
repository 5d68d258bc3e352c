/*
 * Exercises the path a shop offer takes from a JSON record to a usable Commodity. Records go
 * through LoadCommodities, which returns the good ones in order and logs the bad ones, and
 * FindCommodity then looks an offer up by type. The first tests build a Commodity by hand, the
 * later ones feed in small lists, and the last loads the shipped configuration through GameConfig.
 */
#include "game/shops/Commodity.h"

#include <gtest/gtest.h>

#include "engine/data/DataAssets.h"
#include "engine/log/Log.h"
#include "game/core/GameConfig.h"

namespace qm {
namespace {

// GetID falls back to the constructor's id while androidId is empty, so the same object answers
// differently once androidId is set.
TEST(CommodityTest, IdentifierPrefersThePlatformIdAndANewRecordHasNoShopIndex) {
  Commodity c(CommodityType::MULTIPLIER_FOR_COINS, "own");
  EXPECT_EQ(c.GetID(), "own");
  EXPECT_EQ(c.indexInShop, -1);
  c.androidId = "platform";
  EXPECT_EQ(c.GetID(), "platform");
}

// A warp's value is in seconds and its stat id in hours: 14400 / 3600 gives "4h" and 5400 gives
// "1.5h". Whole numbers carry no decimals.
TEST(CommodityTest, StatIdsNameMultipliersAndTimeWarpInTheirShortestForm) {
  struct Case {
    CommodityType type;
    double value;
    const char* expected;
  } cases[] = {
      {CommodityType::MULTIPLIER_FOR_COINS, 2, "income_multiple_x2"},
      {CommodityType::MULTIPLIER_FOR_COINS, 2.5, "income_multiple_x2.5"},
      {CommodityType::TIMEWARP_FOR_COINS, 14400, "time_skip4h"},
      {CommodityType::TIMEWARP_FOR_COINS, 86400, "time_skip24h"},
      {CommodityType::TIMEWARP_FOR_COINS, 5400, "time_skip1.5h"},
      {CommodityType::AD_WATCH_BOOSTER, 3, "iap_given"},
      {CommodityType::REWARDED_COLLECTOR, 5, "iap_given"},
      {CommodityType::MULTIPLIER_FOR_AD, 3, "iap_given"},
  };
  for (const Case& k : cases) {
    Commodity c(k.type, "x");
    c.value = k.value;
    // For the three types without a name of their own, the argument comes back unchanged.
    EXPECT_EQ(c.GetStatID("iap_given"), k.expected) << CommodityTypeName(k.type) << " " << k.value;
  }
}

// A type may be written as a number or as the enumerator's name; both forms stand in this list.
TEST(CommodityTest, LoaderTypesGoodRecordsInDesignerOrder) {
  auto list = nlohmann::json::parse(R"([
    {"type": 1, "id": "tw", "price": 20, "value": 14400, "title_key": "t", "icon": "emoji:23f3"},
    {"type": "BONUS_CHEST_FOR_AD", "id": "chest", "androidId": "chest_android"},
    {"type": 9, "id": "gift", "value": 5, "gift": 10, "shopItemPrefab": "Row"}
  ])");
  auto got = LoadCommodities(list, "cfg.json");
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].type, CommodityType::TIMEWARP_FOR_COINS);
  EXPECT_EQ(got[0].GetPrice(), 20.0f);
  EXPECT_EQ(got[0].value, 14400);
  EXPECT_EQ(got[0].icon, "emoji:23f3");
  EXPECT_EQ(got[1].GetID(), "chest_android");
  EXPECT_EQ(got[2].gift, 10);
  EXPECT_EQ(got[2].shopItemPrefab, "Row");
  // The result points into `got`, so it is valid only while that vector lives and is not resized.
  EXPECT_EQ(FindCommodity(got, CommodityType::BONUS_CHEST_FOR_AD), &got[1]);
  EXPECT_EQ(FindCommodity(got, CommodityType::MULTIPLIER_FOR_AD), nullptr);
}

// 1e300 is valid JSON but lies beyond the range of a float. The number 4 belongs to no type.
TEST(CommodityTest, BadRecordsAreLoggedWithTheirPathAndSkipped) {
  struct Case {
    const char* record;
    const char* path;
  } cases[] = {
      {R"(42)", "/commodities/1"},
      {R"({"id": "no type"})", "/commodities/1/type"},
      {R"({"type": 4, "id": "unknown"})", "/commodities/1/type"},
      {R"({"type": "SOMETHING", "id": "unknown"})", "/commodities/1/type"},
      {R"({"type": 0, "id": "neg", "price": -1})", "/commodities/1/price"},
      {R"({"type": 0, "id": "huge", "price": 1e300})", "/commodities/1/price"},
      {R"({"type": 0, "id": "text", "price": "5"})", "/commodities/1/price"},
      {R"({"type": 0, "id": "neg value", "value": -2})", "/commodities/1/value"},
      {R"({"type": 0, "id": 7})", "/commodities/1/id"},
      {R"({"type": 0, "id": "idx", "indexInShop": 1.5})", "/commodities/1/indexInShop"},
  };
  for (const Case& k : cases) {
    auto list = nlohmann::json::array();
    list.push_back({{"type", 0}, {"id", "good"}, {"price", 5}, {"value", 2}});
    // The bad record sits between two good ones, so its path has index 1 and the loader must carry
    // on after it.
    list.push_back(nlohmann::json::parse(k.record));
    list.push_back({{"type", 5}, {"id", "after"}});
    eng::LogCapture log;
    auto got = LoadCommodities(list, "cfg.json");
    ASSERT_EQ(got.size(), 2u) << k.record;
    EXPECT_EQ(got[0].GetID(), "good");
    EXPECT_EQ(got[1].GetID(), "after");
    // The colon after the path keeps "/commodities/1" from matching a message about
    // "/commodities/1/type".
    EXPECT_TRUE(log.Contains(std::string("cfg.json: ") + k.path + ":")) << k.record << "\n" << log.Text();
  }
}

TEST(CommodityTest, AListThatIsNotAListSellsNothingButTheConfigurationStillLoads) {
  eng::LogCapture log;
  // The inner braces make an object, {"type": 0}, not an array holding one record.
  nlohmann::json j = {{"profitPeriod", 5.0}, {"commodities", {{"type", 0}}}};
  eng::DataError err;
  auto config = GameConfig::FromJson(j, "cfg.json", &err);
  ASSERT_TRUE(config.has_value()) << err.ToString();
  EXPECT_TRUE(config->commodities.empty());
  EXPECT_TRUE(log.Contains("cfg.json: /commodities: expected an array"));
  EXPECT_TRUE(LoadCommodities(nlohmann::json::object(), "cfg.json").empty());
}

TEST(CommodityTest, ShippedRecordsCoverEveryOfferOfTheElementShopAndCoinShop) {
  eng::DataAssets data;
  eng::DataError err;
  auto config = GameConfig::FromAsset(data, &err);
  ASSERT_TRUE(config.has_value()) << err.ToString();
  eng::LogCapture log;
  auto got = LoadCommodities(config->commodities, config->file);
  // A skipped record would make the loaded list shorter than the configured one; the log then
  // tells which record it was.
  EXPECT_EQ(got.size(), config->commodities.size()) << log.Text();
  for (CommodityType t : {CommodityType::MULTIPLIER_FOR_COINS, CommodityType::TIMEWARP_FOR_COINS,
                          CommodityType::MULTIPLIER_FOR_AD, CommodityType::BONUS_CHEST_FOR_AD})
    EXPECT_NE(FindCommodity(got, t), nullptr) << CommodityTypeName(t);
}

}  // namespace
}  // namespace qm
