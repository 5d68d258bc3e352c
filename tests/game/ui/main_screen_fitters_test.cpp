// The layout parts of the main screen: header and footer fitters, the content
// fitter's modes, the scaler, the width limit and the orientation parts.
#include <gtest/gtest.h>

#include "engine/ui/Widgets.h"
#include "game/ui/ContentFitter.h"
#include "game/ui/EnableOnOrientationChange.h"
#include "game/ui/FooterFitter.h"
#include "game/ui/HeaderFitter.h"
#include "game/ui/MainScreenLayout.h"
#include "game/ui/MainScreenWidgets.h"
#include "game/ui/MoveOnOrientationChange.h"
#include "game/ui/ReplaceSpriteOnOrientationChange.h"
#include "game/ui/StretchWithMaxWidth.h"
#include "game/ui/UIScaler.h"
#include "tests/game/ui/main_screen_fixture.h"

namespace qm {
namespace {

using testing::MainScreenParts;

// A screen twice the reference size: 2 pixels a canvas unit. The safe area
// leaves 200 pixels at the top and 120 at the bottom.
constexpr int W = 1440, H = 2560;
constexpr eng::Rect kNotched{0, 120, 1440, 2560 - 120 - 200};

class FitterTest : public MainScreenParts {
 protected:
  void SetUp() override { SetScreen(W, H, kNotched); }
};

TEST_F(FitterTest, HeaderSitsBelowTheTopInsetInCanvasUnits) {
  HeaderFitter* fitter = nullptr;
  eng::RectTransform* rt = nullptr;
  Build([&](eng::GameObject& c) {
    rt = &AddRect(c, "Header", Place{{0, 1}, {1, 1}, {0.5f, 1}, {}, {0, 176}});
    fitter = &rt->gameObject().AddComponent<HeaderFitter>();
    fitter->eventManager = &bus;
  });
  Frames(2);
  EXPECT_FLOAT_EQ(rt->anchoredPosition.y, -100);  // 200 pixels at 2 pixels a unit
  SetScreen(W, H);
  Resized();
  Frames(2);
  EXPECT_FLOAT_EQ(rt->anchoredPosition.y, 0);
}

TEST_F(FitterTest, FooterSitsAboveTheBottomInsetRaisedByTheShopAndTheBanner) {
  FooterFitter* fitter = nullptr;
  eng::RectTransform* rt = nullptr;
  Build([&](eng::GameObject& c) {
    rt = &AddRect(c, "Footer", Place{{0, 0}, {1, 0}, {0.5f, 0}, {}, {0, 196}});
    fitter = &rt->gameObject().AddComponent<FooterFitter>();
    fitter->eventManager = &bus;
    fitter->bannerHeight = [] { return 100.f; };  // pixels
  });
  Seconds(0.4);
  EXPECT_FLOAT_EQ(rt->anchoredPosition.y, 60);
  // The shop's offset takes effect at the next fit.
  fitter->ShopOpen();
  EXPECT_FLOAT_EQ(rt->anchoredPosition.y, 60);
  Resized();
  Seconds(0.1);
  EXPECT_GT(rt->anchoredPosition.y, 60);
  EXPECT_LT(rt->anchoredPosition.y, 620);  // gliding
  Seconds(0.3);
  EXPECT_FLOAT_EQ(rt->anchoredPosition.y, 620);
  fitter->ShopClose();
  bus.TriggerEvent(GameEvent_BANNER_SHOWN);
  Seconds(0.4);
  EXPECT_FLOAT_EQ(rt->anchoredPosition.y, 110);  // 60 + 100 pixels of banner
  fitter->noAdsMode = true;
  fitter->Fit();
  Seconds(0.4);
  EXPECT_FLOAT_EQ(rt->anchoredPosition.y, 60);
  fitter->noAdsMode = false;
  bus.TriggerEvent(GameEvent_BANNER_HIDDEN);
  Seconds(0.4);
  EXPECT_FLOAT_EQ(rt->anchoredPosition.y, 60);
}

TEST_F(FitterTest, ASafeAreaOutsideTheScreenIsClippedToIt) {
  SetScreen(720, 1280, {-50, -40, 900, 1500});
  SafeInsets in = SafeInsetsPx(engine.screen);
  EXPECT_EQ(in.left, 0);
  EXPECT_EQ(in.bottom, 0);
  EXPECT_EQ(in.top, 0);
  SetScreen(720, 1280, {0, 0, 0, 0});  // none reported: the whole screen
  in = SafeInsetsPx(engine.screen);
  EXPECT_EQ(in.top + in.bottom + in.left + in.right, 0);
}

TEST_F(FitterTest, ContentFitterTopAndSafeAreaModes) {
  ContentFitter *top = nullptr, *area = nullptr, *missing = nullptr;
  eng::RectTransform *topRt = nullptr, *areaRt = nullptr, *missingRt = nullptr;
  Build([&](eng::GameObject& c) {
    topRt = &AddRect(c, "Top", Place{{0, 1}, {1, 1}, {0.5f, 1}, {}, {0, 100}});
    top = &topRt->gameObject().AddComponent<ContentFitter>();
    top->mode = ContentFitter::MODE::TOP;
    areaRt = &AddRect(c, "Area", Place::Span({0, 0.1f}, {1, 0.9f}));
    area = &areaRt->gameObject().AddComponent<ContentFitter>();
    area->mode = ContentFitter::MODE::SAFE_AREA;
    area->safeAreaTransform = areaRt;
    missingRt = &AddRect(c, "NoTarget", Place::Span({0, 0.1f}, {1, 0.9f}));
    missing = &missingRt->gameObject().AddComponent<ContentFitter>();
    missing->mode = ContentFitter::MODE::SAFE_AREA;
    for (ContentFitter* f : {top, area, missing}) f->eventManager = &bus;
  });
  EXPECT_FLOAT_EQ(topRt->anchoredPosition.y, -100);
  // The scene's anchors are kept and pulled in by the insets' share of the screen.
  EXPECT_FLOAT_EQ(areaRt->anchorMin.y, 0.1f + 120.f / H);
  EXPECT_FLOAT_EQ(areaRt->anchorMax.y, 0.9f - 200.f / H);
  EXPECT_EQ(missingRt->anchorMin.y, 0.1f);
  SetScreen(W, H);
  Resized();
  EXPECT_FLOAT_EQ(topRt->anchoredPosition.y, 0);
  EXPECT_FLOAT_EQ(areaRt->anchorMin.y, 0.1f);
  EXPECT_FLOAT_EQ(areaRt->anchorMax.y, 0.9f);
}

TEST_F(FitterTest, ContentFitterWithOnlyOneFitsOnce) {
  eng::RectTransform* rt = nullptr;
  Build([&](eng::GameObject& c) {
    rt = &AddRect(c, "Top", Place{{0, 1}, {1, 1}, {0.5f, 1}, {}, {0, 100}});
    auto& f = rt->gameObject().AddComponent<ContentFitter>();
    f.mode = ContentFitter::MODE::TOP;
    f.onlyOne = true;
    f.eventManager = &bus;
  });
  EXPECT_FLOAT_EQ(rt->anchoredPosition.y, -100);
  SetScreen(W, H);
  Resized();
  EXPECT_FLOAT_EQ(rt->anchoredPosition.y, -100);
}

struct ScaleCase {
  int width, height;
  float scale;
};

class ContentFitterScaleTest : public MainScreenParts, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(ContentFitterScaleTest, ScalesDownOnlyOnScreensAtLeastTwiceAsHighAsWide) {
  const ScaleCase c = GetParam();
  SetScreen(c.width, c.height);
  eng::RectTransform* rt = nullptr;
  Build([&](eng::GameObject& canvasObject) {
    rt = &AddRect(canvasObject, "Panel", Place::Fill());
    auto& f = rt->gameObject().AddComponent<ContentFitter>();
    f.mode = ContentFitter::MODE::SCALE;
    f.eventManager = &bus;
  });
  EXPECT_FLOAT_EQ(rt->gameObject().transform.localScale.x, c.scale);
  EXPECT_FLOAT_EQ(rt->gameObject().transform.localScale.y, c.scale);
}

INSTANTIATE_TEST_SUITE_P(Screens, ContentFitterScaleTest,
                         ::testing::Values(ScaleCase{1000, 2200, 0.885f},  // q = 2
                                           ScaleCase{1000, 1780, 1},       // q = 1
                                           ScaleCase{500, 1500, 0.59f},    // q = 3
                                           ScaleCase{2200, 1000, 1},       // landscape
                                           ScaleCase{1000, 1000, 1}));     // square: portrait, q = 1

TEST_F(FitterTest, ScalerAndWidthLimitFollowTheScreen) {
  eng::GameObject* scaled = nullptr;
  eng::RectTransform *parent = nullptr, *row = nullptr;
  Build([&](eng::GameObject& c) {
    auto& s = AddRect(c, "Scaled", Place::At({0.5f, 0.5f}, {0.5f, 0.5f}, {}, {100, 100}));
    auto& scaler = s.gameObject().AddComponent<UIScaler>();
    scaler.vecticalScale = {1, 1, 1};
    scaler.horizontalScale = {0.8f, 0.8f, 1};
    scaler.eventManager = &bus;
    scaled = &s.gameObject();
    parent = &AddRect(c, "Parent", Place::Fill());
    row = &AddRect(parent->gameObject(), "Row", Place::At({0.5f, 0}, {0.5f, 0}, {}, {10, 50}));
    auto& stretch = row->gameObject().AddComponent<StretchWithMaxWidth>();
    stretch.maxWidth = 640;
    stretch.eventManager = &bus;
  });
  Frames(1);
  EXPECT_FLOAT_EQ(scaled->transform.localScale.x, 1);
  EXPECT_FLOAT_EQ(row->Size().x, 640);  // the canvas is 720 wide
  EXPECT_FLOAT_EQ(row->Size().y, 50);
  // Landscape on a narrow screen: 1000 x 900 pixels is a canvas about 760 x 684 units.
  SetScreen(1000, 900);
  Resized();
  EXPECT_FLOAT_EQ(scaled->transform.localScale.x, 0.8f);
  EXPECT_FLOAT_EQ(row->Size().x, 640);
  SetScreen(600, 1400);  // a canvas narrower than the limit
  Resized();
  EXPECT_FLOAT_EQ(row->Size().x, parent->Size().x);
  EXPECT_LT(row->Size().x, 640);
}

TEST_F(FitterTest, OrientationPartsActOnTheEventOnlyAndASquareIsPortrait) {
  EnableOnOrientationChange* enable = nullptr;
  eng::RectTransform* moved = nullptr;
  eng::Image* image = nullptr;
  Build([&](eng::GameObject& c) {
    auto& e = AddRect(c, "LandscapeOnly", Place::Fill());
    enable = &e.gameObject().AddComponent<EnableOnOrientationChange>();
    enable->showOnLandscape = true;
    enable->showOnPortrait = false;
    moved = &AddRect(c, "Moved", Place::At({0, 0}, {0, 0}, {5, 5}, {10, 10}));
    auto& m = moved->gameObject().AddComponent<MoveOnOrientationChange>();
    m.positionVertical = {10, 20};
    m.positionHorizontal = {30, 40};
    image = &AddImage(c, "Picture", Place::Fill(), "start");
    auto& r = image->gameObject().AddComponent<ReplaceSpriteOnOrientationChange>();
    r.verticalSprite = "tall";
    r.horizontalSprite = "wide";
    enable->eventManager = &bus;
    m.eventManager = &bus;
    r.eventManager = &bus;
  });
  Frames(1);
  // Not when created: the scene's values stand.
  EXPECT_TRUE(enable->gameObject().activeSelf());
  EXPECT_EQ(moved->anchoredPosition, (eng::Vector2{5, 5}));
  EXPECT_EQ(image->sprite, "start");
  SetScreen(800, 800);
  Resized();
  EXPECT_FALSE(enable->gameObject().activeSelf());
  EXPECT_EQ(moved->anchoredPosition, (eng::Vector2{10, 20}));
  EXPECT_EQ(image->sprite, "tall");
  SetScreen(801, 800);
  Resized();
  EXPECT_TRUE(enable->gameObject().activeSelf());  // a hidden object comes back on the event
  EXPECT_EQ(moved->anchoredPosition, (eng::Vector2{30, 40}));
  EXPECT_EQ(image->sprite, "wide");
}

}  // namespace
}  // namespace qm
