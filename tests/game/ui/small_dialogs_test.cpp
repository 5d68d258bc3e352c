// The options, rate-me, consent and exit dialogs in the whole main scene.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/data/DataAssets.h"
#include "engine/log/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widgets.h"
#include "game/services/AnalyticsFile.h"
#include "game/services/AudioManager.h"
#include "game/services/VibrationManager.h"
#include "game/shops/MessageBoxNewElement.h"
#include "game/ui/MessageBoxExit.h"
#include "game/ui/MessageBoxGDRP.h"
#include "game/ui/MessageBoxOptions.h"
#include "game/ui/MessageBoxRateMe.h"
#include "game/ui/RateMeCheker.h"
#include "game/ui/WindowsManager.h"
#include "tests/game/persistence/game_world.h"
#include "tests/support/TempDir.h"

namespace qm {
namespace {

using nlohmann::json;

// Fixture for tests that play the dialogs inside the whole game. A test may fill `overrides` and
// `world.prefs` first, then starts the world; from there the dialogs are reached through Dialog(),
// their waiting order through Queue() and the recorded analytics through Events().
class SmallDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only the hook is set here. It reads `overrides` when the world starts, so a test can still
    // change them in its body, and a test that starts several worlds gets the values of the moment
    // each time.
    world.beforeStart = [this](eng::Engine& e) {
      // Events() reads the analytics file from this same directory, so the two must stay in step.
      e.dataDir = dir.path().string();
      e.loc.Load(e.data.Root() / "locales", "en");
      std::ifstream in(std::string(eng::DefaultAssetDir()) + "/configs/Quillmoor_IdleConfig.json");
      json config = json::parse(in);
      // Set before the overrides are merged, so a test can still turn analytics off; an override
      // replaces the whole top-level value of its key.
      config["analyticsEnabled"] = true;
      for (auto& [k, v] : overrides.items()) config[k] = v;
      e.data.Provide(GameConfig::RESOURCE_PATH, config);
    };
  }
  // Finds the dialog in the current scene even while it is closed, so a test can hold it before
  // showing it. The result is dereferenced unchecked, so the scene must contain a T.
  template <class T>
  T& Dialog() {
    return *world.engine().scenes.Current()->FindObjectOfType<T>(true);
  }
  std::vector<std::string> Queue() { return world.registry().WindowsManager()->QueueClassNames(); }
  // Analytics events of the engine provider with this name.
  std::vector<json> Events(const std::string& name) {
    // The file holds one JSON object per line. A file that was never written gives an empty list,
    // while a line that is not JSON throws and fails the test.
    std::vector<json> out;
    std::ifstream in(dir.path() / AnalyticsFile::FILE_NAME);
    for (std::string line; std::getline(in, line);) {
      json j = json::parse(line);
      // `j` is not const, so a missing "provider" reads as null and simply does not match. Events
      // come out in file order with their whole params, which lets tests compare for the exact
      // set.
      if (j["provider"] == "engine" && j.value("event", "") == name) out.push_back(j["params"]);
    }
    return out;
  }
  // A discovery up to `index`, its dialog seen and closed with OK.
  void Discover(int32_t index) {
    // The level goes into the catalogue before the event announces it. The same index may be
    // passed again to replay a discovery at that level.
    world.catalogue().LoadMaxUnlocked(ElementType::Life, index);
    world.events().TriggerEvent(GameEvent_NEW_ELEMENT_UNLOCKED);
    world.Frames(40);
    auto& discovery = Dialog<MessageBoxNewElement>();
    // A failed ASSERT returns from this helper only; the calling test carries on with its next
    // line.
    ASSERT_TRUE(discovery.IsOpened());
    discovery.btnOk->Click();
    world.Frames(40);
  }

  // Declared before `world`, so the directory and the overrides, both used by the start hook, are
  // destroyed after it.
  qmtest::TempDir dir{"qm-dialogs"};
  json overrides = json::object();
  testing::GameWorld world;
};

// Flips both switches away from their starting values, so that the state after the restart can
// only come from what was stored. The labels must change on the click itself, with no frame in
// between.
TEST_F(SmallDialogsTest, OptionsSwitchesLabelAndSurviveARestart) {
  world.Start();
  world.Frames(10);
  auto& options = Dialog<MessageBoxOptions>();
  options.OnClickShow();
  world.Frames(30);
  ASSERT_TRUE(options.IsOpened());
  EXPECT_EQ(options.audioButtonLabel->Plain(), "Sound: on");
  EXPECT_EQ(options.vibrationButtonLabel->Plain(), "Vibration: off");
  EXPECT_TRUE(options.btnRateMe->gameObject().activeSelf());  // the shipped game asks for ratings
  options.btnAudio->Click();
  options.btnVibro->Click();
  EXPECT_EQ(options.audioButtonLabel->Plain(), "Sound: off");
  EXPECT_EQ(options.vibrationButtonLabel->Plain(), "Vibration: on");
  options.btnOk->Click();
  world.Frames(30);
  EXPECT_FALSE(options.IsOpened());
  world.Restart();
  world.Frames(10);
  // Checked before the dialog is shown again, so the managers must have restored their state
  // without its help.
  EXPECT_FALSE(world.registry().AudioManager()->enabled);
  EXPECT_TRUE(world.registry().VibrationManager()->enabled);
  // Looked up again because `options` was found in the scene from before the restart.
  auto& again = Dialog<MessageBoxOptions>();
  again.OnClickShow();
  world.Frames(30);
  EXPECT_EQ(again.audioButtonLabel->Plain(), "Sound: off");
  // The rate-me button closes the options and asks for the rate-me dialog.
  again.btnRateMe->Click();
  world.Frames(40);
  // The exact one-entry list also shows that the options dialog has left the queue.
  EXPECT_EQ(Queue(), std::vector<std::string>{"MessageBoxRateMe"});
}

TEST_F(SmallDialogsTest, OptionsHideTheRateMeButtonWhenRatingIsOff) {
  // Must come before Start, which is when the overrides are merged into the config.
  overrides["rateme"] = false;
  world.Start();
  auto& options = Dialog<MessageBoxOptions>();
  options.OnClickShow();
  world.Frames(30);
  EXPECT_FALSE(options.btnRateMe->gameObject().activeSelf());
}

TEST(RateMeConditionsTest, WholeNumbersAreReadAndMalformedPartsSkipped) {
  struct Case {
    const char* text;
    std::vector<int32_t> levels;
    bool logged;
  };
  // Parts are split at commas, and a bad one costs only itself: "5, x, 20" still gives 5 and 20.
  // "level>=5" is a single bad part, so its 5 is not picked out. An empty part counts as malformed
  // too, and 99999999999 is beyond the int32_t maximum of 2147483647, so it is dropped rather than
  // wrapped.
  const Case cases[] = {{"5,10,20", {5, 10, 20}, false},
                        {" 5 , 10 ,20 ", {5, 10, 20}, false},
                        {"5, x, 20", {5, 20}, true},
                        {"level>=5", {}, true},
                        {"5,,7", {5, 7}, true},
                        {"99999999999", {}, true}};
  for (const Case& c : cases) {
    // A fresh capture for each case, so a message from an earlier text cannot satisfy a later one.
    eng::LogCapture log;
    EXPECT_EQ(RateMeCheker::ParseLevels(c.text), c.levels) << c.text;
    EXPECT_EQ(log.Contains("not a whole number"), c.logged) << c.text;
  }
}

// One long run whose steps build on each other: 4 is silent, 5 asks and gets three stars, 5 again
// is silent, 10 asks because a low rating does not count as rated, and after five stars 20 is
// silent.
TEST_F(SmallDialogsTest, RateMeAsksAtEachConfiguredDiscoveryOnceAndNeverAfterAGoodRating) {
  world.Start();
  world.Frames(10);
  auto& rateMe = Dialog<MessageBoxRateMe>();
  Discover(4);
  EXPECT_TRUE(Queue().empty());
  Discover(5);
  ASSERT_EQ(Queue(), std::vector<std::string>{"MessageBoxRateMe"});
  // Three stars: the dialog stays with its answer; only "rate_us" is recorded.
  rateMe.btns[2]->Click();
  world.Frames(60);
  EXPECT_TRUE(rateMe.IsOpened());
  EXPECT_TRUE(rateMe.answering());
  EXPECT_TRUE(rateMe.lowRateText->gameObject().activeSelf());
  EXPECT_FLOAT_EQ(rateMe.lowRateText->color.a, 1);
  EXPECT_FLOAT_EQ(rateMe.title->color.a, 0);
  ASSERT_NE(rateMe.titleRibbon, nullptr);
  EXPECT_FLOAT_EQ(rateMe.titleRibbon->color.a, 0);  // no empty plate left behind
  EXPECT_EQ(world.prefs.GetInt(RateMeCheker::PREFS_NAME_RATED), 0);
  EXPECT_TRUE(world.engine().links.opened().empty());
  rateMe.btns[4]->Click();  // the stars are an answer now, not buttons
  // Comparing the whole list proves that the fifth-star click above added no second event. The
  // star count is a string and i2 a number, and JSON equality tells the two apart.
  EXPECT_EQ(Events("rate_us"), std::vector<json>{json({{"i1", "3"}, {"i2", 1}})});
  rateMe.OnClickClose();
  world.Frames(40);
  Discover(5);  // the same level asks only once
  EXPECT_TRUE(Queue().empty());
  Discover(10);
  ASSERT_EQ(Queue(), std::vector<std::string>{"MessageBoxRateMe"});
  // The stars are back for the new showing; five stars rate and open the review.
  EXPECT_TRUE(rateMe.btns[0]->gameObject().GetComponent<eng::Image>()->color.a == 1);
  rateMe.btns[4]->Click();
  world.Frames(40);
  EXPECT_FALSE(rateMe.IsOpened());
  EXPECT_EQ(world.prefs.GetInt(RateMeCheker::PREFS_NAME_RATED), 1);
  EXPECT_EQ(world.engine().links.opened(), std::vector<std::string>{"review"});
  // "rate_native" goes once, on the next focus loss.
  world.engine().NotifyFocus(false);
  world.engine().NotifyFocus(true);
  world.engine().NotifyFocus(false);
  // Two focus losses but one entry: the second loss must add nothing.
  EXPECT_EQ(Events("rate_native"), std::vector<json>{json({{"i1", "5"}, {"i2", 1}})});
  Discover(20);
  EXPECT_TRUE(Queue().empty());
}

TEST_F(SmallDialogsTest, ClosingTheDiscoveryDialogAsksForARatingOnlyAtALevelOfTheListNotYetAsked) {
  struct Step {
    const char* what;
    int32_t level;
    bool rated;
    bool asks;
  };
  // The steps share one world, so their order matters: the third is silent only because the second
  // already asked at 5. Level 10 has not been asked before, so there the rating alone keeps the
  // dialog away.
  const Step steps[] = {
      {"level 4 is not in the list", 4, false, false},
      {"level 5 is", 5, false, true},
      {"level 5 again was asked already", 5, false, false},
      {"level 10 after a good rating", 10, true, false},
  };
  world.prefs.SetInt("tutorial_complete", 1);
  world.prefs.SetInt("tutorial05", 1);
  world.Start();
  world.Frames(10);
  auto& discovery = Dialog<MessageBoxNewElement>();
  auto& rateMe = Dialog<MessageBoxRateMe>();
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    // Written at every step, so the rating is set by the table and not by what happened earlier.
    world.prefs.SetInt(RateMeCheker::PREFS_NAME_RATED, step.rated ? 1 : 0);
    world.catalogue().LoadMaxUnlocked(ElementType::Life, step.level);
    world.events().TriggerEvent(GameEvent_NEW_ELEMENT_UNLOCKED);
    world.Frames(40);
    ASSERT_TRUE(discovery.IsOpened());
    // Asked only once the discovery has been seen.
    EXPECT_FALSE(rateMe.IsOpened());
    // The request must not even be waiting behind the discovery dialog, which IsOpened alone would
    // not show.
    for (const std::string& queued : Queue()) EXPECT_NE(queued, "MessageBoxRateMe");
    discovery.btnOk->Click();
    world.Frames(40);
    EXPECT_FALSE(discovery.IsOpened());
    EXPECT_EQ(rateMe.IsOpened(), step.asks);
    if (rateMe.IsOpened()) {
      // Closed without a rating, so the next step starts with no rate-me dialog open.
      rateMe.OnClickClose();
      world.Frames(40);
    }
  }
}

TEST_F(SmallDialogsTest, WithoutItsOwnDialogTheRateMeRequestGoesStraightToTheReview) {
  // With this off, the same request that queued a dialog in the tests above opens the review link
  // and queues nothing.
  overrides["kvRatemeDlg"] = false;
  world.Start();
  world.Frames(10);
  Discover(5);
  EXPECT_TRUE(Queue().empty());
  EXPECT_EQ(world.engine().links.opened(), std::vector<std::string>{"review"});
}

TEST_F(SmallDialogsTest, ConsentLinksOpenOnlySafeAddressesAndClosingAccepts) {
  struct Case {
    const char* url;
    bool opened;
  };
  // An https scheme alone is not enough: the address with a space in it must stay unopened.
  const Case cases[] = {{"https://quillmoor.example/privacy", true},
                        {"javascript:alert(1)", false},
                        {"file:///etc/passwd", false},
                        {"https://bad example", false},
                        {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    overrides["urlGDPR"] = c.url;
    // Each address needs its own world, since the config is provided at start; Quit at the end of
    // the loop makes room for the next one.
    world.Start();
    world.events().TriggerEvent(GameEvent_GDRP_DLG_NEED_SHOW);
    world.Frames(30);
    auto& gdrp = Dialog<MessageBoxGDRP>();
    ASSERT_TRUE(gdrp.IsOpened());
    gdrp.privacyPolicy->Click();
    EXPECT_EQ(world.engine().links.opened().size(), c.opened ? 1u : 0u);
    gdrp.btnOk->Click();
    world.Frames(30);
    EXPECT_FALSE(gdrp.IsOpened());
    world.Quit();
  }
}

TEST_F(SmallDialogsTest, ExitAsksAndCancelStays) {
  world.Start();
  world.events().TriggerEvent(GameEvent_ASK_TO_EXIT);
  world.Frames(30);
  auto& exit = Dialog<MessageBoxExit>();
  ASSERT_TRUE(exit.IsOpened());
  exit.btnCancel->Click();
  world.Frames(30);
  EXPECT_FALSE(exit.IsOpened());
  // Cancelling must leave the player in the main scene, not merely close the dialog.
  EXPECT_EQ(world.engine().scenes.Current()->name(), StartScene::MAIN_SCENE_NAME);
}

}  // namespace
}  // namespace qm
