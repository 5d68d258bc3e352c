// The element shop and the dialogs of buying tiles and elements in the real
// window, portrait and landscape: the strip and the dialogs are drawn whole
// inside the screen (pictures in screenshots/ to look at).
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalDataManager.h"
#include "game/shops/CrystalShopButtonBadges.h"
#include "game/shops/CrystalShopItem.h"
#include "game/shops/CrystalShopUI.h"
#include "game/shops/MessageBoxBuyTile.h"
#include "game/shops/MessageBoxNewElement.h"
#include "game/ui/MainScreen.h"
#include "game/ui/WindowsManager.h"
#include "tests/support/WindowGame.h"

namespace qm {
namespace {

using qmtest::Rgb;
using qmtest::WindowGame;

// Opens the shop strip, the shop button's badges and two dialogs in a running game, once per entry
// of kSizes, and checks where they land and partly what colour they have. Each pass builds its own
// WindowGame, which StartWithCrystals brings to the same saved state. The tests then keep one
// order: open through an event or the windows manager, let frames run, assert that the thing is
// showing, capture a picture, and measure with ExpectInside.
struct Size {
  int w, h;
  const char* name;
};
const Size kSizes[] = {{720, 1280, "portrait"}, {1280, 720, "landscape"}};

// Allows half a pixel of rounding on each edge: on a 720 wide screen a left edge of -0.5 and a
// right edge of 720.5 still pass. The checks are EXPECTs, so one call can report several edges,
// labelled with what.
void ExpectInside(WindowGame& game, const eng::RectTransform& rt, const std::string& what) {
  const eng::Rect r = rt.ScreenRect();
  EXPECT_GE(r.x, -0.5f) << what;
  EXPECT_GE(r.y, -0.5f) << what;
  EXPECT_LE(r.x + r.w, float(game.engine().screen.width) + 0.5f) << what;
  EXPECT_LE(r.y + r.h, float(game.engine().screen.height) + 0.5f) << what;
}

// A returning player with crystals and the shop unlocked.
void StartWithCrystals(WindowGame& game, const Size& size) {
  ASSERT_TRUE(game.Start(size.w, size.h));
  // The prefs are written while the first run is up; the second start below is the one the tests
  // look at.
  game.prefs().SetInt("tutorial_complete", 1);
  game.prefs().SetInt("tutorial05", 1);
  game.prefs().SetString("field_rows", "3,3,3,");
  // Nine values for the 3 + 3 + 3 in field_rows; change the two strings together.
  game.prefs().SetString("field_types", "2,1,0,1,0,1,0,1,0,");
  game.prefs().SetInt("save_sersion", 2);
  game.prefs().SetString("max_unlocked", "[6,7]");
  game.prefs().SetString("Inanimate", "2500");
  game.prefs().SetString("Life", "90");
  // Kill, not Quit: a quit saves the running field, which would replace the one written above.
  game.Kill();
  ASSERT_TRUE(game.Start(size.w, size.h));
  game.Frames(10);
}

TEST(ElementShopScreens, TheStripShowsItsRowsInsideTheScreen) {
  for (const Size& size : kSizes) {
    SCOPED_TRACE(size.name);
    WindowGame game;
    StartWithCrystals(game, size);
    game.registry()->EventManager()->TriggerEvent(GameEvent_OPEN_CRYSTAL_SHOP);
    game.Frames(60);
    auto* ui = game.engine().scenes.Current()->FindObjectOfType<CrystalShopUI>(true);
    ASSERT_TRUE(CrystalShopUI::IsOpened);
    ASSERT_TRUE(game.Capture(std::string("element_shop_") + size.name));
    ExpectInside(game, *ui->gameObject().GetComponent<eng::RectTransform>(), "panel");
    ExpectInside(game, *ui->backBtn->gameObject().GetComponent<eng::RectTransform>(), "back button");
    // The first visible element row: its plate is drawn light on the wooden shelf.
    CrystalShopItem* first = nullptr;
    // The null test comes first because a row may have no commodity, and IsElement is called
    // through that pointer.
    for (CrystalShopItem* row : ui->Rows())
      if (row->commodity && row->commodity->IsElement()) {
        first = row;
        break;
      }
    ASSERT_NE(first, nullptr);
    const eng::Rect r = first->gameObject().GetComponent<eng::RectTransform>()->ScreenRect();
    // A row that reaches past the left or right side is not sampled: at a width of 720, one at x
    // 600 that is 200 wide ends at 800.
    if (r.x >= 0 && r.x + r.w <= game.engine().screen.width) {
      // ScreenRect and At both count y downwards, so 0.08 of the height is a point just below the
      // row's top edge.
      Rgb c = game.At(int(r.x + r.w * 0.5f), int(r.y + r.h * 0.08f));
      EXPECT_GT(c.r + c.g + c.b, 450) << c.r << "," << c.g << "," << c.b;
    }
  }
}

TEST(ElementShopScreens, AfterADiscoveryTheShopButtonWearsItsNewStickerAndRedDot) {
  for (const Size& size : kSizes) {
    SCOPED_TRACE(size.name);
    WindowGame game;
    StartWithCrystals(game, size);
    game.registry()->EventManager()->TriggerEvent(GameEvent_NEW_ELEMENT_UNLOCKED);
    game.Frames(30);
    // The discovery's own dialog is closed: the button is what is looked at.
    if (auto* discovery = game.registry()->WindowsManager()->Find<MessageBoxNewElement>()) discovery->Close(true);
    // Lets the closed dialog leave the picture before the button's pixels are read.
    game.Frames(30);
    auto* screen = game.engine().scenes.Current()->FindObjectOfType<MainScreen>(true);
    eng::GameObject& button = screen->shopButton->gameObject();
    auto* sticker = button.GetComponent<CrystalShopBtnStickerActivator>();
    auto* dot = button.GetComponent<ElementForAdAvailabeIndicator>();
    ASSERT_TRUE(sticker->Shown());
    ASSERT_TRUE(dot->indicator->activeInHierarchy());
    ASSERT_TRUE(game.Capture(std::string("shop_button_new_") + size.name));
    for (auto [what, o] : {std::pair{"sticker", sticker->target}, std::pair{"dot", dot->indicator}}) {
      const auto& rt = *o->GetComponent<eng::RectTransform>();
      ExpectInside(game, rt, what);
      const eng::Rect r = rt.ScreenRect();
      Rgb c = game.At(int(r.x + r.w * 0.5f), int(r.y + r.h * 0.5f));
      EXPECT_GT(c.r, 160) << what << " " << c.r << "," << c.g << "," << c.b;  // red, with white or dark letters
    }
  }
}

TEST(ElementShopScreens, TheBuyTileAndNewElementDialogsAreWhole) {
  for (const Size& size : kSizes) {
    SCOPED_TRACE(size.name);
    WindowGame game;
    StartWithCrystals(game, size);
    auto* wm = game.registry()->WindowsManager();
    wm->Show<MessageBoxBuyTile>(DialogParams{{"start", std::string("player")}});
    game.Frames(40);
    auto* buyTile = wm->Find<MessageBoxBuyTile>();
    ASSERT_TRUE(buyTile->IsOpened());
    ASSERT_TRUE(game.Capture(std::string("buy_tile_") + size.name));
    ExpectInside(game, *buyTile->gameObject().GetComponent<eng::RectTransform>(), "buy-tile panel");
    EXPECT_TRUE(buyTile->buttonOk->IsInteractable());
    // Closed before the next dialog is shown, so that this one is not in the new-element picture.
    buyTile->Close(true);
    game.Frames(2);

    wm->Show<MessageBoxNewElement>();
    game.Frames(40);
    auto* discovery = wm->Find<MessageBoxNewElement>();
    ASSERT_TRUE(discovery->IsOpened());
    ASSERT_TRUE(game.Capture(std::string("new_element_") + size.name));
    ExpectInside(game, *discovery->gameObject().GetComponent<eng::RectTransform>(), "new-element panel");
  }
}

}  // namespace
}  // namespace qm
