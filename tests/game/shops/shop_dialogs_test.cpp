#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Widgets.h"
#include "game/economy/MyRandom.h"
#include "game/field/Cell.h"
#include "game/field/Element.h"
#include "game/field/FieldDrawer.h"
#include "game/shops/MessageBoxBuyTile.h"
#include "game/shops/MessageBoxDestroyElement.h"
#include "game/shops/MessageBoxNewElement.h"
#include "game/shops/MessageBoxPopUpBuyElement.h"
#include "game/ui/WindowsManager.h"
#include "tests/game/shops/shop_world.h"

namespace qm::testing {
namespace {

class ShopDialogsTest : public ShopFixture {
 protected:
  WindowsManager& wm() { return *world.registry().WindowsManager(); }
  template <class T>
  T& Dialog() {
    return *wm().Find<T>();
  }
  MessageBoxBuyTile& OpenBuyTile(DialogParams params) {
    wm().Show<MessageBoxBuyTile>(std::move(params));
    world.Frames(2);
    auto& dlg = Dialog<MessageBoxBuyTile>();
    EXPECT_TRUE(dlg.IsOpened());
    return dlg;
  }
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
  Balances(0, 0);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    world.config().adsEnabled = k.adsEnabled;
    shop().hooks.cheatsOn = [on = k.cheats] { return on; };
    DialogParams params{{"start", std::string("player")}};
    if (k.mode) params["mode"] = std::string(k.mode);
    auto& dlg = OpenBuyTile(params);
    EXPECT_EQ(dlg.buttonAd->gameObject().activeSelf(), k.video);
    EXPECT_EQ(dlg.buttonOk->gameObject().activeSelf(), !k.video);
    EXPECT_EQ(dlg.buttonOk->interactable, k.buyClickable);
    CloseAll();
  }
}

TEST_F(ShopDialogsTest, ABalanceChangeWhileTheDialogIsOpenUnlocksTheBuyButtonAtOnce) {
  Balances(0, 0);
  auto& dlg = OpenBuyTile({{"start", std::string("player")}});
  ASSERT_FALSE(dlg.buttonOk->interactable);
  Balances(1000, 1000);
  EXPECT_TRUE(dlg.buttonOk->interactable);
  Balances(0, 0);
  EXPECT_FALSE(dlg.buttonOk->interactable);
}

TEST_F(ShopDialogsTest, ASecondOkDuringTheCloseAnimationBuysNoSecondTile) {
  Balances(1000, 1000);
  auto& dlg = OpenBuyTile({{"start", std::string("player")}});
  const int32_t cells = world.field().GetNumberOfCells();
  const double total = resources().GetResourceValue(ElementType::Inanimate) +
                       resources().GetResourceValue(ElementType::Life);
  dlg.buttonOk->Click();
  ASSERT_TRUE(dlg.IsClosing());
  dlg.buttonOk->Click();
  dlg.buttonOk->onClick.back()();
  Seconds(0.5);
  EXPECT_EQ(world.field().GetNumberOfCells(), cells + 1);
  EXPECT_EQ(resources().GetResourceValue(ElementType::Inanimate) + resources().GetResourceValue(ElementType::Life),
            total - 10);
}

TEST_F(ShopDialogsTest, AFullFieldOpensTheBuyTileDialogByItself) {
  world.FillField();
  world.game().AddStandartChest(BoxType::CHEST);
  world.Frames(2);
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
  EXPECT_NEAR(e->gameObject().Position().x, home.x, 1e-3);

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
  EXPECT_LT(repeats, 40);  // one in 32 on average

  // A discovery queues the dialog with the new element's name and picture.
  world.catalogue().lastMerge = ElementId(ElementType::Life, 3);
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
  pop.waitTime = pop.SHOW_TIMEOUT + 1;
  world.events().TriggerEvent(GameEvent_CRYSTAL_SHOP_OPENED);
  pop.CheckCanShow();
  world.Frames(2);
  EXPECT_FALSE(pop.IsOpened());

  pop.canShow = true;  // a run that never opened the shop
  pop.CheckCanShow();
  world.Frames(2);
  ASSERT_TRUE(pop.IsOpened());
  EXPECT_EQ(pop.elementId.index, 3);
  const double before = resources().GetResourceValue(OtherElementType(pop.elementId.type));
  pop.btnBuy->Click();
  EXPECT_LT(resources().GetResourceValue(OtherElementType(pop.elementId.type)), before);
  EXPECT_EQ(shop().GetElementPurchaseCount(pop.elementId), 1);
}

}  // namespace
}  // namespace qm::testing
