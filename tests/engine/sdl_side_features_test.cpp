// The side features' screens in the real window, portrait and landscape: the
// pictures are saved under screenshots/ and sampled where the dialog's panel is.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/core/ElementDataManager.h"
#include "game/features/CollectionManager.h"
#include "game/features/AstronautController.h"
#include "game/features/AstronautFlyer.h"
#include "game/features/MessageBoxCollections.h"
#include "game/features/FoamRotationSpeeder.h"
#include "game/features/MessageBoxWheelOfFortune.h"
#include "game/features/WheelButtons.h"
#include "game/features/WheelFortuneParts.h"
#include "game/tutorial/TutorialIdleState.h"
#include "game/tutorial/TutorialManager.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalDataManager.h"
#include "game/field/FieldDrawer.h"
#include "game/ui/WindowsManager.h"
#include "tests/support/WindowGame.h"

namespace qm {
namespace {

using qmtest::Rgb;
using qmtest::WindowGame;

// Runs four side features in the game window, once per entry of kSizes, and checks both what the
// objects report and what the window or screen rectangles show. Each test starts its own
// WindowGame, puts the managers from the registry into the needed state, shows or launches the
// feature, and runs frames until it has settled or is moving. Capture comes before the colour
// samples, which use PointIn to turn a spot of a panel into a window pixel and IsCream to
// recognise the panel's background.
bool IsCream(Rgb c) { return c.r > 220 && c.g > 200 && c.b > 150 && c.r >= c.b; }

struct Size {
  int w, h;
  const char* name;
};
// Every test loops over both entries, and the name goes into the picture's file name, so the
// portrait picture is not overwritten by the landscape one.
const Size kSizes[] = {{720, 1280, "portrait"}, {1280, 720, "landscape"}};

// The point of a UI rectangle at fractions (fx, fy) of it, in window pixels (origin top-left).
std::pair<int, int> PointIn(const eng::RectTransform& rt, float fx, float fy) {
  // ScreenRect is already top-down, so no flip is needed. A rectangle at x = 100 with w = 500 and
  // fx = 0.08 gives pixel column 140; the cast drops any fraction.
  const eng::Rect r = rt.ScreenRect();
  return {int(r.x + r.w * fx), int(r.y + r.h * fy)};
}

TEST(SideFeatureScreens, TheCollectionsDialogListsDiscoveriesAndSecondPictures) {
  for (const Size& size : kSizes) {
    WindowGame game;
    ASSERT_TRUE(game.Start(size.w, size.h)) << size.name;
    game.Frames(5);
    auto* catalogue = game.registry()->ElementDataManager();
    // The second argument is the highest unlocked index, counted from 0: 9 stands for ten Life
    // elements and 6 for seven Inanimate ones. These are the 10 and 7 in the total expected at the
    // end.
    catalogue->LoadMaxUnlocked(ElementType::Life, 9);
    catalogue->LoadMaxUnlocked(ElementType::Inanimate, 6);
    // Only collection elements have a second picture to open. The remaining 2 of the expected
    // total are the ones this loop finds among indices 0 to 8, so changing the bound or the
    // catalogue can change that sum.
    for (int32_t i = 0; i < 9; ++i)
      if (catalogue->IsCollectionElement(ElementId(ElementType::Life, i)))
        game.registry()->CollectionManager()->OpenSkin(ElementId(ElementType::Life, i, ElementId::SKIN::WOMAN));
    auto* wm = game.registry()->WindowsManager();
    wm->Show<MessageBoxCollections>(DialogParams{{"start", std::string("player")}});
    game.Frames(40);
    auto* dialog = wm->Find<MessageBoxCollections>();
    ASSERT_TRUE(dialog->IsOpened());
    ASSERT_TRUE(game.Capture(std::string("collections_") + size.name)) << size.name;
    auto* panel = dialog->gameObject().GetComponent<eng::RectTransform>();
    // A spot close to the panel's upper left corner, chosen to hit plain background rather than
    // the rows.
    auto [px, py] = PointIn(*panel, 0.08f, 0.12f);
    Rgb c = game.At(px, py);
    EXPECT_TRUE(IsCream(c)) << size.name << " " << c.r << "," << c.g << "," << c.b;
    // The row of a collected second picture shows it instead of the question mark.
    EXPECT_EQ(dialog->opened, 10 + 7 + 2) << size.name;
  }
}

// Follows one spin through its stages: the dialog at rest, the wheel at speed, and the prize
// panel, with a picture of each. The last check ties the angle of the spinner to the prize that
// was drawn.
TEST(SideFeatureScreens, TheWheelTurnsAndLandsOnItsPrizeUnderThePointer) {
  for (const Size& size : kSizes) {
    WindowGame game;
    ASSERT_TRUE(game.Start(size.w, size.h)) << size.name;
    game.Frames(5);
    auto* wm = game.registry()->WindowsManager();
    wm->Show<MessageBoxWheelOfFortune>();
    game.Frames(40);
    auto* wheel = wm->Find<MessageBoxWheelOfFortune>();
    ASSERT_TRUE(wheel->IsOpened()) << size.name;
    ASSERT_TRUE(game.Capture(std::string("wheel_") + size.name)) << size.name;
    auto* panel = wheel->gameObject().GetComponent<eng::RectTransform>();
    auto [px, py] = PointIn(*panel, 0.06f, 0.5f);
    Rgb c = game.At(px, py);
    EXPECT_TRUE(IsCream(c)) << size.name << " " << c.r << "," << c.g << "," << c.b;
    // A free spin: the video, the turn (the foam behind the wheel spinning and
    // swelling with it), the prize panel.
    auto* foam = wheel->gameObject().GetComponentInChildren<FoamRotationSpeeder>();
    ASSERT_NE(foam, nullptr);
    wheel->btnWatchVideo->Click();
    // Stops at the first frame where the foam reaches speed 2.5, so that the next checks and the
    // picture catch the wheel in motion. The cap of 720 frames keeps a wheel that never speeds up
    // from hanging the test.
    for (int i = 0; i < 60 * 12 && foam->speed < 2.5f; ++i) game.Frames(1);
    ASSERT_TRUE(foam->m_isRotating) << size.name;
    EXPECT_GT(foam->Scale(), 1.07f) << size.name;
    ASSERT_TRUE(game.Capture(std::string("wheel_turning_") + size.name)) << size.name;
    // Long enough for the turn to run out and the prize panel to appear; m_winPrize is read only
    // after the panel is known to be shown.
    game.Frames(60 * 12);
    ASSERT_TRUE(wheel->prizeDialog->Shown()) << size.name;
    ASSERT_TRUE(game.Capture(std::string("wheel_prize_") + size.name)) << size.name;
    // Each prize takes 60 degrees, so rotation plus prize times 60 must be a whole number of
    // turns. Prize 2 needs the spinner at 240 (240 + 120 = 360) or at -120, which both leave a
    // remainder of 0.
    EXPECT_NEAR(std::fmod(wheel->spinner->Rotation() + static_cast<float>(*wheel->m_winPrize) * 60.0f, 360.0f), 0,
                1e-3);
  }
}

TEST(SideFeatureScreens, TheWheelButtonTurnsItsDiscWhileFreeSpinsWait) {
  for (const Size& size : kSizes) {
    WindowGame game;
    ASSERT_TRUE(game.Start(size.w, size.h)) << size.name;
    game.Frames(5);
    auto* catalogue = game.registry()->ElementDataManager();
    catalogue->LoadMaxUnlocked(ElementType::Life, 4);
    catalogue->LoadMaxUnlocked(ElementType::Inanimate, 4);
    game.registry()->TutorialManager()->ChangeState<TutorialIdleState>();
    // Sent last, so that whatever reacts to it finds the unlocked elements and the idle tutorial
    // state already in place.
    game.registry()->EventManager()->TriggerEvent(GameEvent_LOADING_COMPLETED);
    game.Frames(20);
    auto* activator = game.engine().scenes.FindObjectOfType<UIWheelFortuneButtonStickerActivator>();
    // Both pointers are checked here because the animator is used directly below.
    ASSERT_TRUE(activator && activator->btnAnimator) << size.name;
    WheelButtonAnimator* look = activator->btnAnimator;
    EXPECT_EQ(look->State(), "spin") << size.name;
    while (look->Frame() != 1) game.Frames(1);
    ASSERT_TRUE(game.Capture(std::string("wheel_button_spin_") + size.name)) << size.name;
  }
}

TEST(SideFeatureScreens, TheAstronautFliesAcrossAboveTheField) {
  for (const Size& size : kSizes) {
    WindowGame game;
    ASSERT_TRUE(game.Start(size.w, size.h)) << size.name;
    game.Frames(5);
    auto* controller = game.engine().scenes.FindObjectOfType<AstronautController>(true);
    ASSERT_NE(controller, nullptr);
    controller->Launch();
    game.Frames(100);  // part of the way across
    AstronautFlyer& flyer = *controller->flyer;
    // The position checks mean something only in mid-flight, so a flyer that has not set off or
    // has already arrived ends the test here.
    ASSERT_EQ(flyer.m_isFlying, AstronautFlyer::FLYING::FLY) << size.name;
    ASSERT_TRUE(game.Capture(std::string("astronaut_") + size.name)) << size.name;
    const eng::Rect r = flyer.gameObject().GetComponent<eng::RectTransform>()->ScreenRect();
    // The picture only has to overlap the window sideways: with x = -50 and w = 120 it is still
    // entering and passes.
    EXPECT_GT(r.x + r.w, 0) << size.name;
    EXPECT_LT(r.x, size.w) << size.name;
    // Its whole picture is above the field's top edge (screen y grows downwards here).
    const float fieldTop = size.h - game.registry()->FieldDrawer()->GetUpperBoundScreenPosition();
    // With a window 1280 high and an upper bound of 900 from the bottom, fieldTop is 380, and the
    // picture's lower edge may reach 381 at most.
    EXPECT_LE(r.y + r.h, fieldTop + 1) << size.name;
  }
}

}  // namespace
}  // namespace qm
