/*
 * Checks how the configuration is parsed from JSON, merged with the overrides saved in a
 * preference store, and read back as number, bool or text. The dictionary tests build a record
 * with FromJson and then call Load, which fills a string dictionary from the parsed fields and
 * lays the text saved under "game_config" over it. A value given to SetParam reaches the next
 * record loaded from the same store. The last two tests stay with parsing: errors that name file
 * and field, and the shipped asset.
 */
#include "game/core/GameConfig.h"

#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "engine/prefs/MemoryPreferenceStore.h"

namespace qm {
namespace {

// Of the five fields given here, four become dictionary entries: rateme, rateme_condition,
// kv_rateme and promo_bonus. profitPeriod stays a plain field, which is why the tests below expect
// a size of 4.
GameConfig Designer(int promoBonus = 10) {
  nlohmann::json j = {{"profitPeriod", 5.0}, {"promoBonus", promoBonus}, {"rateme", true},
                      {"ratemeCondition", "level>=5"}, {"kvRatemeDlg", false}};
  eng::DataError err;
  auto c = GameConfig::FromJson(j, "test.json", &err);
  EXPECT_TRUE(c.has_value()) << err.ToString();
  return *c;
}

TEST(GameConfigTest, FreshInstallTakesTheDesignerValues) {
  eng::MemoryPreferenceStore prefs;
  GameConfig c = Designer(10);
  c.Load(&prefs);
  EXPECT_EQ(c.GetLong("promo_bonus"), 10);
  EXPECT_TRUE(c.GetBool("rateme"));
  EXPECT_FALSE(c.GetBool("kv_rateme"));
  EXPECT_EQ(c.GetString("rateme_condition"), "level>=5");
  // An absent key reads as the empty value of the type asked for.
  EXPECT_EQ(c.GetString("never_set"), "");
  EXPECT_EQ(c.GetLong("never_set"), 0);
  EXPECT_FALSE(c.GetBool("never_set"));
}

TEST(GameConfigTest, SavedOverridesWinAtTheNextStart) {
  eng::MemoryPreferenceStore prefs;
  {
    GameConfig c = Designer(10);
    c.Load(&prefs);
    c.SetParam("promo_bonus", "500");
    c.SetParam("new_remote_key", true);
  }
  // The designer value is 10 again and the first record is gone, so the 500 can only come from the
  // store.
  GameConfig next = Designer(10);
  next.Load(&prefs);
  EXPECT_EQ(next.GetLong("promo_bonus"), 500);
  EXPECT_TRUE(next.GetBool("new_remote_key"));
  EXPECT_EQ(prefs.GetString("game_config"),
            R"({"rateme":"True","rateme_condition":"level>=5","kv_rateme":"False","promo_bonus":"500","new_remote_key":"True"})");
}

// A dictionary of 200 000 saved keys keeps its order and its last values; it loads in
// linear time (a search of the whole list per key would take minutes here).
TEST(GameConfigTest, AHugeSavedDictionaryKeepsItsOrder) {
  eng::MemoryPreferenceStore prefs;
  // promo_bonus stands at both ends of the text and the k keys run downwards, so neither sorting
  // nor moving a repeated key to the back would pass.
  std::string saved = "{\"promo_bonus\":\"7\"";
  constexpr int kKeys = 200000;
  for (int i = kKeys - 1; i >= 0; --i) saved += ",\"k" + std::to_string(i) + "\":\"" + std::to_string(i) + "\"";
  saved += ",\"promo_bonus\":\"8\"}";
  prefs.SetString("game_config", saved);
  GameConfig c = Designer(10);
  c.Load(&prefs);
  // The repeated promo_bonus adds no entry: 200000 k keys plus the 4 from the fields.
  ASSERT_EQ(c.config.size(), size_t(kKeys) + 4);
  EXPECT_EQ(c.GetLong("promo_bonus"), 8);  // the later value of a repeated key
  EXPECT_EQ(c.config.items()[3].first, "promo_bonus");
  EXPECT_EQ(c.config.items()[4].first, "k" + std::to_string(kKeys - 1));
  EXPECT_EQ(c.config.items().back().first, "k0");
  EXPECT_EQ(c.GetLong("k12345"), 12345);
}

TEST(GameConfigTest, GetBoolAcceptsAnyLetterCase) {
  GameConfig c = Designer();
  c.Load(nullptr);
  struct Case {
    const char* text;
    bool expected;
  } cases[] = {{"True", true}, {"true", true}, {"TRUE", true}, {"false", false}, {"False", false}, {"yes", false}};
  eng::LogCapture log;
  for (auto& k : cases) {
    c.config.Set("flag", k.text);
    EXPECT_EQ(c.GetBool("flag"), k.expected) << k.text;
  }
}

TEST(GameConfigTest, GetLongOfTextThatIsNoNumberIsZeroWithALogLine) {
  GameConfig c = Designer();
  c.Load(nullptr);
  eng::LogCapture log;
  c.config.Set("n", "12abc");
  EXPECT_EQ(c.GetLong("n"), 0);
  EXPECT_TRUE(log.Contains("is not a whole number"));
  // Lies below the 32-bit minimum, so the value has to be read with 64 bits.
  c.config.Set("n", "-9000000000");
  EXPECT_EQ(c.GetLong("n"), -9000000000LL);
}

TEST(GameConfigTest, MalformedSavedOverridesLeaveTheDictionaryAsFilledFromTheFields) {
  // In the last text "a" is a valid entry, yet the size stays 4: one bad value refuses the whole
  // saved text.
  for (const char* saved : {"not json", "[1,2]", R"({"promo_bonus": 7})", R"({"a":"1","b":{}})"}) {
    eng::MemoryPreferenceStore prefs;
    prefs.SetString("game_config", saved);
    GameConfig c = Designer(10);
    eng::LogCapture log;
    c.Load(&prefs);
    EXPECT_EQ(c.GetLong("promo_bonus"), 10) << saved;
    EXPECT_EQ(log.Count("not a JSON object of strings"), 1) << saved;
    EXPECT_EQ(c.config.size(), 4u) << saved;
  }
}

TEST(GameConfigTest, AssetErrorsNameTheFileAndTheField) {
  eng::DataError err;
  EXPECT_FALSE(GameConfig::FromJson(nlohmann::json{{"chestFillTime", "slow"}}, "cfg.json", &err));
  EXPECT_EQ(err.file, "cfg.json");
  EXPECT_EQ(err.jsonPath, "/chestFillTime");
  EXPECT_FALSE(GameConfig::FromJson(nlohmann::json::array(), "cfg.json", &err));
  // Zero is a number but still refused, so the range is checked as well as the type.
  EXPECT_FALSE(GameConfig::FromJson(nlohmann::json{{"profitPeriod", 0}}, "cfg.json", &err));
  EXPECT_EQ(err.jsonPath, "/profitPeriod");
}

TEST(GameConfigTest, TheShippedAssetLoads) {
  eng::DataAssets data;
  eng::DataError err;
  auto c = GameConfig::FromAsset(data, &err);
  ASSERT_TRUE(c.has_value()) << err.ToString();
  EXPECT_GT(c->profitPeriod, 0);
  EXPECT_GT(c->chestFillTime, 0);
  // Pinned exactly, unlike the two fields above, so changing this value in the asset means
  // changing it here too.
  EXPECT_EQ(c->rewardCollectorInterval, 18000);
}

}  // namespace
}  // namespace qm
