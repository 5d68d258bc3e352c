// A level-up reward taken in the real window, in portrait and landscape: the
// coins and crystals fly from the claim button over the screen to the header's
// counters, which keep their old numbers while the icons are in the air and
// show the new balances once they have landed. The pictures are kept under
// screenshots/.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Widgets.h"
#include "game/economy/CoinsManager.h"
#include "game/economy/DoubleExtension.h"
#include "game/economy/MessageBoxLevelUp.h"
#include "game/ui/CurrencyFlyFX.h"
#include "game/ui/FXManager.h"
#include "game/ui/MainScreen.h"
#include "game/ui/WindowsManager.h"
#include "tests/game/ui/flying_icons.h"
#include "tests/support/WindowGame.h"

namespace qm {
namespace {

using qmtest::Rgb;

bool IsCoinGold(Rgb c) { return c.r > 200 && c.g > 130 && c.r - c.b > 80; }

TEST(RewardFlightWindowTest, LevelUpRewardsFlyToTheCountersAndShowThereWhenTheyLand) {
  struct Size {
    int w, h;
    const char* name;
  };
  for (Size size : {Size{720, 1280, "portrait"}, Size{1280, 720, "landscape"}}) {
    SCOPED_TRACE(size.name);
    qmtest::WindowGame game;
    ASSERT_TRUE(game.Start(size.w, size.h));
    game.Frames(5);
    auto* screen = game.engine().scenes.Current()->FindObjectOfType<MainScreen>(true);
    ASSERT_NE(screen, nullptr);
    WindowsManager* windows = game.registry()->WindowsManager();
    windows->Show<MessageBoxLevelUp>();
    auto* dialog = windows->Find<MessageBoxLevelUp>();
    ASSERT_NE(dialog, nullptr);
    game.Frames(60);
    ASSERT_TRUE(dialog->IsOpened());
    const std::string coinsBefore = screen->coinsText->Plain();
    dialog->btnX1->Click();
    CoinsManager* coins = game.registry()->CoinsManager();
    const std::string coinsAfter = DoubleExtension::ToShortenedString(coins->Coins(), game.engine().loc);
    ASSERT_NE(coinsAfter, coinsBefore);  // paid at the press

    game.Frames(45);  // the icons are well on their way
    ASSERT_TRUE(game.Capture(std::string("reward_flight_") + size.name));
    int coinIcons = 0, goldAtCoin = 0;
    for (CurrencyFlyFX* icon : testing::FlyingIcons(*game.registry()->FxManager())) {
      auto* image = icon->gameObject().GetComponent<eng::Image>();
      if (!image || image->sprite != "sprites/ui/coin") continue;
      ++coinIcons;
      const eng::Vector2 p = icon->ScreenPosition();  // origin bottom-left
      EXPECT_GE(p.x, 0);
      EXPECT_LE(p.x, size.w);
      EXPECT_GE(p.y, 0);
      EXPECT_LE(p.y, size.h);
      goldAtCoin += IsCoinGold(game.At(int(p.x), size.h - 1 - int(p.y)));
    }
    EXPECT_EQ(coinIcons, 1);  // the level's one coin
    EXPECT_EQ(goldAtCoin, coinIcons) << "the coin icon is drawn where it flies";
    EXPECT_EQ(screen->coinsText->Plain(), coinsBefore);  // the counter waits for it

    game.Frames(200);  // landed, counted in
    ASSERT_TRUE(game.Capture(std::string("reward_landed_") + size.name));
    EXPECT_TRUE(testing::FlyingIcons(*game.registry()->FxManager()).empty());
    EXPECT_EQ(screen->coinsText->Plain(), coinsAfter);
  }
}

}  // namespace
}  // namespace qm
