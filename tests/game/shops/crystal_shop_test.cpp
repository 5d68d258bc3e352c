/*
 * Drives the crystal shop inside a running game world: prices, purchases, the strip of rows and
 * the feedback when crystals are missing. A test usually sets discoveries and balances, taps a row
 * or calls the shop, lets game time pass and then reads balances, purchase counts, the box queue,
 * events and saved preferences. A purchase is paid in the other kind of crystal, so
 * Balances(inanimate, life) has to fund the opposite side. Time matters, because adverts, flashes
 * and the sliding shop need seconds to finish. Later fixtures put in their own configuration or
 * element lines before the world starts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/data/DataAssets.h"
#include "engine/log/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/economy/BoostManager.h"
#include "game/economy/ExperienceManager.h"
#include "game/field/Cell.h"
#include "game/shops/ElementsShopButtonOnTouch.h"
#include "game/services/AnalyticsFile.h"
#include "tests/game/shops/shop_world.h"
#include "tests/support/ObjectTree.h"
#include "tests/support/TempDir.h"

namespace qm::testing {
namespace {

using Mode = ShopElementMode;

TEST(CrystalShopPriceTest, ElementPricesGrowWithIndexAndPurchasesAndArePaidInTheOtherKind) {
  struct Case {
    ElementType kind;
    int32_t index, purchases;
    double expected;
  } cases[] = {
      {ElementType::Inanimate, 1, 0, 150},
      {ElementType::Life, 1, 0, 100},
      {ElementType::Inanimate, 2, 2, 150 * 2.8 * 1.07 * 1.07},     // ≈ 480.86
      {ElementType::Life, 3, 1, 100 * 2.8 * 2.8 * 1.15},
      {ElementType::Life, 10, 0, 100 * std::pow(2.8, 9)},           // ≈ 1057845.6
      {ElementType::Life, 11, 0, 100 * std::pow(2.7, 10)},          // ≈ 2058911.3: every power at 2.7
      {ElementType::Inanimate, 12, 5, 150 * std::pow(2.7, 11) * std::pow(1.07, 5)},
  };
  for (const Case& k : cases) {
    CrystalPrice p = CrystalShop::ElementPrice(ElementId(k.kind, k.index), k.purchases);
    // The tolerance is relative, since the prices run from 100 to several millions.
    EXPECT_NEAR(p.value, k.expected, k.expected * 1e-12) << int(k.kind) << " " << k.index << " " << k.purchases;
    EXPECT_EQ(p.type, OtherElementType(k.kind));
  }
  EXPECT_NEAR(CrystalShop::ElementPrice(ElementId(ElementType::Inanimate, 2), 2).value, 480.86, 0.01);
  // A price past every number is not for sale rather than free or negative.
  CrystalPrice huge = CrystalShop::ElementPrice(ElementId(ElementType::Life, 1), 100000);
  // 1.15^100000 overflows a double to infinity, and IsValid has to reject that.
  EXPECT_TRUE(std::isinf(huge.value));
  EXPECT_FALSE(huge.IsValid());
}

class CrystalShopTest : public ShopFixture {};

// A tile costs 10 × 6.55^(c − 4), where c counts the cells that already have the next tile's type:
// 10 at four cells, 65.5 at five. Grass is paid in Inanimate crystals, the other type in Life.
TEST_F(CrystalShopTest, TilePricesFollowTheCountOfCellsOfTheNextTilesType) {
  Balances(1e12, 1e12);
  bool sawFirst = false, sawSecond = false;
  for (int bought = 0; bought < 8; ++bought) {
    const CellType type = world.field().GetNextCellType();
    const int32_t c = world.field().GetNumberOfCellsOfType(type);
    // Type, count and price are read before BuyCell, because the purchase changes the count and
    // with it the next price.
    const CrystalPrice price = shop().GetNextCellPrice();
    EXPECT_NEAR(price.value, 10 * std::pow(6.55, c - 4), 1e-9 * price.value) << bought;
    EXPECT_EQ(price.type, type == CellType::Grass ? ElementType::Inanimate : ElementType::Life);
    // The comparison with 10 can be exact, as a power of zero gives exactly 1; 65.5 needs a
    // tolerance.
    sawFirst |= c == 4 && price.value == 10;
    sawSecond |= c == 5 && std::abs(price.value - 65.5) < 1e-9;
    const double before = resources().GetResourceValue(price.type);
    const int32_t cells = world.field().GetNumberOfCells();
    ASSERT_TRUE(shop().BuyCell(false));
    EXPECT_EQ(world.field().GetNumberOfCells(), cells + 1);
    EXPECT_NEAR(resources().GetResourceValue(price.type), before - price.value, 1e-6);
  }
  EXPECT_TRUE(sawFirst);
  EXPECT_TRUE(sawSecond);
}

TEST_F(CrystalShopTest, ATileThatCannotBePaidIsNotAddedAndAFreeOneCostsNothing) {
  const CrystalPrice price = shop().GetNextCellPrice();
  // Both kinds are set half a crystal short, so the refusal does not depend on which kind the next
  // tile asks for.
  Balances(price.value - 0.5, price.value - 0.5);
  const int32_t cells = world.field().GetNumberOfCells();
  EXPECT_FALSE(shop().BuyCell(false));
  EXPECT_EQ(world.field().GetNumberOfCells(), cells);
  // The argument makes the tile free: the same balance that was refused above now gets one and
  // stays untouched.
  EXPECT_TRUE(shop().BuyCell(true));
  EXPECT_EQ(world.field().GetNumberOfCells(), cells + 1);
  EXPECT_EQ(resources().GetResourceValue(price.type), price.value - 0.5);
}

// The boundary case: a balance equal to the price is enough. The element lands in the box queue
// rather than straight on the field, and the next one costs 150 × 1.07 = 160.5.
TEST_F(CrystalShopTest, BuyingWithExactlyThePriceLeavesNothingAndQueuesTheElement) {
  EventTally purchased;
  world.events().StartListening(GameEvent_ELEMENT_PURCHASED, &purchased, &EventTally::On);
  Discover(4, 4);
  // An Inanimate element is paid in Life crystals, hence 150 on the second balance and nothing on
  // the first.
  Balances(0, 150);
  const ElementId id(ElementType::Inanimate, 1);
  const float experience = world.registry().ExperienceManager()->Experience();
  ASSERT_TRUE(shop().BuyElement(id));
  EXPECT_EQ(resources().GetResourceValue(ElementType::Life), 0);
  EXPECT_EQ(shop().GetElementPurchaseCount(id), 1);
  EXPECT_NEAR(shop().GetElementPrice(id).value, 150 * 1.07, 1e-9);
  EXPECT_EQ(Queued(), 1u);
  EXPECT_EQ(world.game().boxQueue->front().elementId, id);
  EXPECT_EQ(purchased.n, 1);
  EXPECT_GT(world.registry().ExperienceManager()->Experience(), experience);
  // The save holds one list per kind, Inanimate first, with the element index as position: index 0
  // has 0 purchases and index 1 has 1. The cut at six characters leaves the lengths of the lists
  // open.
  EXPECT_EQ(world.Str("element_purchases").substr(0, 6), "[[0,1,");
}

// The first Life element costs 100 Inanimate crystals, so 99.99 fails on price. With 1000 the
// price is covered and the full field alone is the reason, which is why NO_MORE_SPACE fires just
// there.
TEST_F(CrystalShopTest, RefusedPurchasesChangeNoBalanceNoCountAndNoQueue) {
  Discover(4, 4);
  const ElementId id(ElementType::Life, 1);
  struct Case {
    const char* name;
    double inanimate;
    bool fullField;
    int noSpace;
  } cases[] = {
      {"a crystal short", 99.99, false, 0},
      {"a full field", 1000, true, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EventTally noSpace;
    world.events().StartListening(GameEvent_NO_MORE_SPACE, &noSpace, &EventTally::On);
    // Nothing in the loop empties the field again, so this case has to stay last.
    if (k.fullField) world.FillField();
    Balances(k.inanimate, 0);
    EXPECT_FALSE(shop().BuyElement(id));
    EXPECT_EQ(resources().GetResourceValue(ElementType::Inanimate), k.inanimate);
    EXPECT_EQ(shop().GetElementPurchaseCount(id), 0);
    EXPECT_EQ(Queued(), 0u);
    EXPECT_EQ(noSpace.n, k.noSpace);
    // The tally is local to this pass and the event system was given its address, so it must be
    // taken off before it goes out of scope.
    world.events().StopAllOf(&noSpace);
  }
}

// Index i opens once index i + 3 is discovered. The newest open index, discovered − 3, is offered
// for an advert, but index 1 is sold for crystals even when it is the newest. With 7 discovered, 1
// to 3 are NORMAL and 4 is FOR_AD.
TEST_F(CrystalShopTest, RowModesFollowTheKindsNewestDiscovery) {
  // Highest discovered index -> modes of the inanimate rows of index 1..4.
  struct Case {
    int32_t discovered;
    Mode modes[4];
  } cases[] = {
      {3, {Mode::LOCKED, Mode::LOCKED, Mode::LOCKED, Mode::LOCKED}},
      {4, {Mode::NORMAL, Mode::LOCKED, Mode::LOCKED, Mode::LOCKED}},
      {5, {Mode::NORMAL, Mode::FOR_AD, Mode::LOCKED, Mode::LOCKED}},
      {7, {Mode::NORMAL, Mode::NORMAL, Mode::NORMAL, Mode::FOR_AD}},
  };
  for (const Case& k : cases) {
    // Discover sets the highest index and can also lower it, as the step from 7 back to 4 after
    // the loop needs.
    Discover(k.discovered, 0);
    for (int i = 0; i < 4; ++i) {
      CrystalShopItem& row = Row("Element_Inanimate_" + std::to_string(i + 1));
      EXPECT_EQ(row.mode, k.modes[i]) << "discovered " << k.discovered << ", index " << i + 1;
      EXPECT_EQ(row.button->interactable, k.modes[i] != Mode::LOCKED);
    }
    // With 4 discovered the newest open row is index 1, which needs no advert, so the count starts
    // at 5.
    EXPECT_EQ(shop().NumOfElementsAvailableForAd(), k.discovered >= 5 ? 1 : 0);
  }
  // Undiscovered rows keep their secret.
  Discover(4, 0);
  // Locked and undiscovered are different states: index 4 is discovered and shows its name
  // although its row is still locked.
  EXPECT_EQ(Row("Element_Inanimate_5").label->Plain(), "???");
  EXPECT_NE(Row("Element_Inanimate_4").label->Plain(), "???");
}

// The first Inanimate element costs 150 Life crystals and the first Life element 100 Inanimate
// ones. In the last case 160 covers index 1 but not index 2, whose price would be 150 × 2.8 = 420.
TEST_F(CrystalShopTest, TheTutorialsCanBuyCheckCountsOnlyRowsThePlayerCanBuy) {
  // Inanimate rows are paid in living crystals and the other way round.
  struct Case {
    int32_t inanimateFound, lifeFound;
    double inanimate, life;
    bool expected;
  } cases[] = {
      {3, 3, 1e9, 1e9, false},  // every row locked, however rich
      {3, 4, 0, 1e9, false},    // rich enough for locked inanimate rows only
      {3, 4, 100, 0, true},     // the living element of index 1
      {4, 3, 0, 149, false},    // a crystal short
      {4, 3, 0, 150, true},
      {5, 3, 0, 160, true},     // index 1 for crystals beside the advert element
  };
  for (const Case& k : cases) {
    Discover(k.inanimateFound, k.lifeFound);
    Balances(k.inanimate, k.life);
    EXPECT_EQ(shop().ElementsCanPurchased(), k.expected)
        << k.inanimateFound << "/" << k.lifeFound << " " << k.inanimate << "/" << k.life;
  }
}

// With 5 discovered, index 2 is the advert row (5 − 3). Its purchase count stays 0, and since the
// price is derived from that count, the price stays too.
TEST_F(CrystalShopTest, TheAdvertElementArrivesWithoutCostOrDearerPrice) {
  Discover(5, 0);
  Balances(0, 0);
  Seconds(1);  // the desktop advert loads
  CrystalShopItem& row = Row("Element_Inanimate_2");
  ASSERT_EQ(row.mode, Mode::FOR_AD);
  const CrystalPrice before = shop().GetElementPrice(row.elementId);
  row.Buy();
  ASSERT_TRUE(ads().IsShowing());
  // The element is granted after the video has run, so the wait is the video's length plus a
  // margin.
  Seconds(ads().videoSeconds + 1);
  EXPECT_EQ(shop().GetElementPurchaseCount(row.elementId), 0);
  EXPECT_EQ(shop().GetElementPrice(row.elementId), before);
  EXPECT_EQ(resources().GetResourceValue(ElementType::Life), 0);
  bool arrived = false;
  // By now the box may have been opened onto a cell or may still wait in the queue; either one
  // counts as arrived.
  for (Cell* cell : world.field().GetBusyCells()) arrived |= cell->element->id.SameElement(row.elementId);
  EXPECT_TRUE(arrived || Queued() == 1u);
}

// The saved purchase count decides whether the offer is free: at 0 it is, whatever multiplier is
// running. Once the count is 1, a running multiplier locks the row.
TEST_F(CrystalShopTest, TheFirstShopMultiplierIsFreeEvenWhileAnotherRunsThenItWaitsForIt) {
  BoostManager& boosts = *world.registry().BoosterManager();
  boosts.AddMultiplier(BoostManager::eBoosterTimeType::Temporary, 2, 60);
  CrystalShopItem& row = Row("MultiplierBoost");
  EXPECT_EQ(row.mode, Mode::FREE);
  row.Buy();
  EXPECT_EQ(world.prefs.GetInt("coin_shop_multiplier_boost_purchases", 0), 1);
  EXPECT_EQ(boosts.TemporaryMultiplier(), 3);
  EXPECT_EQ(row.mode, Mode::LOCKED);
  // Unlike a locked element row, this one stays tappable: the tap raises BUSTER_IS_ACTIVE and
  // neither buys nor counts.
  EXPECT_TRUE(row.button->interactable);  // it still answers, with the notice
  EventTally active;
  world.events().StartListening(GameEvent_BUSTER_IS_ACTIVE, &active, &EventTally::On);
  row.Buy();
  EXPECT_EQ(active.n, 1);
  EXPECT_EQ(world.prefs.GetInt("coin_shop_multiplier_boost_purchases", 0), 1);
}

// The feedback runs in steps: a first tap raises NO_CRYSTALS_LIFE and starts FLASH, the flash ends
// in BUBBLE, and the next tap raises SHOW_RES_BUBBLE_LIFE and returns to NONE. Life is the missing
// kind here, as the Inanimate row costs 150 of it and 10 are left.
TEST_F(CrystalShopTest, AnUnaffordableTapFlashesThenPointsAtTheMissingCrystals) {
  Discover(4, 0);
  Balances(0, 10);
  EventTally noLife, bubble;
  world.events().StartListening(GameEvent_NO_CRYSTALS_LIFE, &noLife, &EventTally::On);
  world.events().StartListening(GameEvent_SHOW_RES_BUBBLE_LIFE, &bubble, &EventTally::On);
  CrystalShopItem& row = Row("Element_Inanimate_1");
  // The colour is copied before the tap, because the flash changes it and has to put it back.
  const eng::Color rest = row.background->color;
  row.Buy();
  EXPECT_EQ(shop().noCrystalsState, CrystalShop::NO_CRYSTALS_STATE::FLASH);
  EXPECT_EQ(noLife.n, 1);
  Seconds(0.2);
  row.Buy();  // during the flash: nothing
  EXPECT_EQ(noLife.n, 1);
  EXPECT_EQ(bubble.n, 0);
  // 0.8 seconds have passed since the first tap, which is enough for the flash to be over.
  Seconds(0.6);
  EXPECT_EQ(shop().noCrystalsState, CrystalShop::NO_CRYSTALS_STATE::BUBBLE);
  EXPECT_EQ(row.background->color, rest);
  row.Buy();
  EXPECT_EQ(bubble.n, 1);
  EXPECT_EQ(shop().noCrystalsState, CrystalShop::NO_CRYSTALS_STATE::NONE);
  EXPECT_EQ(shop().GetElementPurchaseCount(row.elementId), 0);
}

TEST_F(CrystalShopTest, ClosingTheShopMidFlashLeavesTheFeedbackReady) {
  Discover(4, 4);
  Balances(0, 0);
  world.events().TriggerEvent(GameEvent_OPEN_CRYSTAL_SHOP);
  // Waits out the first second after opening, in which the shop does not yet answer its back
  // button.
  Seconds(1.2);
  CrystalShopItem& row = Row("Element_Inanimate_1");
  const eng::Color rest = row.background->color;
  row.Buy();
  ASSERT_EQ(shop().noCrystalsState, CrystalShop::NO_CRYSTALS_STATE::FLASH);
  ui().Close();
  EXPECT_EQ(shop().noCrystalsState, CrystalShop::NO_CRYSTALS_STATE::NONE);
  EXPECT_EQ(row.background->color, rest);
  // Long enough for a flash to end. One still running after the close would move the state on to
  // BUBBLE here.
  Seconds(1);
  EXPECT_EQ(shop().noCrystalsState, CrystalShop::NO_CRYSTALS_STATE::NONE);
}

// The offers stand in the pair of the highest buyable index m, between its Inanimate and its Life
// row. With nothing buyable yet they lead the strip.
TEST_F(CrystalShopTest, TheOffersStandNextToTheHighestBuyableElements) {
  world.events().TriggerEvent(GameEvent_OPEN_CRYSTAL_SHOP);
  auto names = RowNames();
  ASSERT_GE(names.size(), 4u);
  EXPECT_EQ(names[0], "MultiplierBoost");
  EXPECT_EQ(names[1], "BonusChest");
  EXPECT_EQ(names[2], "Element_Inanimate_1");
  EXPECT_EQ(names.back(), "ComingSoon");
  Seconds(1.2);
  ui().Close();
  Seconds(0.5);

  // Life 6 opens index 3 and Inanimate 5 opens index 2; the larger one counts. Two pairs fill
  // places 0 to 3, Inanimate 3 takes place 4, and the offers follow at 5 and 6.
  Discover(5, 6);  // m = 3
  world.events().TriggerEvent(GameEvent_OPEN_CRYSTAL_SHOP);
  names = RowNames();
  EXPECT_EQ(names[4], "Element_Inanimate_3");
  EXPECT_EQ(names[5], "MultiplierBoost");
  EXPECT_EQ(names[6], "BonusChest");
  EXPECT_EQ(names[7], "Element_Life_3");
  // The scene's own order follows, so the strip shows them there.
  const auto& children = ui().buttonContainer->children();
  EXPECT_EQ(children[5]->name(), "MultiplierBoost");
}

TEST_F(CrystalShopTest, TheBonusChestRowAnswersAgainAfterAnAdvertThatNeverShows) {
  // One chest already on record makes the free one used up, so the row asks for an advert.
  world.prefs.SetInt("coin_shop_bonus_chest_purchases", 1);
  world.registry().ExperienceManager()->SetExperience(3, 0);  // full-screen adverts need level 2
  ads().SetMode(FakeAdProvider::Mode::Fail);
  Seconds(1);
  CrystalShopItem& row = Row("BonusChest");
  world.events().TriggerEvent(GameEvent_CRYSTAL_SHOP_OPENED);
  ASSERT_EQ(row.mode, Mode::FOR_AD);
  // The advert reports itself loaded, so the tap goes ahead and the failure comes at showing, not
  // before.
  ASSERT_TRUE(world.registry().AdProvider()->IsInterstitialLoaded());
  row.Buy();
  // The button is off while the advert is awaited. It must come back after the failure, or the row
  // would stay dead.
  EXPECT_FALSE(row.button->interactable);
  Seconds(1.2);
  EXPECT_TRUE(row.button->interactable);
  EXPECT_EQ(Queued(), 0u);
  EXPECT_EQ(world.prefs.GetInt("coin_shop_bonus_chest_purchases", 0), 1);
}

// The row changes from FREE to FOR_AD at the purchase itself, without the shop being opened again.
TEST_F(CrystalShopTest, TheFirstBonusChestIsFreeAndLaterOnesNeedAnAdvert) {
  CrystalShopItem& row = Row("BonusChest");
  EXPECT_EQ(row.mode, Mode::FREE);
  row.Buy();
  EXPECT_EQ(Queued(), 1u);
  EXPECT_EQ(world.game().boxQueue->front().type, BoxType::BONUS_CHEST);
  EXPECT_EQ(row.mode, Mode::FOR_AD);
}

// The Inanimate element took 150 Life crystals, leaving 850. The two Life elements took 100 and
// then 100 × 1.15 = 115 Inanimate ones, leaving 785.
TEST_F(CrystalShopTest, PurchaseCountsAndBalancesSurviveARestart) {
  Discover(4, 4);
  Balances(1000, 1000);
  ASSERT_TRUE(shop().BuyElement(ElementId(ElementType::Inanimate, 1)));
  ASSERT_TRUE(shop().BuyElement(ElementId(ElementType::Life, 1)));
  ASSERT_TRUE(shop().BuyElement(ElementId(ElementType::Life, 1)));
  world.Restart();
  world.Frames(2);
  EXPECT_EQ(shop().GetElementPurchaseCount(ElementId(ElementType::Inanimate, 1)), 1);
  EXPECT_EQ(shop().GetElementPurchaseCount(ElementId(ElementType::Life, 1)), 2);
  EXPECT_NEAR(resources().GetResourceValue(ElementType::Life), 850, 1e-9);
  EXPECT_NEAR(resources().GetResourceValue(ElementType::Inanimate), 1000 - 100 - 115, 1e-9);
}

// A bad entry reads as 0 without spoiling its neighbours: in "[[0,-3,2],…" index 1 becomes 0 while
// index 2 keeps its 2.
TEST_F(CrystalShopTest, StoredPurchaseCountsOfTheWrongShapeReadAsZerosWhereWrong) {
  struct Case {
    const char* stored;
    int32_t inanimate1, inanimate2, life1;
  } cases[] = {
      {"[[0,3,2],[0,4]]", 3, 2, 4},
      {"[[0,3]]", 3, 0, 0},                 // too short
      {"[[0,-3,2],[0,\"4\"]]", 0, 2, 0},     // negative, not a number
      {"[[0,1.5,2],{\"a\":1}]", 0, 2, 0},  // no whole number, a kind that is no list
      {"{\"a\":1}", 0, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.stored);
    // The text is written while the world is stopped, so the next start is what reads it.
    world.Stop();
    world.prefs.SetString("element_purchases", k.stored);
    eng::LogCapture log;
    world.Start();
    EXPECT_EQ(shop().GetElementPurchaseCount(ElementId(ElementType::Inanimate, 1)), k.inanimate1);
    EXPECT_EQ(shop().GetElementPurchaseCount(ElementId(ElementType::Inanimate, 2)), k.inanimate2);
    EXPECT_EQ(shop().GetElementPurchaseCount(ElementId(ElementType::Life, 1)), k.life1);
    // A list that is merely too short gives zeros silently, so "[[0,3]]" is left out. The other
    // damaged texts log one message per load, even with two bad entries as in the third case.
    const bool wrong = k.inanimate1 == 0 || k.life1 == 0;
    EXPECT_EQ(log.Count("\"element_purchases\""), wrong && std::string(k.stored) != "[[0,3]]" ? 1 : 0) << log.Text();
  }
}

}  // namespace
}  // namespace qm::testing

namespace qm::testing {
namespace {

// The shop with analytics on, written to analytics.jsonl in a data folder of its own.
class ShopAnalyticsTest : public ShopFixture {
 protected:
  // The hook has to be set before ShopFixture::SetUp, which brings the world up. It takes the
  // shipped configuration, switches analytics on and provides the result under the usual resource
  // path, so all other settings stay as shipped.
  void SetUp() override {
    world.beforeStart = [this](eng::Engine& e) {
      e.dataDir = dir.path().string();
      std::ifstream in(std::string(eng::DefaultAssetDir()) + "/configs/Quillmoor_IdleConfig.json");
      nlohmann::json config = nlohmann::json::parse(in);
      config["analyticsEnabled"] = true;
      e.data.Provide(GameConfig::RESOURCE_PATH, config);
    };
    ShopFixture::SetUp();
  }
  // The parameters of every "buy_element" the engine's provider wrote.
  std::vector<nlohmann::json> BuyEvents() {
    // The file holds one JSON object per line. Lines of other providers are passed over, and
    // value() with a default copes with lines that have no event.
    std::vector<nlohmann::json> out;
    std::ifstream in(dir.path() / AnalyticsFile::FILE_NAME);
    for (std::string line; std::getline(in, line);) {
      nlohmann::json j = nlohmann::json::parse(line);
      if (j["provider"] == "engine" && j.value("event", "") == "buy_element") out.push_back(j["params"]);
    }
    return out;
  }
  // An unknown element gives an empty key, so a test that compares keys should also check that
  // they are not empty.
  std::string Key(ElementType kind, int32_t index) {
    const ElementDataItem* item = world.catalogue().GetElementData(ElementId(kind, index));
    return item ? item->key : "";
  }
  qmtest::TempDir dir{"qm-shop-analytics"};
};

// Index 1 costs 150 Life crystals and Life 2 costs 100 × 2.8 = 280 Inanimate ones, so 1000 of each
// pays for both. The balances then drop to 0 to force the refusal.
TEST_F(ShopAnalyticsTest, EveryElementBoughtFromARowIsReportedAndARefusedOneIsNot) {
  Discover(6, 6);
  Balances(1000, 1000);
  Row("Element_Inanimate_1").Buy();
  Row("Element_Life_2").Buy();
  Balances(0, 0);
  Row("Element_Life_1").Buy();  // cannot be paid
  ASSERT_EQ(Queued(), 2u);
  // The whole list is compared, so a report of the refused tap would show up as a third entry.
  EXPECT_EQ(BuyEvents(), (std::vector<nlohmann::json>{
                             {{"i1", 1}, {"s1", "energy"}, {"s2", Key(ElementType::Inanimate, 1)}},
                             {{"i1", 2}, {"s1", "plant"}, {"s2", Key(ElementType::Life, 2)}},
                         }));
  EXPECT_FALSE(Key(ElementType::Life, 2).empty());
}

}  // namespace
}  // namespace qm::testing

namespace qm::testing {
namespace {

// Opens and closes the shop by time. Open leaves it half a second old, still inside the span in
// which the back button does nothing, and CloseAfterItsSecond waits that span out, closes, and
// lets the slide down finish.
class CrystalShopScreenTest : public ShopFixture {
 protected:
  void Open() {
    world.events().TriggerEvent(GameEvent_OPEN_CRYSTAL_SHOP);
    Seconds(0.5);
  }
  void CloseAfterItsSecond() {
    Seconds(1);
    ui().Close();
    Seconds(0.5);
  }
  float StripX() { return ui().contentRectTransform->anchoredPosition.x; }
  std::string Selected() { return ui().selectedButton ? ui().selectedButton->gameObject().name() : ""; }
  // Names the rows whose "New" sticker is showing; a row may have no sticker at all.
  std::vector<std::string> WithNewSticker() {
    std::vector<std::string> out;
    for (CrystalShopItem* row : ui().Rows())
      if (row->stickerNewElement && row->stickerNewElement->activeSelf()) out.push_back(row->gameObject().name());
    return out;
  }
};

// Three rules in order of precedence, one per opening. Life 7 comes after Discover(6, 6), so it is
// the newest discovery, and 7 − 3 = 4 is the row it opens.
TEST_F(CrystalShopScreenTest, OpeningScrollsToTheNewestRowAfterADiscoveryElseToTheAdvertRowElseWhereItWasLeft) {
  Discover(6, 6);
  world.catalogue().SetMaxUnlocked(ElementId(ElementType::Life, 7));  // Life 4 is the advert row now
  Open();
  // The newest buyable row of the discovered kind, marked "New", in the middle of the view.
  EXPECT_EQ(Selected(), "Element_Life_4");
  EXPECT_EQ(WithNewSticker(), std::vector<std::string>{"Element_Life_4"});
  EXPECT_FLOAT_EQ(StripX(), ui().ScrollTargetFor(*ui().selectedButton));
  CloseAfterItsSecond();

  // No discovery since: the row after the first advert row.
  Open();
  size_t advert = 0;
  // The element check is needed because the bonus chest can be FOR_AD too. By index the first
  // advert element is Inanimate 3, from 6 − 3.
  while (advert < ui().Rows().size() && !(ui().Rows()[advert]->commodity->IsElement() &&
                                           ui().Rows()[advert]->mode == ShopElementMode::FOR_AD))
    ++advert;
  ASSERT_LT(advert + 1, ui().Rows().size());
  EXPECT_EQ(Selected(), ui().Rows()[advert + 1]->gameObject().name());
  EXPECT_FLOAT_EQ(StripX(), ui().ScrollTargetFor(*ui().selectedButton));
  CloseAfterItsSecond();

  // Without adverts the strip comes back where the player left it.
  world.config().adsEnabled = false;
  Open();
  ui().contentRectTransform->anchoredPosition.SetX(-300);
  CloseAfterItsSecond();
  Open();
  EXPECT_FLOAT_EQ(StripX(), -300);
  EXPECT_EQ(WithNewSticker(), std::vector<std::string>{"Element_Life_4"});  // until the next discovery
}

// The first click comes 0.5 seconds after opening and is ignored, the second at 1.1 seconds and is
// taken. IsOpened_DontWait falls with the click, IsOpened when the slide has ended.
TEST_F(CrystalShopScreenTest, TheBackButtonAnswersFromOneSecondAfterOpeningAndTheShopCountsOpenUntilItHasSlidDown) {
  Open();
  ui().backBtn->Click();
  EXPECT_TRUE(CrystalShopUI::IsOpened_DontWait);
  Seconds(0.6);
  ui().backBtn->Click();
  EXPECT_FALSE(CrystalShopUI::IsOpened_DontWait);
  EXPECT_TRUE(CrystalShopUI::IsOpened);  // still sliding down
  Seconds(0.4);
  EXPECT_FALSE(CrystalShopUI::IsOpened);
  EXPECT_FALSE(ui().backBtn->gameObject().activeSelf());
}

// OnRelease's argument tells whether the finger was let go on the button. Both ways settle the row
// and log "up:" with its name, but just a release on the button counts as a click.
TEST_F(CrystalShopScreenTest, APressedRowLiftsWhileHeldSettlesWhenLetGoAndLogsItsRelease) {
  Open();
  Seconds(1);
  ASSERT_FALSE(ui().Rows().empty());
  CrystalShopItem& row = *ui().Rows().front();
  auto* press = dynamic_cast<ElementsShopButtonOnTouch*>(row.button);
  ASSERT_NE(press, nullptr) << "every row is pressed through its lifting button";
  eng::GameObject& look = press->gameObject();
  int clicks = 0;
  press->AddListener([&clicks] { ++clicks; });

  eng::LogCapture log;
  press->OnPress();
  // The lift is animated, so the scale is read after a short wait, and with a tolerance.
  Seconds(0.2);
  EXPECT_NEAR(look.transform.localScale.x, ElementsShopButtonOnTouch::LIFT_SCALE, 1e-3);
  EXPECT_FALSE(log.Contains("up:"));

  press->OnRelease(false);  // let go outside: it settles without buying
  Seconds(0.2);
  EXPECT_NEAR(look.transform.localScale.x, 1, 1e-3);
  EXPECT_EQ(log.Count("up:" + row.gameObject().name()), 1);
  EXPECT_EQ(clicks, 0);

  press->OnPress();
  press->OnRelease(true);
  Seconds(0.2);
  // The capture has run since the first press, so this is the total of both releases.
  EXPECT_EQ(log.Count("up:" + row.gameObject().name()), 2);
  EXPECT_EQ(clicks, 1);
  EXPECT_NEAR(look.transform.localScale.x, 1, 1e-3);
}

}  // namespace
}  // namespace qm::testing

namespace qm::testing {
namespace {

// Lines of other lengths than the shipped ones.
class CrystalShopLinesTest : public ShopFixture {
 protected:
  // Replaces both element lines before the world starts, since the rows are built from them. With
  // 10 and 12 entries the highest indices are 9 and 11, as the lines count from 0.
  void SetUp() override {
    world.beforeStart = [](eng::Engine& e) {
      auto line = [](const char* type, int count) {
        nlohmann::json elements = nlohmann::json::array();
        for (int i = 0; i < count; ++i)
          elements.push_back({{"key", std::string(type) + std::to_string(i)}, {"spriteDef", "emoji:1f9a0"}});
        return nlohmann::json{{"type", type}, {"elements", elements}};
      };
      e.data.Provide("elements/Inanimate", line("Inanimate", 10));
      e.data.Provide("elements/Life", line("Life", 12));
    };
    ShopFixture::SetUp();
  }
};

// Index 0 is not sold, so Inanimate gives 1 to 9 and Life 1 to 11, and from 10 on Life stands
// alone. This test does not open the shop, so the bonus chest comes before the multiplier; the
// opened strip has them the other way round.
TEST_F(CrystalShopLinesTest, RowsInterleaveBothLinesByIndexFromOneUntilTheLongerLineEnds) {
  std::vector<std::string> expected{"BonusChest", "MultiplierBoost"};
  for (int a = 1; a <= 11; ++a) {
    if (a <= 9) expected.push_back("Element_Inanimate_" + std::to_string(a));
    expected.push_back("Element_Life_" + std::to_string(a));
  }
  expected.push_back("ComingSoon");
  EXPECT_EQ(RowNames(), expected);
}

}  // namespace
}  // namespace qm::testing

namespace qm::testing {
namespace {

// The strip's rows (about 75 of some fifteen objects each) are announced once the
// save is loaded but made only when first needed; whichever way comes first,
// they are whole at once and the open shop looks as when they were made at load.
TEST(CrystalShopLazyRows, RowsAreMadeWhenFirstNeededAndLookTheSameWhicheverWayComesFirst) {
  struct World {
    GameWorld world;
    CrystalShopUI& ui() { return *world.engine().scenes.FindObjectOfType<CrystalShopUI>(true); }
    // Both tutorial marks are set before the start, and the discoveries and the balance after it.
    // Each world goes through the same steps, so their descriptions can be compared as text.
    void Start() {
      world.prefs.SetInt("tutorial_complete", 1);
      world.prefs.SetInt("tutorial05", 1);
      world.Start();
      world.Frames(2);
      world.catalogue().LoadMaxUnlocked(ElementType::Inanimate, 6);
      world.catalogue().LoadMaxUnlocked(ElementType::Life, 7);
      world.registry().ResourceManager()->SetResourceValue(ElementType::Inanimate, 5e6);
      world.events().TriggerEvent(GameEvent_NEW_ELEMENT_UNLOCKED);
    }
    std::string OpenAndDescribe() {
      world.events().TriggerEvent(GameEvent_OPEN_CRYSTAL_SHOP);
      world.Frames(60);
      EXPECT_TRUE(CrystalShopUI::IsOpened);
      return DescribeTree(ui().contentRectTransform->gameObject());
    }
  };
  // As when the rows were made at load.
  World eager;
  eager.Start();
  eager.ui().EnsureRows();
  // Read from the world whose rows exist already, as the number the world without rows has to
  // reach by itself.
  const int32_t forAd = eager.world.registry().CrystalShop()->NumOfElementsAvailableForAd();
  const std::string expected = eager.OpenAndDescribe();
  // Guards the comparison: two nearly empty strips would also look the same.
  ASSERT_GT(eager.ui().buttons.size(), 40u);

  const struct {
    const char* way;
    std::function<void(World&)> comeIn;
  } ways[] = {
      {"the shop opening", [](World&) {}},
      {"the shop counting its advert rows",
       [forAd](World& w) { EXPECT_EQ(w.world.registry().CrystalShop()->NumOfElementsAvailableForAd(), forAd); }},
      {"the tutorial asking for a row it can point at", [](World& w) { EXPECT_NE(w.ui().GetAvailableItem(), nullptr); }},
      {"a path lookup (the driver's click and locate)",
       [](World& w) { EXPECT_EQ(w.world.engine().scenes.Current()->FindBySuffix("Element_Life_3/button").size(), 1u); }},
      {"a type lookup", [](World& w) { EXPECT_NE(w.world.engine().scenes.FindObjectOfType<CrystalShopItem>(true), nullptr); }},
  };
  for (const auto& c : ways) {
    // The capture starts before the world does, so the announcement made at load is part of the
    // count below.
    eng::LogCapture log;
    // A fresh world for each way, because the rows are made once and a used world could no longer
    // show what triggers it.
    World lazy;
    lazy.Start();
    EXPECT_FALSE(lazy.ui().RowsMade()) << c.way << ": no rows at start";
    EXPECT_TRUE(lazy.ui().buttons.empty()) << c.way;
    c.comeIn(lazy);
    // Whole at once: every row's commodity is set up before the next frame.
    for (CrystalShopItem* row : lazy.ui().Rows()) EXPECT_TRUE(row->isInited) << c.way << " " << row->gameObject().name();
    EXPECT_EQ(lazy.OpenAndDescribe(), expected) << c.way;
    // The rows were announced once, at load (the shop button's badge checks then), not again when made.
    EXPECT_EQ(log.Count("CheckAvailability"), 1) << c.way;
  }
}

}  // namespace
}  // namespace qm::testing
