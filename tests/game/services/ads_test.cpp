// The advertising front on the desktop provider: loading and its announcement,
// a rewarded video played to its end or closed early, nothing loaded, a failing
// network, the retry pauses, interstitials in the no-ads state, adverts switched
// off, the settings kept out of the log, and the request pattern of a "watch"
// button (waiting, retrying by itself, one-shot callbacks, buttons given back).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/core/EventManager.h"
#include "game/core/GameConfig.h"
#include "game/economy/ExperienceManager.h"
#include "game/services/AdProviderRequest.h"
#include "game/services/AdsManager.h"
#include "game/services/FakeAdProvider.h"
#include "game/services/InterstitialAdImpl.h"
#include "game/services/RewardAdImpl.h"
#include "game/services/WaitingWidgets.h"

namespace qm {
namespace {

using Mode = FakeAdProvider::Mode;

// Fixture that loads a small scene holding an advert provider and a "watch" button, then joins the
// provider to the config, event bus and experience members below. Bus events and one-shot
// callbacks are pushed into the same calls vector, so a test can check their order against each
// other. Analytics reports go to analytics, events and codes. Time moves only through Run, so
// every delay is measured in simulated frames.
class AdsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    config.adsEnabled = true;
    config.rewardedAdUnitId_And = "rew-unit-7f3a9c";
    config.interstitialAdUnitId_And = "int-unit-51be02";
    config.SdkKey_And = "sdk-key-e4d1";
    engine.scenes.Register("ads", [](eng::Scene& s) {
      auto& o = s.CreateObject("AdsManager");
      o.AddComponent<AdsManager>();
      o.AddComponent<FakeAdProvider>();
      auto& b = s.CreateObject("btnWatch");
      b.AddComponent<eng::RectTransform>();
      WaitAdAnim::CreateOn(b.AddComponent<eng::Button>());
    });
    ASSERT_TRUE(engine.scenes.LoadSceneNow("ads"));
    auto* manager = engine.scenes.FindObjectOfType<AdsManager>();
    ASSERT_NE(manager, nullptr);
    // The tests need the desktop provider's mode switch, overlay and close button, so the
    // manager's provider is cast down. Any other provider type gives null and stops SetUp at the
    // next check.
    ads = dynamic_cast<FakeAdProvider*>(manager->AdProvider());
    ASSERT_NE(ads, nullptr);
    ads->gameConfig = &config;
    ads->eventManager = &bus;
    ads->experienceManager = &experience;
    // Level 2 is the lowest level at which the tests expect a forced interstitial to show, so by
    // default the level blocks nothing.
    experience.SetExperience(2, 0);
    // Each event is recorded in calls under its own name, for example "REWARDED_VIDEO_LOADED". The
    // listener key pairs the fixture with that name, which keeps the four registrations apart.
    for (GameEvent e : {GameEvent_REWARDED_VIDEO_LOADED, GameEvent_REWARDED_VIDEO_SUCCESS,
                        GameEvent_INTERSTITIAL_VIDEO_LOADED, GameEvent_BANNER_HIDDEN})
      bus.StartListening(e, ListenerKey::Of(this, GameEventName(e).data()),
                         MyEvent::Empty([this, e] { calls.push_back(std::string(GameEventName(e))); }));
    auto& a = ads->analytics;
    a.wantToShow = [this](AdsType t, Placements p) { Note("want", t, p); };
    a.wantToShowResult = [this](AdsType t, Placements p) { Note("result", t, p); };
    // Codes are appended in pairs, one pair per error, so codes[1] is the second code of the first
    // error. The message text is not recorded.
    a.wantToShowResultError = [this](AdsType t, Placements p, const std::string&, int32_t c1, int32_t c2) {
      Note("error", t, p);
      codes.push_back(c1);
      codes.push_back(c2);
    };
    a.watched = [this](AdsType t, Placements p, const std::string& net) { Note("watched " + net, t, p); };
    a.event = [this](const std::string& name, const EventParam&) { events.push_back(name); };
  }
  // Builds one line such as "want reward REW_LEVEL_UP", the form the tests compare against.
  void Note(const std::string& what, AdsType t, Placements p) {
    analytics.push_back(what + " " + std::string(AdsTypeName(t)) + " " + std::string(PlacementName(p)));
  }
  // Runs frames of 1/20 s for `seconds`.
  void Run(double seconds) {
    // Adding 0.05 over and over gathers rounding error. The small margin stops a sum that lands
    // just under the target from adding a frame: Run(0.6) is 12 frames, never 13. Zero or less
    // runs none.
    for (double t = 0; t < seconds - 1e-9; t += 0.05) engine.Frame(0.05);
  }
  // Both callbacks are one-shots that the provider clears after use, so they must be set again
  // before another show that is to be recorded.
  void SetCallbacks() {
    ads->OnRewardedVideoSuccess = [this] { calls.push_back("success"); };
    ads->OnRewardedVideoFail = [this] { calls.push_back("fail"); };
  }
  int Count(const std::string& what) const { return static_cast<int>(std::count(calls.begin(), calls.end(), what)); }

  // The services first: the scene's objects stop listening when the engine goes.
  GameConfig config;
  EventManager bus;
  ExperienceManager experience{nullptr};
  // Must stay declared below the bus and the experience manager. Members are destroyed in reverse
  // order, so the engine and its scene go while those two still exist.
  eng::Engine engine;
  // Points at a component of the loaded scene and does not own it.
  FakeAdProvider* ads = nullptr;
  std::vector<std::string> calls;
  std::vector<std::string> analytics;
  std::vector<std::string> events;
  std::vector<int32_t> codes;
};

TEST_F(AdsTest, AnAdvertLoadsAfterItsDelayAndIsAnnounced) {
  int loadedCallbacks = 0;
  ads->OnRewardedVideoLoaded = [&] { ++loadedCallbacks; };
  EXPECT_FALSE(ads->IsRewardedVideoLoaded());  // nothing before Init
  ads->Init();
  EXPECT_TRUE(ads->IsInit());
  EXPECT_TRUE(ads->IsNoAdsMode());
  EXPECT_EQ(events, (std::vector<std::string>{"init_ads_system_start", "init_ads_system_end"}));
  EXPECT_FALSE(ads->IsRewardedVideoLoaded());
  // The checks at 0.4 s and 0.6 s bracket the half-second load, far enough from it that one 0.05 s
  // frame either way does not matter.
  Run(0.4);
  EXPECT_FALSE(ads->IsRewardedVideoLoaded());
  Run(0.2);
  EXPECT_TRUE(ads->IsRewardedVideoLoaded());
  EXPECT_TRUE(ads->IsInterstitialLoaded());
  EXPECT_EQ(Count("REWARDED_VIDEO_LOADED"), 1);
  EXPECT_EQ(Count("INTERSTITIAL_VIDEO_LOADED"), 1);
  EXPECT_EQ(loadedCallbacks, 1);
  // The second that follows is longer than a load, so a second Init that started another one would
  // show up as a second announcement.
  ads->Init();  // once per provider
  Run(1);
  EXPECT_EQ(Count("REWARDED_VIDEO_LOADED"), 1);
  EXPECT_EQ(ads->BannerHeight(), 0);
}

TEST_F(AdsTest, ARewardedVideoPaysAtItsEndAndThenReportsItsClose) {
  ads->Init();
  Run(0.6);
  SetCallbacks();
  ads->ShowRewardedVideo(Placements::REW_LEVEL_UP);
  EXPECT_TRUE(ads->IsShowingRewarded());
  EXPECT_TRUE(ads->overlay->activeSelf());
  // The video lasts about five seconds: still playing and unpaid at 4.9 s, over by 5.1 s.
  Run(4.9);
  EXPECT_EQ(Count("success"), 0);
  EXPECT_TRUE(ads->IsShowing());
  Run(0.2);
  EXPECT_FALSE(ads->IsShowing());
  EXPECT_FALSE(ads->overlay->activeSelf());
  // Success once, then the close once; both one-shots are cleared.
  std::vector<std::string> order;
  // Load announcements also land in calls, so they are filtered out before the order is compared.
  for (const auto& c : calls)
    if (c == "success" || c == "fail" || c == "REWARDED_VIDEO_SUCCESS") order.push_back(c);
  // The fail callback doubles as the close report and runs even after a paid video. Code that uses
  // it must remember an earlier success, or it would treat a reward as a failure.
  EXPECT_EQ(order, (std::vector<std::string>{"success", "REWARDED_VIDEO_SUCCESS", "fail"}));
  EXPECT_FALSE(ads->OnRewardedVideoSuccess);
  EXPECT_FALSE(ads->OnRewardedVideoFail);
  // Despite its name this value counts down: it is set to the pause when an advert ends and
  // shrinks with each frame. The tolerance covers the frames run since the end.
  EXPECT_NEAR(ads->lastTimeShowInterstitial, AdProvider::INTERSTITIAL_PAUSE, 0.1);
  EXPECT_EQ(analytics, (std::vector<std::string>{"want reward REW_LEVEL_UP", "result reward REW_LEVEL_UP",
                                                 "watched DesktopTestAds reward REW_LEVEL_UP"}));
  // The next advert was asked for at once and is ready again.
  Run(0.6);
  EXPECT_TRUE(ads->IsRewardedVideoLoaded());
}

TEST_F(AdsTest, ClosingAVideoEarlyIsAFailure) {
  ads->Init();
  Run(0.6);
  SetCallbacks();
  ads->ShowRewardedVideo(Placements::REW_OFFLINE_EARNINGS);
  Run(2);
  ASSERT_TRUE(ads->btnCloseAd);
  ads->btnCloseAd->Click();
  EXPECT_FALSE(ads->IsShowing());
  EXPECT_EQ(Count("success"), 0);
  EXPECT_EQ(Count("fail"), 1);
  // Two seconds were played before the close, so six more pass the five-second mark. An end timer
  // left running would pay the reward here.
  Run(6);
  EXPECT_EQ(Count("success"), 0);
  EXPECT_EQ(Count("fail"), 1);
}

TEST_F(AdsTest, AskingWithNothingLoadedFailsOnceAndReportsTheWish) {
  ads->SetMode(Mode::None);
  ads->Init();
  Run(1);
  EXPECT_FALSE(ads->IsRewardedVideoLoaded());
  SetCallbacks();
  // The failure arrives inside this call; no frame is run before it is checked.
  ads->ShowRewardedVideo(Placements::REW_LEVEL_UP);
  EXPECT_EQ(Count("fail"), 1);
  EXPECT_EQ(Count("success"), 0);
  EXPECT_FALSE(ads->OnRewardedVideoFail);
  EXPECT_EQ(analytics, (std::vector<std::string>{"want reward REW_LEVEL_UP", "error reward REW_LEVEL_UP"}));
  // Nothing was loaded, so there is no network error to pass on and both codes hold the "no error"
  // value.
  EXPECT_EQ(codes, (std::vector<int32_t>{AdProvider::NoErrorCode, AdProvider::NoErrorCode}));
}

TEST_F(AdsTest, AnAdvertThatFailsToPlayGivesTheFailureAndLoadsAgain) {
  // In this mode loading succeeds and only the showing fails, which is why the advert is reported
  // as loaded first.
  ads->SetMode(Mode::Fail);
  ads->Init();
  Run(0.6);
  ASSERT_TRUE(ads->IsRewardedVideoLoaded());
  SetCallbacks();
  ads->ShowRewardedVideo(Placements::REW_MESSAGE_BOX_BUY_CELL);
  EXPECT_FALSE(ads->IsShowing());
  EXPECT_EQ(Count("fail"), 1);
  EXPECT_EQ(Count("success"), 0);
  ASSERT_EQ(codes.size(), 2u);
  EXPECT_EQ(codes[1], FakeAdProvider::ERROR_DISPLAY);
  Run(0.6);
  EXPECT_TRUE(ads->IsRewardedVideoLoaded());
}

TEST(AdRetry, PausesDoubleUpToAMinuteAndAHalf) {
  // The nth failure in a row waits 2 to the power n seconds, with n held at 6: the third waits 8,
  // the sixth 64, and the seventh and eighth still 64. Powers of two are exact in a double, so
  // plain equality works.
  const std::vector<double> expected = {2, 4, 8, 16, 32, 64, 64, 64};
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(RewardAdImpl::RetryDelay(static_cast<int32_t>(i + 1)), expected[i]) << "failure " << i + 1;
}

TEST_F(AdsTest, FailedLoadsAreRetriedAfterGrowingPauses) {
  ads->SetMode(Mode::None);
  ads->Init();
  // Each load takes 0.5 s to fail, then waits 2, 4, 8, 16, 32 and 64 s: failures at
  // 0.5, 3, 7.5, 16, 32.5, 65 and 129.5 s.
  struct Check {
    // Seconds since Init, not since the previous check.
    double at;
    int failures;
  };
  // Each failure has one check shortly before it and one shortly after. The third comes at 0.5 + 2
  // + 0.5 + 4 + 0.5 = 7.5 s, so 7.3 s still sees two and 7.7 s sees three.
  const std::vector<Check> checks = {{0.4, 0}, {0.7, 1}, {2.8, 1}, {3.2, 2}, {7.3, 2}, {7.7, 3}, {15.8, 3},
                                     {16.2, 4}, {32.3, 4}, {32.7, 5}, {64.8, 5}, {65.2, 6}, {129.3, 6}, {129.7, 7}};
  double now = 0;
  for (const Check& c : checks) {
    // Run takes a duration while the table holds absolute times, so only the difference from the
    // last check is played.
    Run(c.at - now);
    now = c.at;
    EXPECT_EQ(ads->rewardImpl()->retryAttempt, c.failures) << "at " << c.at;
    // Both kinds of advert fail and wait on the same schedule but keep separate counters.
    EXPECT_EQ(ads->interstitialImpl()->retryAttempt, c.failures) << "at " << c.at;
  }
  // Leaving the None mode loads at once, and the count starts over.
  ads->SetMode(Mode::Ready);
  // A 64-second pause was pending after the seventh failure; 0.6 s is enough only because the mode
  // change does not wait for it.
  Run(0.6);
  EXPECT_TRUE(ads->IsRewardedVideoLoaded());
  EXPECT_EQ(ads->rewardImpl()->retryAttempt, 0);
}

TEST_F(AdsTest, InterstitialsShowOnlyWhenForcedFromLevelTwo) {
  ads->Init();
  Run(0.6);
  // The no-ads state: a request that is not forced shows nothing and reports nothing.
  int shown = 0, dismissed = 0;
  ads->OnInterstitialShown = [&] { ++shown; };
  ads->OnInterstitialDismissed = [&] { ++dismissed; };
  // An interstitial is loaded and the level is high enough, so the refusal comes from the request
  // not being forced.
  ads->ShowInterstitial(Placements::INT_LEVEL_UP, false);
  EXPECT_FALSE(ads->IsShowing());
  EXPECT_TRUE(analytics.empty());
  // Forced at level 1: nothing either, no callback.
  experience.SetExperience(1, 0);
  ads->ShowInterstitial(Placements::INT_IN_GAME_BONUS_CHEST, true);
  EXPECT_FALSE(ads->IsShowing());
  EXPECT_EQ(shown + dismissed, 0);
  EXPECT_TRUE(analytics.empty());
  // Forced at level 2: shown, then dismissed at its end, then the pause.
  experience.SetExperience(2, 0);
  ads->ShowInterstitial(Placements::INT_IN_GAME_BONUS_CHEST, true);
  EXPECT_TRUE(ads->IsShowing());
  // IsShowing is true for either kind of advert; this one tells them apart.
  EXPECT_FALSE(ads->IsShowingRewarded());
  EXPECT_EQ(shown, 1);
  Run(5.1);
  EXPECT_EQ(dismissed, 1);
  EXPECT_EQ(Count("success"), 0);
  EXPECT_NEAR(ads->lastTimeShowInterstitial, 15, 0.1);
  Run(1);
  EXPECT_NEAR(ads->lastTimeShowInterstitial, 14, 0.1);
  // The callbacks set at the start outlived the two refused requests and are cleared only by the
  // advert that was shown.
  EXPECT_FALSE(ads->OnInterstitialShown);
  EXPECT_FALSE(ads->OnInterstitialDismissed);
}

TEST_F(AdsTest, WithAdvertsOffNothingLoadsAndRequestsDoNothing) {
  // The provider holds a pointer to this config, so a change made after SetUp but before Init
  // still counts.
  config.adsEnabled = false;
  ads->Init();
  EXPECT_TRUE(ads->IsNoAdsMode());
  EXPECT_FALSE(ads->IsInit());
  EXPECT_TRUE(events.empty());
  Run(2);
  EXPECT_FALSE(ads->IsRewardedVideoLoaded());
  SetCallbacks();
  ads->ShowRewardedVideo(Placements::REW_LEVEL_UP);
  ads->ShowInterstitial(Placements::INT_CRYSTAL_SHOP_BONUS_CHEST, true);
  // With adverts off even the fail callback stays silent, unlike a request that finds nothing
  // loaded. A caller cannot count on an answer in this state.
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(analytics.empty());
  // Hiding the banner is announced even with adverts off. It comes after the check for empty calls
  // because the announcement is recorded there.
  ads->DisableBanner(true);
  EXPECT_EQ(Count("BANNER_HIDDEN"), 1);
  EXPECT_EQ(ads->BannerHeight(), 0);
}

TEST_F(AdsTest, AdvertSettingsNeverReachTheLog) {
  // Must exist before Init so that the lines Init writes are captured.
  eng::LogCapture log;
  ads->Init();
  Run(0.6);
  SetCallbacks();
  ads->ShowRewardedVideo(Placements::REW_LEVEL_UP);
  Run(5.5);
  ads->ShowInterstitial(Placements::INT_CRYSTAL_SHOP_BONUS_CHEST, true);
  Run(5.5);
  // Shows that the capture really holds the provider's output; with an empty log the checks below
  // would pass without proving anything.
  EXPECT_TRUE(log.Contains("*** init ads network"));
  // These repeat the values given to the config in SetUp and must be changed together with them.
  for (const char* secret : {"rew-unit-7f3a9c", "int-unit-51be02", "sdk-key-e4d1"})
    EXPECT_FALSE(log.Contains(secret)) << secret;
}

// A "watch" button following the request pattern.
class RewardedRequestTest : public AdsTest {
 protected:
  void SetUp() override {
    // The base goes first because it loads the scene and sets ads, both used below.
    AdsTest::SetUp();
    button = engine.scenes.Current()->FindPath("btnWatch")->GetComponent<eng::Button>();
    wait = button->gameObject().GetComponent<WaitAdAnim>();
    request.adProvider = ads;
    request.waitAdAnim = wait;
    request.placement = Placements::REW_LEVEL_UP;
    request.onSuccess = [this] { calls.push_back("reward"); };
    request.onFail = [this] { calls.push_back("buttons back"); };
    request.onShowing = [this] { calls.push_back("buttons locked"); };
    // Passes the loaded event on to the request, which is how a waiting request gets its second
    // try. The key differs from the base fixture's, so the listener that records the same event
    // keeps working.
    bus.StartListening(GameEvent_REWARDED_VIDEO_LOADED, ListenerKey::Of(this, "forward"),
                       MyEvent::Empty([this] { request.OnRewardedVideoLoaded(); }));
  }
  eng::Button* button = nullptr;
  WaitAdAnim* wait = nullptr;
  RewardedVideoRequest request;
};

TEST_F(RewardedRequestTest, AWishWithoutAnAdvertWaitsAndPlaysByItselfOnceOneLoads) {
  ads->Init();  // loading takes half a second
  request.Request();
  EXPECT_TRUE(request.needRewarded);
  EXPECT_TRUE(wait->IsAnim());
  EXPECT_FALSE(button->interactable);
  EXPECT_TRUE(wait->animator->activeSelf());
  // The first try does go through the provider, so the wish is reported along with the error even
  // though the player only sees a wait.
  EXPECT_EQ(analytics, (std::vector<std::string>{"want reward REW_LEVEL_UP", "error reward REW_LEVEL_UP"}));
  Run(0.6);  // loaded: the request runs again without a second press
  EXPECT_FALSE(request.needRewarded);
  EXPECT_FALSE(wait->IsAnim());
  EXPECT_TRUE(button->interactable);
  EXPECT_TRUE(request.Showing());
  // Counts one because onShowing did not run for the first try, which found no advert.
  EXPECT_EQ(Count("buttons locked"), 1);
  Run(5.2);
  EXPECT_EQ(Count("reward"), 1);
  // The count also covers the first try: finding nothing loaded starts a wait and does not call
  // onFail.
  EXPECT_EQ(Count("buttons back"), 0);  // the close after a success restores nothing
  EXPECT_FALSE(request.Showing());
  EXPECT_FALSE(ads->OnRewardedVideoSuccess);
  EXPECT_FALSE(ads->OnRewardedVideoFail);
  // Later loads find no waiting request.
  Run(1);
  EXPECT_EQ(Count("reward"), 1);
}

TEST_F(RewardedRequestTest, AFailedVideoGivesTheButtonsBackWithoutReward) {
  ads->SetMode(Mode::Fail);
  ads->Init();
  Run(0.6);
  request.Request();
  // onShowing runs even when the video then fails to play, so each lock here is matched by one
  // give-back.
  EXPECT_EQ(Count("buttons locked"), 1);
  EXPECT_EQ(Count("buttons back"), 1);
  EXPECT_EQ(Count("reward"), 0);
  EXPECT_FALSE(request.Showing());
  // Closed early: the same.
  ads->SetMode(Mode::Ready);
  Run(0.6);
  request.Request();
  Run(1);
  ads->CloseAdvert();
  // Counts add up over the test: one from the failed video and one from the early close.
  EXPECT_EQ(Count("buttons back"), 2);
  EXPECT_EQ(Count("reward"), 0);
}

TEST_F(RewardedRequestTest, StoppingAWaitingRequestLeavesLaterLoadsAlone) {
  ads->SetMode(Mode::None);
  ads->Init();
  request.Request();
  ASSERT_TRUE(wait->IsAnim());
  request.Stop();  // the dialog closed
  EXPECT_FALSE(wait->IsAnim());
  ads->SetMode(Mode::Ready);
  // Long enough for an advert to load after the mode change, so a wish that outlived Stop would
  // have started a video by now.
  Run(1);
  EXPECT_FALSE(ads->IsShowing());
  // onShowing would have left this entry, so its absence shows that no video was started, not even
  // one that ended again.
  EXPECT_TRUE(calls.end() == std::find(calls.begin(), calls.end(), "buttons locked"));
}

TEST_F(RewardedRequestTest, AWaitWithNoAdvertSaysSoAfterAFewSecondsAndStillPlaysWhenOneLoads) {
  ads->SetMode(Mode::None);
  ads->Init();
  request.Request();
  ASSERT_TRUE(wait->IsAnim());
  ASSERT_NE(wait->noVideoLine, nullptr);
  // Stops half a second before the limit; the next run ends half a second after it.
  Run(WaitAdAnim::NO_VIDEO_AFTER - 0.5);
  EXPECT_FALSE(wait->noVideoLine->activeSelf());  // a short wait is only the spinner
  Run(1);
  EXPECT_TRUE(wait->noVideoLine->activeSelf());
  auto* line = wait->noVideoLine->GetComponent<eng::Text>();
  ASSERT_NE(line, nullptr);
  // The key is compared, not the shown text, because the locale is loaded only afterwards, to
  // check that the key has an English entry.
  EXPECT_EQ(line->key, WaitAdAnim::NO_VIDEO_KEY);
  engine.loc.Load(engine.data.Root() / "locales", "en");
  EXPECT_EQ(engine.loc.Get(WaitAdAnim::NO_VIDEO_KEY), "No video right now");
  // The wait and its retry go on: a video that loads at last still plays, and the line goes.
  ads->SetMode(Mode::Ready);
  Run(1);
  EXPECT_FALSE(wait->IsAnim());
  EXPECT_FALSE(wait->noVideoLine->activeSelf());
  EXPECT_TRUE(request.Showing());
  // A new wait starts its count again.
  Run(6);
  // The six seconds let the video finish and the next advert load. The request below still has to
  // wait, so this mode also withholds an advert that was already loaded.
  ads->SetMode(Mode::None);
  request.Request();
  Run(1);
  EXPECT_TRUE(wait->IsAnim());
  // Had the count carried on from the first wait, it would be past the limit and the line would
  // show at once.
  EXPECT_FALSE(wait->noVideoLine->activeSelf());
}

TEST(WaitAdAnimShopItem, HidesTheRowPictureWhileWaiting) {
  eng::Engine engine;
  engine.scenes.Register("row", [](eng::Scene& s) {
    auto& row = s.CreateObject("row");
    auto& item = row.AddComponent<WaitAdAnimShopItem>();
    item.image = &row.AddComponent<eng::Image>();
    item.animator = &row.CreateChild("spinner");
    item.disable = {&row.CreateChild("price")};
  });
  ASSERT_TRUE(engine.scenes.LoadSceneNow("row"));
  auto* item = engine.scenes.FindObjectOfType<WaitAdAnimShopItem>();
  ASSERT_NE(item, nullptr);
  // Nothing in the scene setup hides the spinner, so the component does it itself on loading.
  EXPECT_FALSE(item->animator->activeSelf());
  item->StopAnim();  // not waiting: nothing changes
  EXPECT_TRUE(item->image->enabled());
  item->StartAnim();
  item->StartAnim();  // ignored while waiting
  EXPECT_TRUE(item->IsAnim());
  EXPECT_FALSE(item->image->enabled());
  EXPECT_TRUE(item->animator->activeSelf());
  EXPECT_FALSE(item->disable[0]->activeSelf());
  // The spinner turns while it shows and stands still once hidden.
  engine.Frame(0.1);
  const float turned = item->animator->transform.localRotation;
  EXPECT_LT(turned, 0.f);
  // One stop ends the wait despite two starts: starts are not counted.
  item->StopAnim();
  EXPECT_FALSE(item->IsAnim());
  EXPECT_TRUE(item->image->enabled());
  EXPECT_TRUE(item->disable[0]->activeSelf());
  engine.Frame(0.1);
  // Exact equality is intended, since a hidden spinner's angle must not be touched at all.
  EXPECT_EQ(item->animator->transform.localRotation, turned);
}

}  // namespace
}  // namespace qm
