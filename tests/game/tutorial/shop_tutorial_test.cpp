// The shop tutorial on the whole main scene with the real element shop screen:
// the conditions it starts at, the way from the shop button to a purchase of
// the row the hand points at, a shop closed early, and nothing left to buy.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "game/core/TutorialKeys.h"
#include "game/economy/ResourceManager.h"
#include "game/features/ChestButton.h"
#include "game/shops/CrystalShop.h"
#include "game/shops/CrystalShopItem.h"
#include "game/shops/CrystalShopUI.h"
#include "game/tutorial/TutorialManager.h"
#include "game/ui/MainScreen.h"
#include "game/ui/MainScreenWidgets.h"
#include "game/ui/SimpleMessageBox.h"
#include "game/ui/WindowsManager.h"
#include "tests/game/persistence/game_world.h"

namespace qm {
namespace {

// A returning player with both kinds discovered up to `inanimate` and `life`,
// and crystals enough for the first rows of the shop.
struct ShopWorld {
  explicit ShopWorld(int inanimate = 4, int life = 4) {
    world.Start();
    world.Quit();  // saves the field: the next start is a returning player's
    world.prefs.SetString("max_unlocked", "[" + std::to_string(inanimate) + "," + std::to_string(life) + "]");
    world.Start();
    world.Frames(2);
    world.events().StartListening(GameEvent_TUTORIAL_STEP, ListenerKey::Of(this, "steps"),
                                  MyEvent::WithParam([this](const EventParam& p) {
                                    if (auto* step = p.Get<int32_t>("tutorial_step")) steps.push_back(*step);
                                  }));
    world.events().StartListening(GameEvent_TUTORIAL_COMPLETED, ListenerKey::Of(this, "done"),
                                  MyEvent::Empty([this] { ++completed; }));
  }
  TutorialManager& tutorial() { return *world.registry().TutorialManager(); }
  MainScreen& screen() { return *world.engine().scenes.FindObjectOfType<MainScreen>(); }
  CrystalShopUI& shop() { return *world.engine().scenes.FindObjectOfType<CrystalShopUI>(true); }
  ChestButton& chest() { return *screen().chestButton; }
  std::string State() { return tutorial().StateName(); }
  void Seconds(double s) { world.Frames(static_cast<int>(s * 60 + 0.5)); }
  // Sets both balances; the change is what the shop tutorial checks at.
  void Balances(double each) {
    ResourceManager& r = *world.registry().ResourceManager();
    r.SetResourceValue(ElementType::Inanimate, each);
    r.SetResourceValue(ElementType::Life, each);
    world.events().TriggerEvent(GameEvent_RESOURCE_VALUE_CHANGED);
    world.Frames(1);
  }
  void OpenShop() {
    screen().shopButton->Click();
    Seconds(1.5);  // slid up, scrolled, and past the closing lock
  }
  void CloseShop() {
    shop().backBtn->Click();
    Seconds(0.5);
  }
  eng::Vector2 Centre(eng::GameObject& o) {
    return *TutorialManager::ScreenCentreOf(o.GetComponent<eng::RectTransform>());
  }
  void ExpectHandOn(eng::GameObject& o, const char* what) {
    auto hand = tutorial().PointerScreenPosition();
    ASSERT_TRUE(hand.has_value()) << what;
    EXPECT_NEAR(hand->x, Centre(o).x, 1) << what;
    EXPECT_NEAR(hand->y, Centre(o).y, 1) << what;
  }

  testing::GameWorld world;
  int completed = 0;
  std::vector<int> steps;
};

TEST(ShopTutorialTest, StartsOnlyWhenEveryConditionHolds) {
  struct Case {
    const char* name;
    int inanimate, life;
    std::function<void(ShopWorld&)> arrange;
    double crystals;
    bool starts;
  };
  const Case cases[] = {
      {"all hold", 4, 4, [](ShopWorld&) {}, 5000, true},
      {"already started once", 4, 4, [](ShopWorld& w) { w.world.prefs.SetInt(TutorialKeys::SHOP_STARTED, 1); }, 5000,
       false},
      {"living things discovered only up to 3", 4, 3, [](ShopWorld&) {}, 5000, false},
      {"inanimate things discovered only up to 3", 3, 5, [](ShopWorld&) {}, 5000, false},
      {"no free cell", 4, 4, [](ShopWorld& w) { w.world.FillField(); }, 5000, false},
      {"nothing affordable", 4, 4, [](ShopWorld&) {}, 0, false},
      {"a dialog open", 4, 4,
       [](ShopWorld& w) {
         w.world.registry().UISimpleMessageBox()->ShowDialog("hello");
         w.world.Frames(2);
         ASSERT_TRUE(w.world.registry().WindowsManager()->AnyDlgIsShow());
       },
       5000, false},
      // The shop covers the footer: step 4 would point at a button no one can see.
      {"the shop screen up", 4, 4, [](ShopWorld& w) { w.OpenShop(); }, 5000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShopWorld w(c.inanimate, c.life);
    ASSERT_EQ(w.State(), "TutorialIdleState");
    c.arrange(w);
    w.Balances(c.crystals);
    EXPECT_EQ(w.State(), c.starts ? "TutorialStep04" : "TutorialIdleState");
    EXPECT_EQ(w.chest().enabled(), !c.starts) << "the chest button stops only for the shop tutorial";
    EXPECT_EQ(w.world.prefs.GetInt(TutorialKeys::SHOP_STARTED, 0), c.starts || std::string(c.name) == "already started once");
  }
}

TEST(ShopTutorialTest, LeadsFromTheShopButtonToThePurchaseOfTheRowItPointsAt) {
  ShopWorld w;
  w.Balances(5000);
  ASSERT_EQ(w.State(), "TutorialStep04");
  w.ExpectHandOn(w.screen().shopButton->gameObject(), "the shop button");
  EXPECT_FALSE(w.screen().buyTileButton->gameObject().activeInHierarchy());
  EXPECT_FALSE(w.chest().enabled());
  w.Balances(5000);  // another change while it runs starts nothing new
  EXPECT_EQ(w.State(), "TutorialStep04");

  w.screen().shopButton->Click();
  w.world.Frames(1);
  EXPECT_FALSE(w.tutorial().PointerScreenPosition().has_value()) << "no hand while the shop slides up";
  w.Seconds(1.5);
  ASSERT_EQ(w.State(), "TutorialStep05");
  CrystalShopItem* row = w.shop().GetAvailableItem();
  ASSERT_NE(row, nullptr);
  w.ExpectHandOn(row->gameObject(), "the row to buy");
  // The shop scrolled it into its view first.
  eng::Rect view = w.shop().scrollRect->gameObject().GetComponent<eng::RectTransform>()->ScreenRect();
  eng::Vector2 at = w.Centre(row->gameObject());
  EXPECT_TRUE(view.Contains(at)) << "the row is off the shop's view at " << at.x << "," << at.y;
  // The list moves: the hand keeps to the row.
  w.shop().contentRectTransform->anchoredPosition -= eng::Vector2{60, 0};
  w.world.Frames(1);
  w.ExpectHandOn(row->gameObject(), "the row after the list moved");

  const int32_t before = w.world.registry().CrystalShop()->GetElementPurchaseCount(row->elementId);
  row->button->Click();
  w.world.Frames(2);
  EXPECT_EQ(w.world.registry().CrystalShop()->GetElementPurchaseCount(row->elementId), before + 1);
  EXPECT_EQ(w.State(), "TutorialIdleState");
  EXPECT_EQ(w.world.prefs.GetInt(TutorialKeys::SHOP_COMPLETE, 0), 1);
  EXPECT_EQ(w.steps, (std::vector<int>{4, 5}));
  EXPECT_EQ(w.completed, 1);
  EXPECT_TRUE(w.chest().enabled());
  EXPECT_TRUE(w.screen().buyTileButton->gameObject().activeInHierarchy());
  EXPECT_FALSE(w.tutorial().PointerScreenPosition().has_value());
  // Closing the shop afterwards and later changes leave it ended.
  w.CloseShop();
  w.Balances(5000);
  EXPECT_EQ(w.State(), "TutorialIdleState");
  EXPECT_EQ(w.world.prefs.GetInt(TutorialKeys::SHOP_STARTED, 0), 1);
}

TEST(ShopTutorialTest, AShopClosedBeforeThePurchaseLetsItStartAgain) {
  ShopWorld w;
  w.Balances(5000);
  w.OpenShop();
  ASSERT_EQ(w.State(), "TutorialStep05");
  w.CloseShop();
  EXPECT_EQ(w.State(), "TutorialIdleState");
  EXPECT_EQ(w.world.prefs.GetInt(TutorialKeys::SHOP_STARTED, -1), 0);
  EXPECT_EQ(w.world.prefs.GetInt(TutorialKeys::SHOP_COMPLETE, 0), 0);
  EXPECT_TRUE(w.chest().enabled());
  EXPECT_FALSE(w.tutorial().PointerScreenPosition().has_value());
  EXPECT_EQ(w.completed, 0) << "a shop tutorial cut short is not reported complete";

  // It starts again at the next change, and this time ends with a purchase.
  w.Balances(5000);
  ASSERT_EQ(w.State(), "TutorialStep04");
  w.OpenShop();
  ASSERT_EQ(w.State(), "TutorialStep05");
  CrystalShopItem* row = w.shop().GetAvailableItem();
  ASSERT_NE(row, nullptr);
  row->button->Click();
  w.world.Frames(2);
  EXPECT_EQ(w.State(), "TutorialIdleState");
  EXPECT_EQ(w.steps, (std::vector<int>{4, 5, 4, 5}));
  EXPECT_EQ(w.completed, 1);
}

TEST(ShopTutorialTest, NothingLeftToBuyWhenTheShopOpensEndsItAtOnceAsComplete) {
  ShopWorld w;
  w.Balances(5000);
  ASSERT_EQ(w.State(), "TutorialStep04");
  w.Balances(0);  // spent elsewhere before the shop opened
  w.OpenShop();
  EXPECT_EQ(w.State(), "TutorialIdleState");
  EXPECT_EQ(w.world.prefs.GetInt(TutorialKeys::SHOP_COMPLETE, 0), 1);
  EXPECT_EQ(w.steps, (std::vector<int>{4, 5}));
  EXPECT_EQ(w.completed, 1);
  EXPECT_TRUE(w.chest().enabled());
}

}  // namespace
}  // namespace qm
