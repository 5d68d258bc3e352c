// The crate dialog in the real window (offscreen driver), portrait and
// landscape: the gacha's six cards inside the screen with the light on one of
// them, then the evolve offer with the element large in its rays. The pictures
// are written to "screenshots/" in the test's working folder for a look.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/core/ElementDataManager.h"
#include "game/core/GlobalDataManager.h"
#include "game/features/GachaControl.h"
#include "game/features/HowToGetResBubble.h"
#include "game/features/MessageBoxGacha.h"
#include "game/core/EventManager.h"
#include "game/shops/PrizeAndPurchaseResultDialog.h"
#include "game/economy/ExperienceManager.h"
#include "game/features/MessageBoxBonusCrateNewUI.h"
#include "game/features/SlotForBonusChest.h"
#include "game/persistence/SaveLoad.h"
#include "game/tutorial/TutorialIdleState.h"
#include "game/tutorial/TutorialManager.h"
#include "game/field/Element.h"
#include "game/field/FieldData.h"
#include "game/field/GameManager.h"
#include "game/ui/WindowsManager.h"
#include "tests/support/WindowGame.h"

namespace qm {
namespace {

using qmtest::Rgb;

class ChestsScreenTest : public ::testing::TestWithParam<std::pair<int, int>> {
 protected:
  void SetUp() override {
    auto [w, h] = GetParam();
    ASSERT_TRUE(game_.Start(w, h, 9));
    registry_ = game_.registry();
    ASSERT_NE(registry_, nullptr);
  }
  void Frames(int n) { game_.Frames(n); }
  std::string Orientation() const { return GetParam().first > GetParam().second ? "landscape" : "portrait"; }
  // Saves the window's picture as screenshots/chests_<name>_<orientation>.png for sampling.
  void Capture(const std::string& name) { ASSERT_TRUE(game_.Capture("chests_" + name + "_" + Orientation())); }
  Rgb At(float x, float y) const { return game_.At(int(x), int(y)); }
  eng::Rect RectOf(eng::GameObject& o) { return o.GetComponent<eng::RectTransform>()->ScreenRect(); }
  void ExpectInside(eng::GameObject& o) {
    eng::Rect r = RectOf(o);
    auto [w, h] = GetParam();
    EXPECT_GE(r.x, -0.5f) << o.name();
    EXPECT_GE(r.y, -0.5f) << o.name();
    EXPECT_LE(r.x + r.w, w + 0.5f) << o.name();
    EXPECT_LE(r.y + r.h, h + 0.5f) << o.name();
  }
  MessageBoxBonusCrateNewUI& Dialog() { return *registry_->WindowsManager()->Find<MessageBoxBonusCrateNewUI>(); }
  void OpenChest() {
    registry_->ElementDataManager()->LoadMaxUnlocked(ElementType::Life, 10);
    Cell* cell = registry_->FieldData()->GetCell(1, 1);
    Element* e = registry_->GameManager()->GetElementObject();
    ASSERT_NE(e, nullptr);
    cell->element = e;
    e->Setup(ElementId(ElementType::Life, 1), BoxType::BONUS_CHEST);
    registry_->GameManager()->SelectedElement = e;
    e->Action();
    Frames(2);
    ASSERT_TRUE(Dialog().IsOpened());
  }

  qmtest::WindowGame game_;
  GlobalDataManager* registry_ = nullptr;
};

bool Golden(Rgb c) { return c.r > 200 && c.g > 150 && c.b < 140; }

TEST_P(ChestsScreenTest, TheDrawLightsACardAndTheOfferShowsTheElementLarge) {
  Frames(20);
  OpenChest();
  GachaControl& gacha = *Dialog().gachaControl;
  // While the light runs: every card inside the screen, the lit one framed in gold.
  while (gacha.animateGacha > 4) Frames(1);
  Frames(20);
  Capture("draw");
  for (GachaPrize* p : gacha.prizes) ExpectInside(p->gameObject());
  ASSERT_GE(gacha.lastSelected, 0);
  eng::Rect lit = RectOf(gacha.prizes[size_t(gacha.lastSelected)]->selectFrame->gameObject());
  // Somewhere across the frame's top band the light shows gold.
  bool gold = false;
  for (float f = 0; f < 0.12f && !gold; f += 0.005f) gold = Golden(At(lit.x + lit.w * 0.5f, lit.y + lit.h * f));
  EXPECT_TRUE(gold) << "no gold on the lit card's frame at " << lit.x << "," << lit.y << " " << lit.w << "x" << lit.h;
  // The offer: the element now and the next one, both inside, with their buttons.
  for (int i = 0; i < 900 && !Dialog().Offering(); ++i) Frames(1);
  ASSERT_TRUE(Dialog().Offering());
  Frames(60);
  Capture("offer");
  for (eng::GameObject* o : {Dialog().elementPrefabNew, Dialog().elementPrefabBonus,
                             &Dialog().btnWatchVideo->gameObject()})
    ExpectInside(*o);
  // The preview's picture stands on its light plate (not the cream of the panel).
  eng::Rect card = RectOf(*Dialog().elementPrefabBonus);
  Rgb plate = At(card.x + card.w * 0.5f, card.y + card.h * 0.12f);
  EXPECT_GT(plate.r + plate.g, 380) << plate.r << "," << plate.g << "," << plate.b;
  // A step flashes the preview.
  Dialog().btnWatchVideo->Click();
  Frames(int(60 * 5.4));
  Capture("step");
  // Taken: the element's picture flies to its cell over the closing dialog, then the
  // element shows there.
  Frames(60);
  Dialog().OnClickClose();
  Frames(40);
  Capture("take");
  ASSERT_NE(Dialog().flyingElement, nullptr);
  EXPECT_TRUE(Dialog().flyingElement->gameObject().activeInHierarchy());
  ExpectInside(Dialog().flyingElement->gameObject());
  Frames(60);
  EXPECT_FALSE(Dialog().flyingElement->gameObject().activeInHierarchy());
  EXPECT_FALSE(Dialog().IsOpened());
}

TEST_P(ChestsScreenTest, TheSlotShowsItsBonusChestAboveTheFooter) {
  Frames(2);
  registry_->TutorialManager()->ChangeState<TutorialIdleState>();  // past the first tutorial
  registry_->ExperienceManager()->data.level = 2;
  game_.prefs().SetInt(SaveLoad::COIN_SHOP_BONUS_CHEST_PURCHASES, 1);
  auto* slot = game_.engine().scenes.FindObjectOfType<SlotForBonusChest>(true);
  ASSERT_NE(slot, nullptr);
  slot->collectorWait = [] { return 100.0; };  // no rewarded chest in the way
  Frames(40);                                   // an advert has loaded
  slot->bonusChestTime = 0.1f;                  // the first offer, without the 15 s wait
  for (int i = 0; i < 120 && slot->currentSlotState != SlotForBonusChest::STATE::BONUS_CHEST; ++i) Frames(1);
  ASSERT_EQ(slot->currentSlotState, SlotForBonusChest::STATE::BONUS_CHEST);
  Frames(150);  // popped in, a quarter of its time gone
  Capture("slot");
  ExpectInside(slot->chest->gameObject());
  // The chest is drawn where the slot is: warm wood, not the sea behind it.
  eng::Rect r = RectOf(slot->chest->gameObject());
  bool wood = false;
  for (float f = 0.3f; f < 0.8f && !wood; f += 0.05f) {
    Rgb c = At(r.x + r.w * 0.5f, r.y + r.h * f);
    wood = c.r > c.b + 40;
  }
  EXPECT_TRUE(wood) << "no chest at " << r.x << "," << r.y;
}

TEST_P(ChestsScreenTest, TheGachaDialogShowsItsSixPrizesThenTheWonOne) {
  Frames(2);
  registry_->TutorialManager()->ChangeState<TutorialIdleState>();
  registry_->ElementDataManager()->LoadMaxUnlocked(ElementType::Life, 6);
  registry_->ElementDataManager()->LoadMaxUnlocked(ElementType::Inanimate, 6);
  registry_->EventManager()->TriggerEvent(GameEvent_SHOW_GACHA_ADS_MODE);
  Frames(40);
  auto* dlg = registry_->WindowsManager()->Find<MessageBoxGacha>();
  ASSERT_NE(dlg, nullptr);
  ASSERT_TRUE(dlg->IsOpened());
  GachaControl& gacha = *dlg->gachaControl;
  Capture("gacha");
  for (GachaPrize* p : gacha.prizes) ExpectInside(p->gameObject());
  ExpectInside(gacha.selectBtn->gameObject());
  // The draw button is the game's green.
  eng::Rect b = RectOf(gacha.selectBtn->gameObject());
  Rgb face = At(b.x + b.w * 0.08f, b.y + b.h * 0.45f);  // beside the label
  EXPECT_GT(face.g, face.r + 40) << face.r << "," << face.g << "," << face.b << " at " << b.x << "," << b.y << " "
                                 << b.w << "x" << b.h;
  gacha.selectBtn->Click();
  for (int i = 0; i < 900 && !gacha.resultDialog->Showing(); ++i) Frames(1);
  ASSERT_TRUE(gacha.resultDialog->Showing());
  Frames(30);
  Capture("gacha_result");
  ExpectInside(gacha.resultDialog->btnOk->gameObject());
  gacha.resultDialog->btnOk->Click();
  Frames(40);
  EXPECT_FALSE(dlg->IsOpened());
}

TEST_P(ChestsScreenTest, TheHintBubbleHangsUnderTheMissingCrystalsCounter) {
  Frames(2);
  registry_->TutorialManager()->ChangeState<TutorialIdleState>();
  auto* bubble = game_.engine().scenes.FindObjectOfType<HowToGetResBubble>(true);
  ASSERT_NE(bubble, nullptr);
  registry_->EventManager()->TriggerEvent(GameEvent_SHOW_RES_BUBBLE_INANIMATE);
  Frames(30);
  Capture("bubble");
  ExpectInside(*bubble->root);
  eng::Rect counter = bubble->inanimateIconPos->ScreenRect();
  eng::Rect arrow = bubble->arrow->ScreenRect();
  EXPECT_NEAR(arrow.x + arrow.w * 0.5f, counter.x + counter.w * 0.5f, 3);
  // The bubble's cream face shows under the arrow.
  eng::Rect root = RectOf(*bubble->root);
  Rgb cream = At(root.x + root.w * 0.5f, root.y + root.h * 0.2f);
  EXPECT_GT(cream.r + cream.g, 440) << cream.r << "," << cream.g << "," << cream.b;
}

INSTANTIATE_TEST_SUITE_P(Orientations, ChestsScreenTest,
                         ::testing::Values(std::pair{720, 1280}, std::pair{1280, 720}),
                         [](const auto& info) { return info.param.first > info.param.second ? "Landscape" : "Portrait"; });

}  // namespace
}  // namespace qm
