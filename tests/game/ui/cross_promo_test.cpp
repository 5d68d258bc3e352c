// The cross-promotion settings text, its fetch from a server, the promotion
// triggers and the two cross-promotion dialogs.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/data/DataAssets.h"
#include "engine/log/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widgets.h"
#include "game/economy/CoinsManager.h"
#include "game/economy/ExperienceManager.h"
#include "game/ui/MessageBoxCrossPromo.h"
#include "game/ui/MessageBoxExitGameChina.h"
#include "game/ui/WidgetSorter.h"
#include "game/ui/WindowsManager.h"
#include "tests/game/persistence/game_world.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TempDir.h"

namespace qm {
namespace {

using nlohmann::json;

// Each case runs on a fresh sorter and checks two separate outcomes. ParseConfig returns false
// only for the cases whose text is refused as a whole, while a bad line inside an accepted text is
// dropped, with or without a log entry depending on the case.
TEST(WidgetSorterParseTest, ReadsTheSettingsLineByLineAndSkipsWhatIsMalformed) {
  struct Case {
    const char* name;
    std::string text;
    bool accepted;
    bool enable;
    std::vector<int32_t> levels;
    std::vector<std::string> elements;
    std::vector<int32_t> days;
    std::vector<std::string> gameIds;
    bool logged;
  };
  // A line is taken whole or not at all: "levels 1, two, 3" leaves levels empty instead of {1, 3},
  // and "days 1" survives the later days line whose number does not fit an int32_t. The "not text"
  // case passes its length of 10 because the string would otherwise end at the embedded zero byte.
  // The last case is 9 bytes over MAX_TEXT_BYTES.
  const Case cases[] = {
      {"the example", WidgetSorter().defConfig, true, false, {1, 2, 3}, {"lava", "rain", "water", "cloud", "weeds"},
       {1, 2, 3}, {"brinvale.quillmoor"}, false},
      {"keys by their start, any case, windows line ends",
       "CROSS_PROMO_ENABLE TRUE\r\nlevelsX 4,5\r\n# levels 9\r\n\r\nDays\t7\r\n", true, true, {4, 5}, {}, {7}, {},
       false},
      {"a game of three parts, a line without a value", "game a, b, c\ngame\nlevels\n", true, false, {}, {}, {}, {},
       false},
      {"several games, the unsafe store id skipped",
       "game One, one.app\ngame Two, two.app/../x\ngame Three, market://x\ngame Four, four_app", true, false, {}, {},
       {}, {"one.app", "four_app"}, true},
      {"malformed numbers skip the line", "levels 1, two, 3\ndays 1\ndays 99999999999\n", true, false, {}, {}, {1},
       {}, true},
      {"a malformed bool skips the line", "cross_promo_enable yes\n", true, false, {}, {}, {}, {}, true},
      {"not text", std::string("levels 1\0\x01", 10), false, false, {}, {}, {}, {}, true},
      {"too big", "levels 1\n" + std::string(WidgetSorter::MAX_TEXT_BYTES, '#'), false, false, {}, {}, {}, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WidgetSorter sorter;
    // The capture has to exist before ParseConfig runs, since its text is what tells quiet skips
    // from logged ones.
    eng::LogCapture log;
    EXPECT_EQ(sorter.ParseConfig(c.text), c.accepted);
    const WidgetSorterInfo& info = sorter.widgetSorterInfo;
    EXPECT_EQ(info.crossPromoEnable, c.enable);
    EXPECT_EQ(info.levels, c.levels);
    EXPECT_EQ(info.elements, c.elements);
    EXPECT_EQ(info.days, c.days);
    std::vector<std::string> ids;
    for (const GamePromo& g : sorter.gameList) ids.push_back(g.gameId);
    EXPECT_EQ(ids, c.gameIds);
    // Compared both ways, so a case marked false fails as soon as anything is logged; the captured
    // text is printed to show what it was.
    EXPECT_EQ(!log.Text().empty(), c.logged) << log.Text();
  }
}

class CrossPromoTest : public ::testing::Test {
 protected:
  // Installs the hook first and starts the world second, so the changed config is in place before
  // the game reads it. The lambda copies serverUrl because the hook outlives this call.
  void StartWith(const std::string& serverUrl) {
    world.beforeStart = [this, serverUrl](eng::Engine& e) {
      e.dataDir = dir.path().string();
      e.loc.Load(e.data.Root() / "locales", "en");
      std::ifstream in(std::string(eng::DefaultAssetDir()) + "/configs/Quillmoor_IdleConfig.json");
      json config = json::parse(in);
      // These overrides are applied to a parsed copy, so the config on disk stays as it is. The
      // bonus of 10 is the number the offer's label and payout are checked against later.
      config["crossPromoEnable"] = true;
      config["serverURL"] = serverUrl;
      config["promoBonus"] = 10;
      e.data.Provide(GameConfig::RESOURCE_PATH, config);
    };
    world.Start();
  }
  WidgetSorter& Sorter() { return *world.registry().WidgetSorter(); }
  // Plays frames until the settings have arrived (the worker thread answers in real time).
  void AwaitSettings() {
    // Gives up after 300 rounds, which is at least 3 seconds of sleeping. The loop watches
    // gameList, so the served text must hold a valid game line even when a test is about levels or
    // days.
    for (int i = 0; i < 300 && Sorter().gameList.empty(); ++i) {
      world.Frames(6);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_FALSE(Sorter().gameList.empty());
  }
  template <class T>
  T& Dialog() {
    return *world.engine().scenes.Current()->FindObjectOfType<T>(true);
  }

  // Declared before the world so that it is destroyed after it; the directory still exists while
  // the world shuts down.
  qmtest::TempDir dir{"qm-promo"};
  testing::GameWorld world;
};

TEST_F(CrossPromoTest, FetchedSettingsTriggerAtTheirLevelAndTheDialogsPayOnceAndOpenTheStore) {
  qmtest::LocalHttpServer server({200, "cross_promo_enable true\nlevels 2\ngame Brinvale, brinvale.quillmoor\n"});
  StartWith(server.Url());
  AwaitSettings();
  EXPECT_EQ(server.requests(), 1);
  EXPECT_FALSE(Sorter().NeedPromo());
  // Setting the level alone announces nothing, so the event is raised by hand. Level 2 matches the
  // served "levels 2".
  world.registry().ExperienceManager()->data.level = 2;
  world.events().TriggerEvent(GameEvent_LEVEL_UP);
  EXPECT_TRUE(Sorter().NeedPromo());
  EXPECT_EQ(world.prefs.GetInt(WidgetSorter::DID_SHOW), 1);
  // Taking the flag also clears it, unlike NeedPromo, which can be asked repeatedly.
  EXPECT_TRUE(Sorter().TakeNeedPromo());
  EXPECT_FALSE(Sorter().NeedPromo());
  // The level-up dialog the level brought goes first.
  world.Frames(30);
  world.registry().WindowsManager()->CloseTop();
  world.Frames(30);

  // The offer: OK pays the bonus once however often it is pressed, and opens the store page.
  const double coins = world.registry().CoinsManager()->Coins();
  world.events().TriggerEvent(GameEvent_SHOW_CROSS_PROMO_DLG);
  world.Frames(30);
  auto& offer = Dialog<MessageBoxCrossPromo>();
  ASSERT_TRUE(offer.IsOpened());
  EXPECT_EQ(offer.okLabel->Plain(), "Go! +10");
  // Both clicks come before another frame runs, so the guard against paying twice cannot depend on
  // the dialog having closed.
  offer.okBtn->Click();
  offer.okBtn->Click();
  EXPECT_EQ(world.registry().CoinsManager()->Coins(), coins + 10);
  EXPECT_EQ(world.engine().links.opened(), std::vector<std::string>{"market://details?id=brinvale.quillmoor"});
  // Losing and regaining focus imitates the trip to the store and back, after which the offer must
  // have closed.
  world.engine().NotifyFocus(false);
  world.engine().NotifyFocus(true);
  world.Frames(30);
  EXPECT_FALSE(offer.IsOpened());

  // The chest's dialog opens the same store page.
  world.events().TriggerEvent(GameEvent_CROSS_PROMO_CHEST_OPENED);
  world.Frames(30);
  auto& chest = Dialog<MessageBoxExitGameChina>();
  ASSERT_TRUE(chest.IsOpened());
  chest.btnOk->Click();
  // The list of opened links accumulates: one from the offer and one from this click.
  EXPECT_EQ(world.engine().links.opened().size(), 2u);
}

TEST_F(CrossPromoTest, DaysTriggerOnceAfterInstalledTimeAndAFailedFetchLeavesThePromotionOff) {
  qmtest::LocalHttpServer server({200, "cross_promo_enable true\ndays 1\ngame B, b.app\n"});
  StartWith(server.Url());
  AwaitSettings();
  world.Frames(70);
  EXPECT_FALSE(Sorter().NeedPromo());
  // One day of 86400 seconds plus 5, so the clock is clearly past the "days 1" threshold.
  world.clock.Advance(86400 + 5);
  world.Frames(70);
  EXPECT_TRUE(Sorter().TakeNeedPromo());
  // The days already used are stored as a JSON array, here [1], and the frames that follow must
  // not trigger day 1 again.
  EXPECT_EQ(json::parse(world.prefs.GetString(WidgetSorter::DAY_CHECK)), json({1}));
  world.Frames(130);
  EXPECT_FALSE(Sorter().NeedPromo());
  world.Quit();

  // The body is well-formed and would switch the promotion on, so only the status 500 can keep it
  // off.
  qmtest::LocalHttpServer broken({500, "cross_promo_enable true\nlevels 1\n"});
  StartWith(broken.Url());
  // AwaitSettings cannot be used here because no game ever arrives; the loop waits for the request
  // to reach the server instead.
  for (int i = 0; i < 100 && broken.requests() == 0; ++i) {
    world.Frames(6);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  world.Frames(30);
  // A counted request may still be waiting for its answer, so real time passes for the worker
  // thread and then a few frames let the game pick up the result.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  world.Frames(5);
  EXPECT_FALSE(Sorter().widgetSorterInfo.crossPromoEnable);
  EXPECT_EQ(broken.requests(), 1);
}

}  // namespace
}  // namespace qm
