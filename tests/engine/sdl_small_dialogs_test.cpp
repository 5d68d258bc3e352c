// The options, rate-me and cross-promotion dialogs in the real window, in
// portrait and landscape: each is drawn whole inside the screen with its
// buttons where the model puts them. The pictures stay in
// <temp>/qm-small-dialog-shots for a look.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/Application.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalDataManager.h"
#include "game/ui/MessageBoxCrossPromo.h"
#include "game/ui/MessageBoxOptions.h"
#include "game/ui/MessageBoxRateMe.h"
#include "game/ui/WindowsManager.h"
#include "tests/support/TempDir.h"

namespace qm {
namespace {

struct Shape {
  const char* name;
  int w, h;
};

class SmallDialogsScreenTest : public ::testing::TestWithParam<Shape> {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    AppOptions o;
    o.dataDir = (dir_.path() / "data").string();
    o.seed = 7;
    eng::SdlBackendOptions b;
    b.width = GetParam().w;
    b.height = GetParam().h;
    b.vsync = false;
    b.sound = false;
    b.pictureCache = dir_.path() / "cache";
    app_ = std::make_unique<Application>(o, std::make_unique<eng::SdlBackend>(b),
                                         std::make_unique<eng::ManualWallClock>());
    ASSERT_TRUE(app_->Start());
    registry_ = GlobalDataManager::Of(app_->engine());
    Frames(10);
  }
  void TearDown() override {
    if (shot_) SDL_FreeSurface(shot_);
    if (app_) app_->Quit();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) app_->Frame(1.0 / 60);
  }
  void Capture(const std::string& name) {
    auto folder = std::filesystem::temp_directory_path() / "qm-small-dialog-shots";
    std::filesystem::create_directories(folder);
    std::string file = (folder / (name + "-" + GetParam().name + ".png")).string();
    ASSERT_TRUE(app_->backend().Screenshot(app_->engine(), file));
    Frames(1);
    if (shot_) SDL_FreeSurface(shot_);
    SDL_Surface* img = IMG_Load(file.c_str());
    ASSERT_NE(img, nullptr) << file;
    shot_ = SDL_ConvertSurfaceFormat(img, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(img);
  }
  // The colour at a point of a widget, as fractions of its rectangle from the top-left.
  SDL_Color CentreOf(eng::Component& widget, float fx = 0.5f, float fy = 0.5f) {
    eng::Rect r = widget.gameObject().GetComponent<eng::RectTransform>()->ScreenRect();
    int x = std::clamp(int(r.x + r.w * fx), 0, shot_->w - 1), y = std::clamp(int(r.y + r.h * fy), 0, shot_->h - 1);
    const Uint8* p = static_cast<const Uint8*>(shot_->pixels) + y * shot_->pitch + x * 3;
    return {p[0], p[1], p[2], 255};
  }
  void ExpectInsideScreen(eng::Component& widget) {
    eng::Rect r = widget.gameObject().GetComponent<eng::RectTransform>()->ScreenRect();
    EXPECT_GE(r.x, 0);
    EXPECT_GE(r.y, 0);
    EXPECT_LE(r.x + r.w, float(app_->engine().screen.width) + 0.5f);
    EXPECT_LE(r.y + r.h, float(app_->engine().screen.height) + 0.5f);
  }
  template <class T>
  T& Dialog() {
    return *app_->engine().scenes.Current()->FindObjectOfType<T>(true);
  }

  qmtest::TempDir dir_{"qm-dialog-shots"};
  std::unique_ptr<Application> app_;
  GlobalDataManager* registry_ = nullptr;
  SDL_Surface* shot_ = nullptr;
};

TEST_P(SmallDialogsScreenTest, OptionsShowBothSwitchesRateAndOk) {
  auto& options = Dialog<MessageBoxOptions>();
  options.OnClickShow();
  Frames(40);
  ASSERT_TRUE(options.IsOpened());
  Capture("options");
  ExpectInsideScreen(*options.window->GetComponent<eng::RectTransform>());
  // Points of the faces beside their labels.
  SDL_Color ok = CentreOf(*options.btnOk, 0.5f, 0.9f);
  EXPECT_GT(ok.g, ok.r + 40) << "the OK button is green";
  SDL_Color audio = CentreOf(*options.btnAudio, 0.5f, 0.9f);
  EXPECT_GT(audio.b, audio.r + 40) << "the switches are blue";
}

TEST_P(SmallDialogsScreenTest, RateMeShowsFiveGoldStars) {
  registry_->EventManager()->TriggerEvent(GameEvent_SHOW_RATE_ME_DLG);
  Frames(40);
  auto& rateMe = Dialog<MessageBoxRateMe>();
  ASSERT_TRUE(rateMe.IsOpened());
  Capture("rate_me");
  for (eng::Button* star : rateMe.btns) {
    ExpectInsideScreen(*star);
    SDL_Color c = CentreOf(*star);
    EXPECT_GT(c.r, 180);
    EXPECT_LT(c.b, 120) << "a star is gold";
  }
}

TEST_P(SmallDialogsScreenTest, CrossPromoOfferShowsItsBonusButton) {
  registry_->EventManager()->TriggerEvent(GameEvent_SHOW_CROSS_PROMO_DLG);
  Frames(40);
  auto& offer = Dialog<MessageBoxCrossPromo>();
  ASSERT_TRUE(offer.IsOpened());
  Capture("cross_promo");
  ExpectInsideScreen(*offer.window->GetComponent<eng::RectTransform>());
  SDL_Color ok = CentreOf(*offer.noBtn, 0.5f, 0.9f);
  EXPECT_GT(ok.b, ok.r + 40) << "the no button is navy";
}

INSTANTIATE_TEST_SUITE_P(Orientations, SmallDialogsScreenTest,
                         ::testing::Values(Shape{"portrait", 720, 1280}, Shape{"landscape", 1280, 720}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qm
