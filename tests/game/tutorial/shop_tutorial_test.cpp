// The shop tutorial on the whole main scene, with a stand-in for the element
// shop's screen (its rows and events): the conditions it starts at, the way from
// the shop button to a purchase, a shop closed early, and nothing to buy.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/ScriptDriver.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/core/TutorialKeys.h"
#include "game/features/ChestButton.h"
#include "game/tutorial/TutorialManager.h"
#include "game/ui/MainScreen.h"
#include "game/ui/MainScreenWidgets.h"
#include "game/ui/SimpleMessageBox.h"
#include "game/ui/WindowsManager.h"
#include "tests/game/persistence/game_world.h"

namespace qm {
namespace {

// A returning player with both kinds discovered up to `life` and `inanimate`.
struct ShopWorld {
  explicit ShopWorld(int inanimate = 4, int life = 4) {
    world.Start();
    world.Quit();  // saves the field: the next start is a returning player's
    world.prefs.SetString("max_unlocked", "[" + std::to_string(inanimate) + "," + std::to_string(life) + "]");
    world.Start();
    world.Frames(1);
    TutorialManager& t = tutorial();
    t.shopScreen.elementsCanPurchased = [this] { return canBuy; };
    t.shopScreen.scrollToAvailableItem = [this] { ++scrolls; };
    t.shopScreen.getAvailableItem = [this] { return buyable ? &row->gameObject() : nullptr; };
    row = &AddRect(screen().gameObject(), "Element_Life_1", Place::At({0, 0}, {0.5f, 0.5f}, {200, 300}, {160, 200}));
    world.events().StartListening(GameEvent_TUTORIAL_STEP, ListenerKey::Of(this, "steps"),
                                  MyEvent::WithParam([this](const EventParam& p) {
                                    if (auto* step = p.Get<int32_t>("tutorial_step")) steps.push_back(*step);
                                  }));
    world.events().StartListening(GameEvent_TUTORIAL_COMPLETED, ListenerKey::Of(this, "done"),
                                  MyEvent::Empty([this] { ++completed; }));
  }
  TutorialManager& tutorial() { return *world.registry().TutorialManager(); }
  MainScreen& screen() { return *world.engine().scenes.FindObjectOfType<MainScreen>(); }
  ChestButton& chest() { return *screen().chestButton; }
  std::string State() { return tutorial().StateName(); }
  void ResourcesChange() {
    world.events().TriggerEvent(GameEvent_RESOURCE_VALUE_CHANGED);
    world.Frames(1);
  }
  void Raise(GameEvent e) {
    world.events().TriggerEvent(e);
    world.Frames(1);
  }
  eng::Vector2 Centre(eng::GameObject& o) { return *TutorialManager::ScreenCentreOf(o.GetComponent<eng::RectTransform>()); }
  void ExpectHandOn(eng::GameObject& o, const char* what) {
    auto hand = tutorial().PointerScreenPosition();
    ASSERT_TRUE(hand.has_value()) << what;
    EXPECT_NEAR(hand->x, Centre(o).x, 1) << what;
    EXPECT_NEAR(hand->y, Centre(o).y, 1) << what;
  }

  testing::GameWorld world;
  bool canBuy = true, buyable = true;
  int scrolls = 0, completed = 0;
  std::vector<int> steps;
  eng::RectTransform* row = nullptr;
};

TEST(ShopTutorialTest, StartsOnlyWhenEveryConditionHolds) {
  struct Case {
    const char* name;
    int inanimate, life;
    std::function<void(ShopWorld&)> arrange;
    bool starts;
  };
  const Case cases[] = {
      {"all hold", 4, 4, [](ShopWorld&) {}, true},
      {"already started once", 4, 4, [](ShopWorld& w) { w.world.prefs.SetInt(TutorialKeys::SHOP_STARTED, 1); }, false},
      {"living things discovered only up to 3", 4, 3, [](ShopWorld&) {}, false},
      {"inanimate things discovered only up to 3", 3, 5, [](ShopWorld&) {}, false},
      {"no free cell", 4, 4, [](ShopWorld& w) { w.world.FillField(); }, false},
      {"nothing affordable", 4, 4, [](ShopWorld& w) { w.canBuy = false; }, false},
      {"a dialog open", 4, 4,
       [](ShopWorld& w) {
         w.world.registry().UISimpleMessageBox()->ShowDialog("hello");
         w.world.Frames(2);
         ASSERT_TRUE(w.world.registry().WindowsManager()->AnyDlgIsShow());
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShopWorld w(c.inanimate, c.life);
    ASSERT_EQ(w.State(), "TutorialIdleState");
    c.arrange(w);
    w.ResourcesChange();
    EXPECT_EQ(w.State(), c.starts ? "TutorialStep04" : "TutorialIdleState");
    EXPECT_EQ(w.chest().enabled(), !c.starts) << "the chest button stops only for the shop tutorial";
    if (c.starts) {
      EXPECT_EQ(w.world.prefs.GetInt(TutorialKeys::SHOP_STARTED, 0), 1);
    }
  }
}

TEST(ShopTutorialTest, LeadsFromTheShopButtonToAPurchaseAndEndsForGood) {
  ShopWorld w;
  w.ResourcesChange();
  ASSERT_EQ(w.State(), "TutorialStep04");
  w.ExpectHandOn(w.screen().shopButton->gameObject(), "the shop button");
  EXPECT_FALSE(w.screen().buyTileButton->gameObject().activeInHierarchy());
  EXPECT_FALSE(w.chest().enabled());
  // Another change while it runs starts nothing new.
  w.ResourcesChange();
  EXPECT_EQ(w.State(), "TutorialStep04");

  w.Raise(GameEvent_CRYSTAL_SHOP_OPENED);
  EXPECT_FALSE(w.tutorial().PointerScreenPosition().has_value()) << "no hand while the shop slides up";
  w.Raise(GameEvent_CRYSTAL_SHOP_OPENED_FINISH);
  w.world.Frames(1);
  ASSERT_EQ(w.State(), "TutorialStep05");
  EXPECT_EQ(w.scrolls, 1) << "the shop scrolls to the row first";
  w.ExpectHandOn(w.row->gameObject(), "the row to buy");
  // The list scrolls: the hand keeps to the row.
  w.row->anchoredPosition.x += 120;
  w.world.Frames(1);
  w.ExpectHandOn(w.row->gameObject(), "the row after the list moved");

  w.Raise(GameEvent_ELEMENT_PURCHASED);
  w.world.Frames(1);
  EXPECT_EQ(w.State(), "TutorialIdleState");
  EXPECT_EQ(w.world.prefs.GetInt(TutorialKeys::SHOP_COMPLETE, 0), 1);
  EXPECT_TRUE(w.tutorial().IsShopTutorialComplete());
  EXPECT_EQ(w.steps, (std::vector<int>{4, 5}));
  EXPECT_EQ(w.completed, 1);
  EXPECT_TRUE(w.chest().enabled());
  EXPECT_TRUE(w.screen().buyTileButton->gameObject().activeInHierarchy());
  EXPECT_FALSE(w.tutorial().PointerScreenPosition().has_value());
  // Closing the shop afterwards and later changes leave it ended.
  w.Raise(GameEvent_CRYSTAL_SHOP_CLOSED);
  w.ResourcesChange();
  EXPECT_EQ(w.State(), "TutorialIdleState");
  EXPECT_EQ(w.world.prefs.GetInt(TutorialKeys::SHOP_STARTED, 0), 1);
}

TEST(ShopTutorialTest, AShopClosedBeforeThePurchaseLetsItStartAgain) {
  ShopWorld w;
  w.ResourcesChange();
  w.Raise(GameEvent_CRYSTAL_SHOP_OPENED);
  w.Raise(GameEvent_CRYSTAL_SHOP_OPENED_FINISH);
  w.world.Frames(1);
  ASSERT_EQ(w.State(), "TutorialStep05");
  w.Raise(GameEvent_CRYSTAL_SHOP_CLOSED);
  w.world.Frames(1);
  EXPECT_EQ(w.State(), "TutorialIdleState");
  EXPECT_EQ(w.world.prefs.GetInt(TutorialKeys::SHOP_STARTED, -1), 0);
  EXPECT_EQ(w.world.prefs.GetInt(TutorialKeys::SHOP_COMPLETE, 0), 0);
  EXPECT_TRUE(w.chest().enabled());
  EXPECT_EQ(w.completed, 0) << "a shop tutorial cut short is not reported complete";

  // It starts again; closed this time while the shop still slides up, step 4 leaves
  // nothing behind that a later opening could take for its own.
  w.ResourcesChange();
  ASSERT_EQ(w.State(), "TutorialStep04");
  w.Raise(GameEvent_CRYSTAL_SHOP_OPENED);
  w.Raise(GameEvent_CRYSTAL_SHOP_CLOSED);
  w.world.Frames(1);
  EXPECT_EQ(w.State(), "TutorialIdleState");
  EXPECT_TRUE(w.chest().enabled());
  w.Raise(GameEvent_CRYSTAL_SHOP_OPENED_FINISH);
  w.world.Frames(1);
  EXPECT_EQ(w.State(), "TutorialIdleState");
  EXPECT_EQ(w.steps, (std::vector<int>{4, 5, 4}));
}

TEST(ShopTutorialTest, NothingToBuyInTheShopEndsItAtOnceAsComplete) {
  ShopWorld w;
  w.buyable = false;
  w.ResourcesChange();
  w.Raise(GameEvent_CRYSTAL_SHOP_OPENED);
  w.Raise(GameEvent_CRYSTAL_SHOP_OPENED_FINISH);
  w.world.Frames(2);
  EXPECT_EQ(w.State(), "TutorialIdleState");
  EXPECT_EQ(w.world.prefs.GetInt(TutorialKeys::SHOP_COMPLETE, 0), 1);
  EXPECT_EQ(w.steps, (std::vector<int>{4, 5}));
  EXPECT_EQ(w.completed, 1);
  EXPECT_TRUE(w.chest().enabled());
}

}  // namespace
}  // namespace qm
