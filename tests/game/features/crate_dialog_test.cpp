// The crate dialog on the whole main scene: a tapped bonus or gold chest draws
// its element on the gacha, the result is saved the moment it is drawn, every
// watched video evolves it one step (saved at once) up to the shop's highest
// element, the dialog cannot be closed during the draw, and a free gold chest
// never offers evolution.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "engine/ui/Button.h"
#include "engine/ui/Widgets.h"
#include "game/features/GachaControl.h"
#include "game/features/MessageBoxBonusCrateNewUI.h"
#include "game/services/FakeAdProvider.h"
#include "game/ui/CloseButtonActivator.h"
#include "game/ui/WindowsManager.h"
#include "tests/game/persistence/game_world.h"

namespace qm {
namespace {

// The shop sells up to index 7, so a chest of index 1 draws among 1..6 and always
// leaves room for at least one evolution.
constexpr int32_t kUnlocked = 10;
constexpr int32_t kTop = kUnlocked - 3;

class CrateDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { Begin(); }
  void Begin() {
    world.Start();
    world.Frames(2);
    world.catalogue().LoadMaxUnlocked(ElementType::Inanimate, kUnlocked);
    world.Frames(40);  // the first adverts load
  }
  // A chest on cell (1, 1), tapped.
  Element& TapChest(BoxType box, int32_t index) {
    Cell* cell = world.field().GetCell(1, 1);
    EXPECT_NE(cell, nullptr);
    Element* e = cell->element;
    if (!e) {
      e = world.game().GetElementObject();
      cell->element = e;
    }
    e->Setup(ElementId(ElementType::Inanimate, index), box);
    world.save().SaveElements();
    world.game().SelectedElement = e;
    e->Action();
    world.Frames(2);
    return *e;
  }
  MessageBoxBonusCrateNewUI& dlg() { return *world.registry().WindowsManager()->Find<MessageBoxBonusCrateNewUI>(); }
  GachaControl& gacha() { return *dlg().gachaControl; }
  WindowsManager& windows() { return *world.registry().WindowsManager(); }
  FakeAdProvider& ads() { return *dynamic_cast<FakeAdProvider*>(world.registry().AdProvider()); }
  void Seconds(double s) { world.Frames(int(s * 60 + 0.5)); }
  // Runs until the draw has been handed over (at most 10 s).
  void UntilHandedOver() {
    for (int i = 0; i < 600 && dlg().Drawing(); ++i) world.Frames(1);
    ASSERT_FALSE(dlg().Drawing());
    Seconds(0.6);  // the hand-over's own animation
  }
  // What the store holds on cell (1, 1): {index, box}, or {-1, -1}.
  std::pair<int, int> Saved() {
    auto list = nlohmann::json::parse(world.prefs.GetString(SaveLoad::ELEMENTS_SAVE_KEY_V2, "[]"));
    for (const auto& e : list)
      if (e["x"] == 1 && e["y"] == 1) return {e["id"]["index"].get<int>(), e["box"].get<int>()};
    return {-1, -1};
  }
  Element* OnCell() { return world.field().GetCell(1, 1)->element; }
  bool Shown(eng::Button* b) { return b && b->gameObject().activeInHierarchy(); }
  // Watches one video through to its end.
  void WatchVideo() {
    ASSERT_TRUE(Shown(dlg().btnWatchVideo));
    dlg().btnWatchVideo->Click();
    Seconds(ads().videoSeconds + 1.5);
  }

  testing::GameWorld world;
};

TEST_F(CrateDialogTest, ABonusChestDrawsOneOfItsCandidatesAndSavesItAtOnce) {
  Element& e = TapChest(BoxType::BONUS_CHEST, 4);  // four candidates: 4..7
  ASSERT_EQ(windows().TopWindowName(), "MessageBoxBonusCrateNewUI");
  EXPECT_TRUE(dlg().Drawing());
  std::set<int32_t> shown;
  for (GachaPrize* p : gacha().prizes) shown.insert(dynamic_cast<GachaPrizeElement*>(p)->elementId.index);
  EXPECT_EQ(shown, (std::set<int32_t>{4, 5, 6, 7}));
  Seconds(0.3);  // the draw starts 0.2 s after the dialog opened
  GachaPrizeElement* prize = gacha().GetPrizeElement();
  ASSERT_NE(prize, nullptr);
  // Decided and saved before the light has even settled: a kill now cannot re-roll it.
  EXPECT_EQ(e.Box(), BoxType::NONE);
  EXPECT_EQ(e.Index(), prize->elementId.index);
  EXPECT_EQ(Saved(), std::make_pair(int(prize->elementId.index), 0));
  // The light never lights one slot twice in a row, and settles on the prize.
  int lit = -1, moves = 0;
  while (gacha().animateGacha > 0) {
    world.Frames(1);
    if (gacha().lastSelected != lit && gacha().animateGacha > 0) {
      EXPECT_NE(gacha().lastSelected, lit);
      lit = gacha().lastSelected;
      ++moves;
    }
  }
  EXPECT_EQ(moves, gacha().ANIMATE_COUNT - 1);
  world.Frames(1);
  EXPECT_EQ(gacha().lastSelected, gacha().indexPrize);
  EXPECT_TRUE(gacha().Flashing());
}

TEST_F(CrateDialogTest, NoCloseDuringTheDrawNotEvenTheBackKey) {
  TapChest(BoxType::GOLD_CHEST, 1);
  EXPECT_FALSE(dlg().btnClose->gameObject().activeSelf());
  for (double at : {0.1, 1.0, 3.5}) {  // before the draw, while the light runs, while it flashes
    SCOPED_TRACE(at);
    Seconds(at - (at > 1 ? 1.0 : at > 0.1 ? 0.1 : 0));
    windows().CloseTop();  // what the back key does
    dlg().Close(false);
    world.Frames(1);
    EXPECT_TRUE(dlg().IsOpened());
    EXPECT_FALSE(dlg().IsClosing());
  }
  const int32_t drawn = gacha().GetPrizeElement()->elementId.index;
  UntilHandedOver();
  // Handed over: the element on the chest's cell is the one the draw gave, and the close button is back.
  EXPECT_EQ(OnCell()->Index(), drawn);
  EXPECT_TRUE(dlg().btnClose->gameObject().activeSelf());
  windows().CloseTop();
  Seconds(1);
  EXPECT_FALSE(dlg().IsOpened());
  EXPECT_EQ(OnCell()->Box(), BoxType::NONE);
}

TEST_F(CrateDialogTest, EachVideoEvolvesOneStepSavedAtOnceUpToTheShopsTop) {
  TapChest(BoxType::BONUS_CHEST, 1);
  UntilHandedOver();
  ASSERT_TRUE(dlg().Offering());
  int32_t index = OnCell()->Index();
  ASSERT_LT(index, kTop);
  EXPECT_FALSE(Shown(dlg().btnOk));
  while (index < kTop) {
    SCOPED_TRACE(index);
    WatchVideo();
    EXPECT_EQ(OnCell()->Index(), index + 1);
    EXPECT_EQ(Saved(), std::make_pair(index + 1, 0)) << "the step is not saved";
    ++index;
  }
  // At the top only "take" remains; a further press evolves nothing.
  EXPECT_FALSE(Shown(dlg().btnWatchVideo));
  ASSERT_TRUE(Shown(dlg().btnOk));
  dlg().OnClickWatchVideo();
  Seconds(ads().videoSeconds + 1);
  EXPECT_EQ(OnCell()->Index(), kTop);
  dlg().btnOk->Click();
  Seconds(1.5);
  EXPECT_FALSE(dlg().IsOpened());
  EXPECT_EQ(OnCell()->Index(), kTop);
  EXPECT_EQ(OnCell()->Box(), BoxType::NONE);
}

TEST_F(CrateDialogTest, AKillAfterAStepOrDuringTheFlashKeepsWhatWasWon) {
  enum Point { Flash, AfterStep };
  for (Point point : {Flash, AfterStep}) {
    SCOPED_TRACE(int(point));
    TapChest(BoxType::BONUS_CHEST, 1);
    int32_t expected = -1;
    if (point == Flash) {
      while (!gacha().Flashing()) world.Frames(1);
      expected = gacha().GetPrizeElement()->elementId.index;
    } else {
      UntilHandedOver();
      WatchVideo();
      expected = OnCell()->Index();
    }
    world.Stop();  // killed: no quitting work
    world.Start();
    world.Frames(3);
    ASSERT_NE(OnCell(), nullptr);
    EXPECT_EQ(OnCell()->Index(), expected);
    EXPECT_EQ(OnCell()->Box(), BoxType::NONE) << "the chest came back: the draw could be rolled again";
    EXPECT_FALSE(dlg().IsOpened());
    world.catalogue().LoadMaxUnlocked(ElementType::Inanimate, kUnlocked);
    world.Frames(40);
  }
}

TEST_F(CrateDialogTest, AFreeGoldChestGoesStraightToTheField) {
  TapChest(BoxType::GOLD_CHEST_FREE, kTop + 1);
  ASSERT_TRUE(dlg().IsOpened());
  UntilHandedOver();
  Seconds(1);
  EXPECT_FALSE(dlg().IsOpened());
  EXPECT_FALSE(dlg().Offering());
  EXPECT_GE(OnCell()->Index(), kTop + 1);
  EXPECT_LE(OnCell()->Index(), kTop + 3);
  EXPECT_EQ(OnCell()->Box(), BoxType::NONE);
}

TEST_F(CrateDialogTest, WithoutAVideoTheElementCanStillBeTaken) {
  for (FakeAdProvider::Mode mode : {FakeAdProvider::Mode::None, FakeAdProvider::Mode::Fail}) {
    SCOPED_TRACE(int(mode));
    TapChest(BoxType::BONUS_CHEST, 1);
    UntilHandedOver();
    const int32_t index = OnCell()->Index();
    ads().SetMode(mode);
    world.Frames(2);
    dlg().btnWatchVideo->Click();
    Seconds(ads().videoSeconds + 1);
    EXPECT_EQ(OnCell()->Index(), index);
    ASSERT_TRUE(Shown(dlg().btnOk));
    dlg().btnOk->Click();
    Seconds(1.5);
    EXPECT_FALSE(dlg().IsOpened());
    EXPECT_EQ(OnCell()->Index(), index);
    ads().SetMode(FakeAdProvider::Mode::Ready);
    Seconds(1);
  }
}

}  // namespace
}  // namespace qm
