/*
 * Checks the text forms that saved values take, without starting a game: comma lists, JSON numbers
 * and element ids, and the booster, experience and crate queue records. Most tests compare exact
 * text, parse it back and compare values, then feed in malformed text. Single records are refused
 * whole with an error message, while list entries and queue entries are repaired or left out one
 * by one so that the rest survives.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/economy/BoosterSave.h"
#include "game/economy/Experience.h"
#include "game/field/WaitBox.h"
#include "game/persistence/SaveFormats.h"

namespace qm {
namespace {

TEST(ListTextTest, FormatsEveryValueWithATrailingComma) {
  EXPECT_EQ(ListText::Format({3, 3, 3}), "3,3,3,");
  EXPECT_EQ(ListText::Format({}), "");
  EXPECT_EQ(ListText::Format({-1, 0, 2147483647}), "-1,0,2147483647,");
}

// Splitting gives one entry more than there are commas: two commas make three entries, and an
// empty text makes one empty entry. Readers of a list written by Format therefore have to expect
// an empty last entry.
TEST(ListTextTest, SplitKeepsTheEmptyEntryAfterTheLastComma) {
  auto parts = ListText::Split("4,3,");
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[0], "4");
  EXPECT_EQ(parts[1], "3");
  EXPECT_EQ(parts[2], "");
  EXPECT_EQ(ListText::Split("").size(), 1u);
  EXPECT_EQ(ListText::Split(",,").size(), 3u);
}

// Surrounding spaces and a single sign are accepted. A number too large for 32 bits reads as 0 and
// is not held to the largest value.
TEST(ListTextTest, UnreadableEntriesReadAsZero) {
  struct Case {
    const char* text;
    int32_t value;
    bool ok;
  } cases[] = {{"12", 12, true},   {" 7 ", 7, true},  {"-3", -3, true},          {"+5", 5, true},
               {"", 0, false},     {"x", 0, false},   {"1.5", 0, false},         {"3a", 0, false},
               {"99999999999", 0, false}, {"+-1", 0, false}};
  for (const auto& c : cases) {
    // Starts as the opposite of the expected result, so ParseEntry has to write the flag on
    // success and on failure alike.
    bool ok = !c.ok;
    EXPECT_EQ(ListText::ParseEntry(c.text, &ok), c.value) << c.text;
    EXPECT_EQ(ok, c.ok) << c.text;
  }
}

TEST(SaveJsonTest, WholeNumbersMayBeWrittenAsFloatsButNotWithFractions) {
  int32_t v = 0;
  EXPECT_TRUE(SaveJson::AsInt32(nlohmann::json(3.0), v));
  EXPECT_EQ(v, 3);
  EXPECT_FALSE(SaveJson::AsInt32(nlohmann::json(3.5), v));
  // This is 2 to the power 32, which a plain narrowing cast would turn into 0.
  EXPECT_FALSE(SaveJson::AsInt32(nlohmann::json(4294967296LL), v));
  EXPECT_FALSE(SaveJson::AsInt32(nlohmann::json("3"), v));
  int64_t w = 0;
  // The largest unsigned 64-bit value would become -1 in a cast. The next one, 1e300, is a whole
  // number but far outside the range.
  EXPECT_FALSE(SaveJson::AsInt64(nlohmann::json(18446744073709551615ULL), w));
  EXPECT_FALSE(SaveJson::AsInt64(nlohmann::json(1e300), w));
}

TEST(SaveJsonTest, ElementIdsRefuseKindsAndVariantsThatDoNotExist) {
  std::string error;
  ElementId id;
  ASSERT_TRUE(SaveJson::ToElementId(nlohmann::json::parse(R"({"type":1,"index":7,"skin":1})"), id, error));
  EXPECT_EQ(id, ElementId(ElementType::Life, 7, ElementId::SKIN::WOMAN));
  EXPECT_FALSE(SaveJson::ToElementId(nlohmann::json::parse(R"({"type":2,"index":7,"skin":0})"), id, error));
  EXPECT_FALSE(SaveJson::ToElementId(nlohmann::json::parse(R"({"type":0,"index":7,"skin":3})"), id, error));
  EXPECT_FALSE(SaveJson::ToElementId(nlohmann::json::parse(R"({"type":0,"skin":0})"), id, error));
  EXPECT_NE(error.find("index"), std::string::npos);
}

TEST(BoosterSaveTest, RoundTripKeepsMemberNamesAndOrder) {
  BoosterSave s{-8584000000000000000LL, 4, 3, 1};
  // The exact text pins member names and order, and shows the large negative end time written as
  // plain digits.
  EXPECT_EQ(s.ToJson(),
            R"({"TemporaryMultiplierEndTime":-8584000000000000000,"ConstantMultiplier":4,)"
            R"("TemporaryMultiplier":3,"AdWatchBooster":1})");
  std::string error;
  auto back = BoosterSave::FromJson(s.ToJson(), error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(*back, s);
}

TEST(BoosterSaveTest, MalformedRecordsAreRefused) {
  std::string error;
  for (const char* text : {"", "{", "[]", R"({"ConstantMultiplier":"2"})", R"({"ConstantMultiplier":2.5})",
                           R"({"AdWatchBooster":9999999999})"}) {
    // Cleared on every pass, so a message left from the text before cannot satisfy the check
    // below.
    error.clear();
    EXPECT_FALSE(BoosterSave::FromJson(text, error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
  // Absent members read as 0, while a member that is present with the wrong type refuses the
  // record.
  auto partial = BoosterSave::FromJson(R"({"ConstantMultiplier":2})", error);
  ASSERT_TRUE(partial);
  EXPECT_EQ(*partial, (BoosterSave{0, 2, 0, 0}));
}

TEST(ExperienceTest, RecordRoundTripAndMalformedText) {
  // 3.25 has an exact binary form, so the text and the value read back compare equal without a
  // tolerance.
  Experience e{12, 3.25f};
  EXPECT_EQ(e.ToJson(), R"({"level":12,"experience":3.25})");
  std::string error;
  auto back = Experience::FromJson(e.ToJson(), error);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, e);
  EXPECT_FALSE(Experience::FromJson(R"({"level":"x"})", error));
  EXPECT_FALSE(Experience::FromJson(R"({"level":2,"experience":"a lot"})", error));
  EXPECT_FALSE(Experience::FromJson("level 2", error));
}

TEST(ExperienceTest, SetExperienceHoldsLevelAndExperienceInRange) {
  ExperienceManager m(nullptr);
  EXPECT_EQ(m.Level(), 1);
  m.SetExperience(-4, -2);
  EXPECT_EQ(m.Level(), 1);
  EXPECT_EQ(m.Experience(), 0.f);
  m.SetExperience(7, std::numeric_limits<float>::infinity());
  EXPECT_EQ(m.Level(), 7);
  EXPECT_EQ(m.Experience(), std::numeric_limits<float>::max());
  // NaN compares false with everything, so a plain range clamp could let it through; it has to end
  // as 0.
  m.SetExperience(3, std::nanf(""));
  EXPECT_EQ(m.Experience(), 0.f);
}

TEST(WaitBoxTest, QueueRoundTripInOrder) {
  std::deque<WaitBox> q{WaitBox(BoxType::BOX, ElementId(ElementType::Inanimate, 3)), WaitBox(BoxType::GOLD_CHEST),
                        WaitBox(BoxType::BONUS_CHEST)};
  std::string text = WaitBox::QueueToJson(q);
  EXPECT_EQ(text, R"([{"type":1,"elementId":{"type":0,"index":3,"skin":0},"freeGoldBox":false},)"
                  R"({"type":6,"elementId":null,"freeGoldBox":false},{"type":3,"elementId":null,"freeGoldBox":false}])");
  std::string error;
  auto back = WaitBox::QueueFromJson(text, error);
  ASSERT_TRUE(back) << error;
  ASSERT_EQ(back->size(), 3u);
  EXPECT_EQ((*back)[0], q[0]);
  EXPECT_EQ((*back)[1], q[1]);
  EXPECT_EQ((*back)[2], q[2]);
}

// Entry 0 has an unknown box type, entry 2 is a string and entry 3 has an unknown element kind, so
// three are skipped and the gold chest stays. The whole queue is refused when the text is not a
// JSON array.
TEST(WaitBoxTest, BrokenEntriesAreLeftOutAndCounted) {
  std::string error;
  int skipped = 0;
  auto back = WaitBox::QueueFromJson(
      R"([{"type":9},{"type":6,"elementId":null,"freeGoldBox":false},"crate",{"type":1,"elementId":{"type":5,"index":0}}])",
      error, &skipped);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->size(), 1u);
  EXPECT_EQ((*back)[0].type, BoxType::GOLD_CHEST);
  EXPECT_EQ(skipped, 3);
  EXPECT_NE(error.find("entry 0"), std::string::npos);
  EXPECT_FALSE(WaitBox::QueueFromJson(R"({"type":1})", error));
  EXPECT_FALSE(WaitBox::QueueFromJson("[{", error));
}

}  // namespace
}  // namespace qm
