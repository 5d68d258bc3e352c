// The gacha's rules without a panel: which six candidates a chest lays out,
// that a seed replays the shuffle and the draw, that every slot can win, and
// that the coin rule of the mixed panel can never spin for ever.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <vector>

#include "game/economy/MyRandom.h"
#include "game/features/GachaControl.h"

namespace qm {
namespace {

using Layout = std::array<int32_t, GachaControl::SLOTS>;

Layout Indices(const std::array<ElementId, GachaControl::SLOTS>& ids) {
  Layout out{};
  for (size_t k = 0; k < ids.size(); ++k) out[k] = ids[k].index;
  return out;
}

class GachaRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MyRandom::Reset();
    MyRandom::SetSeed(21);
  }
  void TearDown() override { MyRandom::Reset(); }
  Layout Lay(BoxType box, int32_t index, int32_t maxCanBuy, int32_t lineCount = 40) {
    return Indices(gacha.EvolveLayout(box, ElementId(ElementType::Life, index), maxCanBuy, lineCount));
  }
  GachaControl gacha;
};

TEST_F(GachaRulesTest, FewCandidatesFillTheSlotsByTheFixedOffsetLists) {
  struct Case {
    BoxType box;
    int32_t index, maxCanBuy;
    Layout expected;
  };
  const Case cases[] = {
      {BoxType::BONUS_CHEST, 4, 5, {4, 5, 4, 5, 4, 5}},  // two candidates, three slots each
      {BoxType::BONUS_CHEST, 4, 6, {4, 5, 6, 6, 4, 5}},
      {BoxType::GOLD_CHEST, 4, 7, {7, 4, 6, 5, 6, 5}},
      {BoxType::GOLD_CHEST, 4, 8, {8, 6, 4, 6, 5, 7}},
      // A free gold chest always takes the three-candidate list, wherever the shop stands.
      {BoxType::GOLD_CHEST_FREE, 10, 8, {10, 11, 12, 12, 10, 11}},
      {BoxType::GOLD_CHEST_FREE, 2, 20, {2, 3, 4, 4, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << BoxTypeName(c.box) << " " << c.index << " / " << c.maxCanBuy);
    const Layout got = Lay(c.box, c.index, c.maxCanBuy);
    EXPECT_EQ(got, c.expected);
    if (c.box != BoxType::GOLD_CHEST_FREE) {
      EXPECT_LE(*std::max_element(got.begin(), got.end()), c.maxCanBuy) << "a candidate above the shop's top";
    }
  }
}

TEST_F(GachaRulesTest, SixOrMoreCandidatesAreSixDistinctElementsInASeededOrder) {
  for (int32_t maxCanBuy : {8, 9, 30}) {
    SCOPED_TRACE(maxCanBuy);
    MyRandom::SetSeed(21);
    const Layout first = Lay(BoxType::BONUS_CHEST, 3, maxCanBuy);
    Layout sorted = first;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (Layout{3, 4, 5, 6, 7, 8}));
    // The same seed lays the same order again; another seed another order.
    MyRandom::SetSeed(21);
    EXPECT_EQ(Lay(BoxType::BONUS_CHEST, 3, maxCanBuy), first);
  }
  std::vector<Layout> orders;
  for (uint64_t seed = 1; seed <= 6; ++seed) {
    MyRandom::SetSeed(seed);
    orders.push_back(Lay(BoxType::GOLD_CHEST, 3, 12));
  }
  std::sort(orders.begin(), orders.end());
  EXPECT_GT(std::unique(orders.begin(), orders.end()) - orders.begin(), 1) << "the order never changes";
}

TEST_F(GachaRulesTest, CandidatesNeverLeaveTheLine) {
  // A chest already at (or past) the shop's top index, near the end of a line of 10.
  for (int32_t index : {7, 9}) {
    SCOPED_TRACE(index);
    const Layout got = Lay(BoxType::BONUS_CHEST, index, index, 10);
    for (int32_t i : got) {
      EXPECT_GE(i, index);
      EXPECT_LE(i, 9);
    }
  }
  // A chest whose content lies outside its line counts as the nearest end of it.
  for (auto [index, lowest, highest] : {std::tuple{-3, 0, 5}, std::tuple{14, 9, 9}}) {
    SCOPED_TRACE(index);
    const Layout got = Lay(BoxType::GOLD_CHEST, index, 30, 10);
    EXPECT_EQ(*std::min_element(got.begin(), got.end()), lowest);
    EXPECT_EQ(*std::max_element(got.begin(), got.end()), highest);
  }
}

TEST_F(GachaRulesTest, EveryElementSlotCanWinAndASeedReplaysTheDraw) {
  const std::vector<GachaPrizeType> elements(6, GachaPrizeType::Element);
  std::map<int32_t, int> wins;
  std::vector<int32_t> draws;
  for (int i = 0; i < 600; ++i) draws.push_back(GachaControl::DrawSlot(GachaControl::Mode::EVOLV, elements));
  for (int32_t k : draws) ++wins[k];
  ASSERT_EQ(wins.size(), 6u);
  for (auto [slot, n] : wins) {
    EXPECT_GT(n, 60) << slot;
    EXPECT_LT(n, 140) << slot;
  }
  MyRandom::SetSeed(21);
  for (int i = 0; i < 600; ++i)
    ASSERT_EQ(GachaControl::DrawSlot(GachaControl::Mode::EVOLV, elements), draws[size_t(i)]) << "draw " << i;
}

TEST_F(GachaRulesTest, TheCoinRuleEndsAndFallsBackToAPrizeThatExists) {
  using T = GachaPrizeType;
  // Six coin slots: the search for a non-coin slot gives up instead of spinning.
  const std::vector<T> allCoins(6, T::Coins);
  for (int i = 0; i < 50; ++i) {
    int32_t k = GachaControl::DrawSlot(GachaControl::Mode::ADS, allCoins);
    EXPECT_GE(k, 0);
    EXPECT_LT(k, 6);
  }
  // No coin slot: the coin win falls to a real prize; a coin slot is never the
  // prize in evolve mode and wins only now and then in ads mode.
  const std::vector<T> mixed{T::Element, T::Coins, T::GreenCrystals, T::MultiplyerBooster, T::OrangeCrystals, T::Element};
  int coinWins = 0;
  for (int i = 0; i < 2000; ++i) {
    EXPECT_NE(GachaControl::DrawSlot(GachaControl::Mode::EVOLV, mixed), 1);
    if (GachaControl::DrawSlot(GachaControl::Mode::ADS, mixed) == 1) ++coinWins;
  }
  EXPECT_GT(coinWins, 20);
  EXPECT_LT(coinWins, 120);
}

TEST_F(GachaRulesTest, TheAdsShuffleIsASeededOrderOfAllSixSlots) {
  std::vector<Layout> orders;
  std::set<Layout> distinct;
  for (int i = 0; i < 20; ++i) {
    Layout o = GachaControl::AdsOrder();
    Layout sorted = o;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (Layout{0, 1, 2, 3, 4, 5})) << "not every slot once";
    orders.push_back(o);
    distinct.insert(o);
  }
  EXPECT_GT(distinct.size(), 10u) << "the shuffle hardly moves";
  MyRandom::SetSeed(21);
  for (const Layout& o : orders) EXPECT_EQ(GachaControl::AdsOrder(), o);
}

}  // namespace
}  // namespace qm
