/*
 * Drives the shop's message boxes inside a running scene. A test sets balances, config or an
 * event, lets two frames pass so that the window manager can bring the dialog up, then clicks its
 * buttons and checks cells, balances and purchase counts. Closing takes time as well, so time is
 * played before a closed state or its result is read. The second half repeats this in a scene with
 * another skin, where the dialog is reached by tapping a pay cell on the field.
 */
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Widgets.h"
#include "game/core/Scenes.h"
#include "game/core/SkinController.h"
#include "game/economy/MyRandom.h"
#include "game/field/Cell.h"
#include "game/field/Element.h"
#include "game/field/FieldDrawer.h"
#include "game/shops/MessageBoxBuyTile.h"
#include "game/shops/MessageBoxDestroyElement.h"
#include "game/shops/MessageBoxNewElement.h"
#include "game/shops/MessageBoxPopUpBuyElement.h"
#include "game/shops/TileOffers.h"
#include "game/ui/WindowsManager.h"
#include "tests/game/shops/shop_world.h"

namespace qm::testing {
namespace {

class ShopDialogsTest : public ShopFixture {
 protected:
  WindowsManager& wm() { return *world.registry().WindowsManager(); }
  // Dereferences what Find gives, so the dialog must exist in the scene, but it need not be open:
  // the element offer's test fetches it while it is still closed.
  template <class T>
  T& Dialog() {
    return *wm().Find<T>();
  }
  // The check inside is EXPECT because gtest's ASSERT macros need a function returning void. A
  // dialog that fails to open is therefore reported and the test runs on.
  MessageBoxBuyTile& OpenBuyTile(DialogParams params) {
    wm().Show<MessageBoxBuyTile>(std::move(params));
    world.Frames(2);
    auto& dlg = Dialog<MessageBoxBuyTile>();
    EXPECT_TRUE(dlg.IsOpened());
    return dlg;
  }
  // Closes one window per round and plays half a second for its closing, until the manager shows
  // none.
  void CloseAll() {
    while (wm().IsShowWindow()) {
      wm().CloseTop();
      Seconds(0.5);
    }
  }
};

TEST_F(ShopDialogsTest, TheBuyTileDialogOffersCrystalsOrAVideoAsTheGameAndItsOpenerSay) {
  struct Case {
    const char* name;
    bool adsEnabled, cheats;
    const char* mode;  // nullptr: none given
    bool video, buyClickable;
  } cases[] = {
      {"plain, too poor", true, false, nullptr, false, false},
      {"the pay cell asks for a video", true, false, "ad", true, false},
      {"adverts off beat the pay cell", false, false, "ad", false, false},
      {"cheats: buy whatever the balance", true, true, nullptr, false, true},
      {"cheats and a video asked for", true, true, "ad", true, true},
  };
  // With nothing to spend, only the cheats can make the buy button clickable.
  Balances(0, 0);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // One world serves all the cases, so both switches are set anew in each round.
    world.config().adsEnabled = k.adsEnabled;
    // The flag is captured by value because the hook stays installed after the loop and its table
    // of cases are gone.
    shop().hooks.cheatsOn = [on = k.cheats] { return on; };
    DialogParams params{{"start", std::string("player")}};
    if (k.mode) params["mode"] = std::string(k.mode);
    auto& dlg = OpenBuyTile(params);
    EXPECT_EQ(dlg.buttonAd->gameObject().activeSelf(), k.video);
    EXPECT_EQ(dlg.buttonOk->gameObject().activeSelf(), !k.video);
    // Checked even where the button is hidden: with cheats and a video the buy button is inactive
    // yet still interactable.
    EXPECT_EQ(dlg.buttonOk->interactable, k.buyClickable);
    CloseAll();
  }
}

TEST_F(ShopDialogsTest, ABalanceChangeWhileTheDialogIsOpenUnlocksTheBuyButtonAtOnce) {
  Balances(0, 0);
  auto& dlg = OpenBuyTile({{"start", std::string("player")}});
  ASSERT_FALSE(dlg.buttonOk->interactable);
  Balances(1000, 1000);
  // No frame runs between the balance event and this check, so the dialog has to react within the
  // event itself.
  EXPECT_TRUE(dlg.buttonOk->interactable);
  Balances(0, 0);
  EXPECT_FALSE(dlg.buttonOk->interactable);
}

TEST_F(ShopDialogsTest, ASecondOkDuringTheCloseAnimationBuysNoSecondTile) {
  Balances(1000, 1000);
  auto& dlg = OpenBuyTile({{"start", std::string("player")}});
  const int32_t cells = world.field().GetNumberOfCells();
  // The two kinds are summed, so the check does not depend on which of them pays.
  const double total = resources().GetResourceValue(ElementType::Inanimate) +
                       resources().GetResourceValue(ElementType::Life);
  dlg.buttonOk->Click();
  ASSERT_TRUE(dlg.IsClosing());
  dlg.buttonOk->Click();
  // Calls the last registered handler directly, without going through the button's Click, so the
  // dialog itself has to refuse the second purchase.
  dlg.buttonOk->onClick.back()();
  Seconds(0.5);
  EXPECT_EQ(world.field().GetNumberOfCells(), cells + 1);
  // One tile costs 10 here: 2000 in all must end at 1990.
  EXPECT_EQ(resources().GetResourceValue(ElementType::Inanimate) + resources().GetResourceValue(ElementType::Life),
            total - 10);
}

TEST_F(ShopDialogsTest, AFullFieldOpensTheBuyTileDialogByItself) {
  world.FillField();
  world.game().AddStandartChest(BoxType::CHEST);
  world.Frames(2);
  // The whole queue is compared, so a second dialog beside this one would fail too.
  EXPECT_EQ(wm().QueueClassNames(), (std::vector<std::string>{"MessageBoxBuyTile"}));
}

TEST_F(ShopDialogsTest, ADroppedNewElementGoesBackOnCancelAndIsGoneAfterYes) {
  Cell* cell = world.field().GetCell(1, 0);
  Element* e = world.game().GetElementObject();
  e->Setup(ElementId(ElementType::Inanimate, 2), BoxType::NONE);
  cell->element = e;
  world.catalogue().LoadMaxUnlocked(ElementType::Inanimate, 3);
  world.game().SelectedElement = e;
  const eng::Vector3 home = world.registry().FieldDrawer()->CellWorldPosition(cell->position);
  e->gameObject().SetPosition({home.x - 9, home.y, home.z});  // dropped off the field
  world.events().TriggerEvent(GameEvent_ASK_TO_DESTROY_ELEMENT);
  world.Frames(2);
  auto& dlg = Dialog<MessageBoxDestroyElement>();
  ASSERT_TRUE(dlg.IsOpened());
  dlg.btnCancel->Click();
  Seconds(1);
  EXPECT_EQ(cell->element, e);
  // Only x was shifted by the drop, so x alone shows the return.
  EXPECT_NEAR(e->gameObject().Position().x, home.x, 1e-3);

  // The element is selected again before the second question, and the same dialog reference is
  // used, so the dialog object has to outlive its closing.
  world.game().SelectedElement = e;
  world.events().TriggerEvent(GameEvent_ASK_TO_DESTROY_ELEMENT);
  world.Frames(2);
  ASSERT_TRUE(dlg.IsOpened());
  dlg.btnYes->Click();
  Seconds(1);
  EXPECT_EQ(cell->element, nullptr);
}

TEST_F(ShopDialogsTest, DiscoveryTitlesRepeatOnlyWhenThereIsOneOrAfterFiveEqualDraws) {
  MyRandom::SetSeed(3);
  // With a single title the draw must return it even though it equals the last one; below, a last
  // title of 0 matches none, as titles count from 1.
  EXPECT_EQ(MessageBoxNewElement::DrawTitle(1, 1), 1);
  EXPECT_EQ(MessageBoxNewElement::DrawTitle(1, 0), 1);
  int repeats = 0, last = 0;
  for (int i = 0; i < 400; ++i) {
    int n = MessageBoxNewElement::DrawTitle(2, last);
    ASSERT_GE(n, 1);
    ASSERT_LE(n, 2);
    repeats += n == last;
    last = n;
  }
  // Five equal draws at one half each make 1/32, about 12 repeats in 400 rounds. Drawing once
  // without retrying would give about 200, far over the limit.
  EXPECT_LT(repeats, 40);  // one in 32 on average

  // A discovery queues the dialog with the new element's name and picture.
  world.catalogue().lastMerge = ElementId(ElementType::Life, 3);
  // The event carries no element, so lastMerge must be set before it.
  world.events().TriggerEvent(GameEvent_NEW_ELEMENT_UNLOCKED);
  world.Frames(2);
  auto& dlg = Dialog<MessageBoxNewElement>();
  ASSERT_TRUE(dlg.IsOpened());
  EXPECT_FALSE(dlg.elementName->key.empty());
  EXPECT_FALSE(dlg.elementIcon->sprite.empty());
}

TEST_F(ShopDialogsTest, TheElementOfferNeverShowsOnceTheShopWasOpened) {
  Discover(6, 6);
  Balances(1e6, 1e6);
  world.Frames(2);
  CloseAll();  // the discovery's own dialog
  auto& pop = Dialog<MessageBoxPopUpBuyElement>();
  // Puts the wait past its limit without playing the time, so that the opened shop is what holds
  // the offer back.
  pop.waitTime = pop.SHOW_TIMEOUT + 1;
  world.events().TriggerEvent(GameEvent_CRYSTAL_SHOP_OPENED);
  pop.CheckCanShow();
  world.Frames(2);
  EXPECT_FALSE(pop.IsOpened());

  // The wait and the balances are not set again: flipping this flag is what lets the same call
  // open the dialog.
  pop.canShow = true;  // a run that never opened the shop
  pop.CheckCanShow();
  world.Frames(2);
  ASSERT_TRUE(pop.IsOpened());
  EXPECT_EQ(pop.elementId.index, 3);
  // An element is paid for in the other kind, so that balance is the one to watch.
  const double before = resources().GetResourceValue(OtherElementType(pop.elementId.type));
  pop.btnBuy->Click();
  EXPECT_LT(resources().GetResourceValue(OtherElementType(pop.elementId.type)), before);
  EXPECT_EQ(shop().GetElementPurchaseCount(pop.elementId), 1);
}

}  // namespace
}  // namespace qm::testing

namespace qm::testing {
namespace {

// The alternative look, where the next tile to buy stands on the field itself.
class PayCellTest : public ShopFixture {
 protected:
  static constexpr const char* SCENE = "main_alternative_look";
  // The scene must be registered and named before the base SetUp, which starts the world. The skin
  // is set after BuildMainScene because the controller has to exist by then.
  void SetUp() override {
    world.beforeStart = [](eng::Engine& e) {
      e.scenes.Register(SCENE, [](eng::Scene& scene) {
        BuildMainScene(scene);
        scene.FindObjectOfType<SkinController>(true)->skin = SkinController::SKINS::TAPWRIGHT;
      });
    };
    world.sceneName = SCENE;
    ShopFixture::SetUp();
  }
  // Scans -1 to 11 on both axes and skips places without a cell. A pay cell beyond that range
  // would be missed, and nullptr means none was found.
  Cell* PayCellOnField() {
    for (int32_t y = -1; y < 12; ++y)
      for (int32_t x = -1; x < 12; ++x)
        if (Cell* c = world.field().GetCell(x, y); c && c->type == CellType::PayCell) return c;
    return nullptr;
  }
  // Goes through the marker's own OnClick, so the dialog opens with the parameters the pay cell
  // passes. A missing marker is reported instead of dereferenced.
  MessageBoxBuyTile& TapPayCell() {
    PayCell* marker = world.game().payCellInstance ? world.game().payCellInstance->GetComponent<PayCell>() : nullptr;
    EXPECT_NE(marker, nullptr);
    if (marker) marker->OnClick();
    world.Frames(2);
    auto& dlg = *world.registry().WindowsManager()->Find<MessageBoxBuyTile>();
    EXPECT_TRUE(dlg.IsOpened());
    return dlg;
  }
  double Crystals() {
    return resources().GetResourceValue(ElementType::Inanimate) + resources().GetResourceValue(ElementType::Life);
  }
};

TEST_F(PayCellTest, AFullFieldGrowsAPayCellThatAVideoBuysFreeAndTheNextOneTakesItsPlace) {
  world.FillField();
  Balances(0, 0);
  EXPECT_EQ(PayCellOnField(), nullptr);  // not affordable yet
  Balances(1000, 1000);
  Cell* pay = PayCellOnField();
  ASSERT_NE(pay, nullptr);
  EXPECT_EQ(world.prefs.GetInt(BuyTileAvailable::KEY, 0), 1);
  const eng::Vector3Int first = pay->position;
  // Counted with one pay cell standing, as is the later count, so the difference is the bought
  // tile whether or not pay cells are included.
  const int32_t cells = world.field().GetNumberOfCells();

  auto& dlg = TapPayCell();
  ASSERT_TRUE(dlg.buttonAd->gameObject().activeSelf());
  EXPECT_FALSE(dlg.buttonOk->gameObject().activeSelf());
  Seconds(1);  // an advert has loaded
  dlg.buttonAd->Click();
  // The length comes from a newly built provider, so this relies on the world's provider keeping
  // the default videoSeconds.
  Seconds(FakeAdProvider().videoSeconds + 1);
  EXPECT_FALSE(dlg.IsOpened());
  EXPECT_GE(Crystals(), 2000);  // a video's tile costs nothing (the field earns meanwhile)
  EXPECT_NE(world.field().GetCell(first)->type, CellType::PayCell);
  EXPECT_NE(world.field().GetCell(first)->type, CellType::Invisible);
  EXPECT_EQ(world.field().GetNumberOfCells(), cells + 1);
  // The next pay cell stands at the next place, with its marker; there is only one.
  Cell* next = PayCellOnField();
  ASSERT_NE(next, nullptr);
  EXPECT_NE(next->position, first);
  EXPECT_EQ(world.game().buyCell, next);
  EXPECT_EQ(world.field().GetNumberOfCellsOfType(CellType::PayCell), 1);
  // The balance changing again adds no second one.
  Balances(900, 900);
  EXPECT_EQ(world.field().GetNumberOfCellsOfType(CellType::PayCell), 1);
  // Back in the game, the pay cell is still there to tap.
  const eng::Vector3Int second = next->position;
  // The position was copied beforehand, since cells from before the restart must not be used after
  // it.
  world.Restart();
  world.Frames(2);
  ASSERT_NE(PayCellOnField(), nullptr);
  EXPECT_EQ(PayCellOnField()->position, second);
  EXPECT_EQ(world.field().GetNumberOfCellsOfType(CellType::PayCell), 1);
  EXPECT_EQ(world.field().GetNumberOfCells(), cells + 1);
  EXPECT_TRUE(TapPayCell().buttonAd->gameObject().activeSelf());
}

TEST_F(PayCellTest, WithoutAdvertsThePayCellIsBoughtForItsPrice) {
  world.config().adsEnabled = false;
  world.FillField();
  Balances(1000, 1000);
  ASSERT_NE(PayCellOnField(), nullptr);
  // Read before the purchase, because afterwards the call asks about the following cell.
  const CrystalPrice price = shop().GetNextCellPrice();
  const int32_t cells = world.field().GetNumberOfCells();
  auto& dlg = TapPayCell();
  EXPECT_FALSE(dlg.buttonAd->gameObject().activeSelf());
  ASSERT_TRUE(dlg.buttonOk->interactable);
  dlg.buttonOk->Click();
  Seconds(0.5);
  EXPECT_NEAR(Crystals(), 2000 - price.value, 1e-9);
  EXPECT_EQ(world.field().GetNumberOfCells(), cells + 1);
  EXPECT_EQ(world.field().GetNumberOfCellsOfType(CellType::PayCell), 1);
}

}  // namespace
}  // namespace qm::testing
