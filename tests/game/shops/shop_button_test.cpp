// The footer's shop button once the shop is open to the player: its sticker
// ("New" after a discovery, "Free" now and then while an advert is ready), the
// dot at its corner, its wobble, and the band the shop slides up in.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/shops/CrystalShopButtonBadges.h"
#include "game/shops/CrystalShopContainer.h"
#include "game/ui/ClipAnimator.h"
#include "game/ui/MainScreen.h"
#include "tests/game/shops/shop_world.h"

namespace qm::testing {
namespace {

using Sticker = CrystalShopBtnStickerActivator;
using Dot = ElementForAdAvailabeIndicator;

class ShopButtonTest : public ShopFixture {
 protected:
  eng::GameObject& Button() {
    return world.engine().scenes.FindObjectOfType<MainScreen>(true)->shopButton->gameObject();
  }
  Sticker& sticker() { return *Button().GetComponent<Sticker>(); }
  Dot& dot() { return *Button().GetComponent<Dot>(); }
  std::string StickerKey() { return sticker().label ? sticker().label->key : ""; }
  void OpenShop() { world.events().TriggerEvent(GameEvent_CRYSTAL_SHOP_OPENED); }
  // Plays `seconds` and says whether the sticker was up at any frame.
  bool EverShown(double seconds) {
    bool shown = false;
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      world.Frames(1);
      shown = shown || sticker().Shown();
    }
    return shown;
  }
};

TEST_F(ShopButtonTest, TheStickerSaysNewAfterADiscoveryUntilTheShopOpensThenFreeNowAndThen) {
  Discover(3, 6);  // the shop is not the player's yet
  EXPECT_FALSE(EverShown(1));
  Discover(4, 4);
  EXPECT_TRUE(sticker().Shown());
  EXPECT_EQ(StickerKey(), "sticker_new");
  EXPECT_EQ(sticker().mode, Sticker::MODE::NEW_ELEMENT);
  Seconds(60);  // "New" waits for the player however long it takes
  EXPECT_TRUE(sticker().Shown());

  OpenShop();
  EXPECT_FALSE(sticker().Shown());
  EXPECT_EQ(sticker().mode, Sticker::MODE::AD);
  // Hidden for invisibleTime plus 5 to 14 s, then "Free" (an advert has loaded by now).
  EXPECT_FALSE(EverShown(sticker().invisibleTime + Sticker::MIN_EXTRA_WAIT - 0.1));
  EXPECT_TRUE(EverShown(Sticker::MAX_EXTRA_WAIT - Sticker::MIN_EXTRA_WAIT + 0.3));
  EXPECT_EQ(StickerKey(), "sticker_free");
  // Shown for visibleTime, then hidden again for at least invisibleTime + 5.
  int shownFrames = 0;
  while (sticker().Shown() && shownFrames < 6000) {
    world.Frames(1);
    ++shownFrames;
  }
  EXPECT_LE(shownFrames / 60.0, sticker().visibleTime + 0.05);
  EXPECT_FALSE(EverShown(sticker().invisibleTime + Sticker::MIN_EXTRA_WAIT - 0.2));
  // A discovery brings "New" back at once, even over "Free".
  EXPECT_TRUE(EverShown(Sticker::MAX_EXTRA_WAIT));
  Discover(5, 4);
  EXPECT_TRUE(sticker().Shown());
  EXPECT_EQ(StickerKey(), "sticker_new");
}

TEST_F(ShopButtonTest, FreeIsNeverOfferedWithoutAReadyAdvertAdvertsOrTheShop) {
  struct Case {
    const char* name;
    bool adsEnabled;
    FakeAdProvider::Mode adverts;
    int32_t inanimate, life;
  };
  const Case cases[] = {
      {"adverts off", false, FakeAdProvider::Mode::Ready, 4, 4},
      {"no advert loads", true, FakeAdProvider::Mode::None, 4, 4},
      {"one line short of the shop", true, FakeAdProvider::Mode::Ready, 3, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world.Start();
    world.Frames(2);
    ads().SetMode(c.adverts);
    world.config().adsEnabled = c.adsEnabled;
    world.catalogue().LoadMaxUnlocked(ElementType::Inanimate, c.inanimate);
    world.catalogue().LoadMaxUnlocked(ElementType::Life, c.life);
    OpenShop();
    EXPECT_FALSE(EverShown(sticker().invisibleTime + sticker().visibleTime + 2 * Sticker::MAX_EXTRA_WAIT + 2));
  }
}

TEST_F(ShopButtonTest, TheDotIsRedAfterADiscoveryAndJumpsYellowWhenTheRowsAreFilled) {
  const float base = 1;
  Discover(3, 3);
  EXPECT_FALSE(dot().indicator->activeSelf());
  Discover(4, 4);
  EXPECT_TRUE(dot().indicator->activeSelf());
  EXPECT_EQ(dot().dot->color, Dot::RED);
  EXPECT_EQ(dot().state, Dot::STATE::NEW_ELEMENT);

  // Rows filled with a discovery pending: yellow, three jumps, and it stays up.
  world.events().TriggerEvent(GameEvent_CRYSTAL_SHOP_FILED);
  EXPECT_EQ(dot().dot->color, Dot::YELLOW);
  EXPECT_TRUE(dot().busy);
  Seconds(0.3);
  EXPECT_NE(dot().indicator->transform.localScale.x, base);  // jumping
  world.events().TriggerEvent(GameEvent_CRYSTAL_SHOP_FILED);   // ignored while busy
  Seconds(7);
  EXPECT_FALSE(dot().busy);
  EXPECT_TRUE(dot().indicator->activeSelf());
  EXPECT_EQ(dot().state, Dot::STATE::NEW_ELEMENT);
  EXPECT_FLOAT_EQ(dot().indicator->transform.localScale.x, base);

  OpenShop();
  EXPECT_FALSE(dot().indicator->activeSelf());
  EXPECT_EQ(dot().state, Dot::STATE::DISABLE);
  // Filled again with nothing new: it jumps, then hides and waits.
  world.events().TriggerEvent(GameEvent_CRYSTAL_SHOP_FILED);
  EXPECT_TRUE(dot().indicator->activeSelf());
  Seconds(5);
  EXPECT_TRUE(dot().indicator->activeSelf());
  Seconds(2.2);
  EXPECT_FALSE(dot().indicator->activeSelf());
  EXPECT_EQ(dot().state, Dot::STATE::WAIT);
}

TEST_F(ShopButtonTest, TheButtonWobblesEveryFifteenSecondsOnceItIsOpen) {
  auto* screen = world.engine().scenes.FindObjectOfType<MainScreen>(true);
  ClipAnimator* animator = screen->shopButtonImage->GetComponent<ClipAnimator>();
  ASSERT_NE(animator, nullptr);
  Seconds(20);
  EXPECT_EQ(animator->completedClips(), 0);  // a locked button stays still
  Discover(4, 4);
  Seconds(1);
  EXPECT_EQ(animator->completedClips(), 1);
  EXPECT_EQ(animator->lastTrigger(), CrystalShopBtnAnimator::TRIGGER);
  Seconds(13.5);
  EXPECT_EQ(animator->completedClips(), 1);
  Seconds(1.5);
  EXPECT_EQ(animator->completedClips(), 2);
}

TEST_F(ShopButtonTest, TheShopsBandRisesFromBelowTheScreenToTheBottomOfTheSafeArea) {
  auto* band = ui().gameObject().parent();
  ASSERT_NE(band, nullptr);
  ASSERT_NE(band->GetComponent<CrystalShopContainer>(), nullptr);
  auto* rect = band->GetComponent<eng::RectTransform>();
  const float height = rect->sizeDelta.y;
  // A scene started again finds it where a new one does: below the screen, closed.
  world.Restart();
  band = ui().gameObject().parent();
  rect = band->GetComponent<eng::RectTransform>();
  EXPECT_FALSE(CrystalShopContainer::IsOpened);
  EXPECT_FLOAT_EQ(rect->anchoredPosition.y, -height);
  Seconds(1);
  EXPECT_FLOAT_EQ(rect->anchoredPosition.y, 0);  // no inset on this screen, no offset
  // A phone with a home bar: the band stands on it, raised by the offset.
  auto& fitter = *band->GetComponent<CrystalShopFitter>();
  fitter.shopOffset = 24;
  world.engine().screen.safeArea = {0, 60, static_cast<float>(world.engine().screen.width),
                                    static_cast<float>(world.engine().screen.height) - 60 - 80};
  world.events().TriggerEvent(GameEvent_SCREEN_RESIZED);
  Seconds(1);
  EXPECT_GT(rect->anchoredPosition.y, 24);
  EXPECT_FLOAT_EQ(rect->anchoredPosition.y, fitter.TargetY());
}

}  // namespace
}  // namespace qm::testing
