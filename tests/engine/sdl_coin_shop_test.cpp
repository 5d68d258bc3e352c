// The coin shop in the real window, portrait and landscape: the pictures are
// saved under screenshots/ and sampled where the panel, a row and a buy button are.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/economy/CoinsManager.h"
#include "game/shops/CoinShopItemBase.h"
#include "game/shops/MessageBoxCoinShop.h"
#include "game/ui/WindowsManager.h"
#include "tests/support/WindowGame.h"

namespace qm {
namespace {

using qmtest::Rgb;
using qmtest::WindowGame;

bool IsCream(Rgb c) { return c.r > 220 && c.g > 200 && c.b > 150 && c.r >= c.b; }
bool IsOrange(Rgb c) { return c.r > 200 && c.g > 80 && c.g < 180 && c.b < 90; }
bool IsGrey(Rgb c) { return std::abs(c.r - c.g) < 30 && c.b > c.r && c.b - c.r < 50 && c.r > 100; }

std::pair<int, int> PointIn(const eng::RectTransform& rt, float fx, float fy) {
  const eng::Rect r = rt.ScreenRect();
  return {int(r.x + r.w * fx), int(r.y + r.h * fy)};
}

TEST(CoinShopScreen, TheOpenShopFitsTheScreenAndShowsAffordableRowsInOrange) {
  struct Size {
    int w, h;
    const char* name;
  };
  for (const Size& size : {Size{720, 1280, "portrait"}, Size{1280, 720, "landscape"}}) {
    SCOPED_TRACE(size.name);
    WindowGame game;
    ASSERT_TRUE(game.Start(size.w, size.h));
    game.Frames(5);
    // 12 coins: the x2 multiplier is affordable.
    ASSERT_TRUE(game.registry()->CoinsManager()->SetCoins(12));
    auto* wm = game.registry()->WindowsManager();
    wm->Show<MessageBoxCoinShop>();
    game.Frames(40);
    auto* shop = wm->Find<MessageBoxCoinShop>();
    ASSERT_TRUE(shop->IsOpened());
    ASSERT_TRUE(game.Capture(std::string("coin_shop_") + size.name));

    // The whole panel is on the screen.
    const eng::Rect panel = shop->gameObject().GetComponent<eng::RectTransform>()->ScreenRect();
    EXPECT_GE(panel.x, 0);
    EXPECT_GE(panel.y, 0);
    EXPECT_LE(panel.x + panel.w, size.w + 1);
    EXPECT_LE(panel.y + panel.h, size.h + 1);

    auto row = [&](const std::string& id) -> CoinShopItemBase* {
      for (CoinShopItemBase* r : shop->coinShopItems)
        if (r->gameObject().name() == id) return r;
      return nullptr;
    };
    CoinShopItemBase* x2 = row("multiplier_x2");
    ASSERT_TRUE(x2);
    // The row's card, beside its texts.
    auto [cx, cy] = PointIn(*x2->mainBkg->gameObject().GetComponent<eng::RectTransform>(), 0.55f, 0.9f);
    EXPECT_TRUE(IsCream(game.At(cx, cy))) << game.At(cx, cy).r << "," << game.At(cx, cy).g << "," << game.At(cx, cy).b;
    // An affordable price on orange; out of reach once the coins drop, on grey (the
    // button's lower edge, under its label).
    auto face = [&] {
      auto [x, y] = PointIn(*x2->buyButton->gameObject().GetComponent<eng::RectTransform>(), 0.9f, 0.72f);
      return game.At(x, y);
    };
    Rgb on = face();
    EXPECT_TRUE(IsOrange(on)) << on.r << "," << on.g << "," << on.b;
    ASSERT_TRUE(game.registry()->CoinsManager()->SetCoins(5));
    game.Frames(2);
    ASSERT_TRUE(game.Capture(std::string("coin_shop_poor_") + size.name));
    Rgb off = face();
    EXPECT_TRUE(IsGrey(off)) << off.r << "," << off.g << "," << off.b;
  }
}

}  // namespace
}  // namespace qm
