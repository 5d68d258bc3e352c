// The options, rate-me and cross-promotion dialogs in the real window, in
// portrait and landscape: each is drawn whole inside the screen with its
// buttons where the model puts them (pictures in screenshots/ to look at).
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalDataManager.h"
#include "game/ui/MessageBoxCrossPromo.h"
#include "game/ui/MessageBoxOptions.h"
#include "game/ui/MessageBoxRateMe.h"
#include "game/ui/WindowsManager.h"
#include "tests/support/WindowGame.h"

namespace qm {
namespace {

struct Shape {
  const char* name;
  int w, h;
};

class SmallDialogsScreenTest : public ::testing::TestWithParam<Shape> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game_.Start(GetParam().w, GetParam().h));
    registry_ = game_.registry();
    Frames(10);
  }
  void Frames(int n) { game_.Frames(n); }
  void Capture(const std::string& name) { ASSERT_TRUE(game_.Capture(name + "-" + GetParam().name)); }
  // The colour at a point of a widget, as fractions of its rectangle from the top-left.
  qmtest::Rgb CentreOf(eng::Component& widget, float fx = 0.5f, float fy = 0.5f) {
    eng::Rect r = widget.gameObject().GetComponent<eng::RectTransform>()->ScreenRect();
    return game_.At(int(r.x + r.w * fx), int(r.y + r.h * fy));
  }
  void ExpectInsideScreen(eng::Component& widget) {
    eng::Rect r = widget.gameObject().GetComponent<eng::RectTransform>()->ScreenRect();
    EXPECT_GE(r.x, 0);
    EXPECT_GE(r.y, 0);
    EXPECT_LE(r.x + r.w, float(game_.engine().screen.width) + 0.5f);
    EXPECT_LE(r.y + r.h, float(game_.engine().screen.height) + 0.5f);
  }
  template <class T>
  T& Dialog() {
    return *game_.engine().scenes.Current()->FindObjectOfType<T>(true);
  }

  qmtest::WindowGame game_;
  GlobalDataManager* registry_ = nullptr;
};

TEST_P(SmallDialogsScreenTest, OptionsShowBothSwitchesRateAndOk) {
  auto& options = Dialog<MessageBoxOptions>();
  options.OnClickShow();
  Frames(40);
  ASSERT_TRUE(options.IsOpened());
  Capture("options");
  ExpectInsideScreen(*options.window->GetComponent<eng::RectTransform>());
  // Points of the faces beside their labels.
  qmtest::Rgb ok = CentreOf(*options.btnOk, 0.5f, 0.9f);
  EXPECT_GT(ok.g, ok.r + 40) << "the OK button is green";
  qmtest::Rgb audio = CentreOf(*options.btnAudio, 0.5f, 0.9f);
  EXPECT_GT(audio.b, audio.r + 40) << "the switches are blue";
}

TEST_P(SmallDialogsScreenTest, RateMeShowsFiveGoldStars) {
  registry_->EventManager()->TriggerEvent(GameEvent_SHOW_RATE_ME_DLG);
  Frames(40);
  auto& rateMe = Dialog<MessageBoxRateMe>();
  ASSERT_TRUE(rateMe.IsOpened());
  Capture("rate_me");
  ASSERT_NE(rateMe.titleRibbon, nullptr);
  // Points of the plate beside its title that show gold.
  auto goldOnPlate = [&] {
    int n = 0;
    for (float fx : {0.1f, 0.15f, 0.2f, 0.8f, 0.85f, 0.9f})
      for (float fy : {0.3f, 0.5f}) {
        qmtest::Rgb c = CentreOf(*rateMe.titleRibbon, fx, fy);
        n += c.r > 180 && c.b < 120;
      }
    return n;
  };
  EXPECT_GE(goldOnPlate(), 4) << "the title's plate";
  for (eng::Button* star : rateMe.btns) {
    ExpectInsideScreen(*star);
    qmtest::Rgb c = CentreOf(*star);
    EXPECT_GT(c.r, 180);
    EXPECT_LT(c.b, 120) << "a star is gold";
  }
  // Three stars: the answer replaces the text and the stars gather on the first one.
  rateMe.btns[2]->Click();
  Frames(60);
  Capture("rate_me_answer");
  qmtest::Rgb first = CentreOf(*rateMe.btns[0]);
  EXPECT_GT(first.r, 180) << "the fifth star rests where the first was";
  EXPECT_LT(first.b, 120);
  // The title's plate went with the title: no empty plate over the answer.
  EXPECT_EQ(goldOnPlate(), 0);
  // Shown again, the dialog has its title on its plate.
  rateMe.OnClickClose();
  Frames(40);
  registry_->EventManager()->TriggerEvent(GameEvent_SHOW_RATE_ME_DLG);
  Frames(40);
  ASSERT_TRUE(rateMe.IsOpened());
  Capture("rate_me_again");
  EXPECT_GE(goldOnPlate(), 4);
}

TEST_P(SmallDialogsScreenTest, CrossPromoOfferShowsItsBonusButton) {
  registry_->EventManager()->TriggerEvent(GameEvent_SHOW_CROSS_PROMO_DLG);
  Frames(40);
  auto& offer = Dialog<MessageBoxCrossPromo>();
  ASSERT_TRUE(offer.IsOpened());
  Capture("cross_promo");
  ExpectInsideScreen(*offer.window->GetComponent<eng::RectTransform>());
  qmtest::Rgb ok = CentreOf(*offer.noBtn, 0.5f, 0.9f);
  EXPECT_GT(ok.b, ok.r + 40) << "the no button is navy";
}

INSTANTIATE_TEST_SUITE_P(Orientations, SmallDialogsScreenTest,
                         ::testing::Values(Shape{"portrait", 720, 1280}, Shape{"landscape", 1280, 720}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qm

namespace qm {
namespace {

TEST(ScreenshotKeyTest, SWritesAPictureIntoTheDataFoldersScreenshots) {
  qmtest::WindowGame game;
  ASSERT_TRUE(game.Start(720, 1280));
  game.Frames(5);
  game.engine().input.PushKey('s', true);
  game.Frames(1);
  game.engine().input.PushKey('s', false);
  game.Frames(2);
  const auto folder = std::filesystem::path(game.engine().dataDir) / "screenshots";
  ASSERT_TRUE(std::filesystem::is_directory(folder));
  int pictures = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".png" && entry.file_size() > 0) ++pictures;
  EXPECT_EQ(pictures, 1);
}

}  // namespace
}  // namespace qm
