/*
 * Checks the game controller's rules: what crates hold, how the crate queue drains, when time away
 * is paid, how the level timer is saved, and how cells are sold. A test starts a GameWorld, brings
 * the controller to a state, drives it by calls, frames, keys or bus events, and reads the result
 * from the field, the stored preferences and an EventCounter. Whatever has to act while the scene
 * loads is installed before Start, through beforeStart or a probe scene. Where chance decides, a
 * second RandomStream with the same seed predicts the draws, so the number and order of draws
 * matter as well.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "game/economy/ResourceManager.h"
#include "game/services/AdProvider.h"
#include "game/services/ConsentService.h"
#include "tests/game/persistence/game_world.h"

namespace qm {
namespace {

using testing::GameWorld;

// Counts the events raised while it lives.
struct EventCounter {
  EventCounter(EventManager& bus, std::initializer_list<GameEvent> events) : bus_(bus) {
    for (GameEvent e : events)
      bus_.StartListening(e, ListenerKey::Of(this, "count"), MyEvent::Empty([this, e] { ++counts[e]; }));
  }
  // The listeners capture this object, so they must be gone before it is, and the bus must still
  // exist at that point.
  ~EventCounter() { bus_.StopAllOf(this); }
  std::map<GameEvent, int> counts;
  // A kind that was not raised, or not listened to, reads as 0; the lookup adds the entry, so this
  // can't be const.
  int operator[](GameEvent e) { return counts[e]; }

 private:
  EventManager& bus_;
};

// Changes one value in the loaded config and provides the result under the same path. Call it
// before the game reads its config, as from beforeStart. A failed load leaves only this helper,
// not the calling test.
void ProvideAdsEnabled(eng::Engine& engine, bool on) {
  auto j = engine.data.Load(GameConfig::RESOURCE_PATH);
  ASSERT_TRUE(j);
  (*j)["adsEnabled"] = on;
  engine.data.Provide(GameConfig::RESOURCE_PATH, *j);
}

class GameManagerTest : public ::testing::Test {
 protected:
  GameWorld world;

  void SetMaxUnlocked(int inanimate, int life) {
    world.catalogue().LoadMaxUnlocked(ElementType::Inanimate, inanimate);
    world.catalogue().LoadMaxUnlocked(ElementType::Life, life);
  }
  // Fails the test unless exactly one cell is busy, and returns null for an empty field, so
  // callers in long loops can check the pointer.
  Element* OnlyElement() {
    auto busy = world.field().GetBusyCells();
    EXPECT_EQ(busy.size(), 1u);
    return busy.empty() ? nullptr : busy[0]->element;
  }
};

// `u` is the highest discovered index. For u = 12 the standard chest holds 12 - 9 = 3, the bonus
// chest one more, 4, the free gold chest 12 - 2 = 10, and the gold chest 12 - d, that is 8 down to
// 5 for d from 4 to 7. For u = 6 both gold chests hold 5 whatever d is.
TEST(ChestIndexTest, TablesForTheHighestDiscoveredIndex) {
  struct Case {
    int u;
    int standard;
    int bonus;                 // before the crate raises it to 0
    std::set<int> gold;        // all the indices a gold chest may hold
    int goldFree;
  } cases[] = {
      {-1, 0, -2, {-2}, -2}, {3, 0, 2, {2}, 2}, {6, 0, 1, {5}, 5}, {10, 1, 2, {3, 4, 5, 6}, 8}, {12, 3, 4, {5, 6, 7, 8}, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.u);
    EXPECT_EQ(GameManager::StandardChestIndex(c.u), c.standard);
    EXPECT_EQ(GameManager::BonusChestIndex(c.u), c.bonus);
    // The free gold chest's index needs no draw, so no draw function is passed.
    EXPECT_EQ(GameManager::GoldChestIndex(c.u, BoxType::GOLD_CHEST_FREE, nullptr), c.goldFree);
    std::set<int> seen;
    // A fixed d replaces the random draw, so the whole set of possible indices is covered without
    // relying on chance.
    for (int d = 4; d <= 7; ++d) seen.insert(GameManager::GoldChestIndex(c.u, BoxType::GOLD_CHEST, [d] { return d; }));
    EXPECT_EQ(seen, c.gold);
  }
  // Values on both sides of each step: the chance falls between 10 and 11 and again between 20 and
  // 21.
  EXPECT_DOUBLE_EQ(GameManager::BonusChestChance(10), 0.10);
  EXPECT_DOUBLE_EQ(GameManager::BonusChestChance(11), 0.08);
  EXPECT_DOUBLE_EQ(GameManager::BonusChestChance(20), 0.08);
  EXPECT_DOUBLE_EQ(GameManager::BonusChestChance(21), 0.06);
}

TEST_F(GameManagerTest, CratesOfEveryKindHoldTheirTableIndex) {
  world.Start();
  SetMaxUnlocked(10, 10);
  std::set<int> gold;
  // With four possible values of d, 200 drops leave practically no chance of missing one. The
  // field is emptied each time so that OnlyElement finds the new crate alone.
  for (int i = 0; i < 200; ++i) {
    world.ClearField();
    ASSERT_TRUE(world.game().AddAnyBox(WaitBox(BoxType::GOLD_CHEST)));
    gold.insert(OnlyElement()->Index());
  }
  EXPECT_EQ(gold, (std::set<int>{3, 4, 5, 6}));  // every d from 4 to 7 is drawn
  // The last row shows that AddAnyBox puts index 0 in a plain chest even at u = 12, while
  // AddStandartChest below gives 3. The row with u = -1 shows the table's -2 raised to 0.
  struct Case {
    int u;
    BoxType type;
    int index;
  } cases[] = {{10, BoxType::GOLD_CHEST_FREE, 8}, {6, BoxType::GOLD_CHEST, 5}, {6, BoxType::GOLD_CHEST_FREE, 5},
               {12, BoxType::BONUS_CHEST, 4},     {3, BoxType::BONUS_CHEST, 2}, {-1, BoxType::BONUS_CHEST, 0},
               {12, BoxType::CHEST, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.u) + " " + std::string(BoxTypeName(c.type)));
    // Both lines get the same value, so the expected index holds whichever line the crate's
    // element comes from.
    SetMaxUnlocked(c.u, c.u);
    world.ClearField();
    ASSERT_TRUE(world.game().AddAnyBox(WaitBox(c.type)));
    EXPECT_EQ(OnlyElement()->Index(), c.index);
    EXPECT_EQ(OnlyElement()->Box(), c.type);
    // No frame has run since the drop, so the crate is still falling.
    EXPECT_EQ(OnlyElement()->state, Element::State::Fall);
  }
  // A standard chest from the chest button with U = 12 holds index 3.
  world.ClearField();
  SetMaxUnlocked(12, 12);
  // Far below the fifteenth chest, so this one can't turn into a bonus chest.
  world.game().chestCounter = 0;
  ASSERT_TRUE(world.game().AddStandartChest(BoxType::CHEST));
  EXPECT_EQ(OnlyElement()->Index(), 3);
  EXPECT_EQ(OnlyElement()->Box(), BoxType::CHEST);
  // A queued element crate holds exactly the queued element.
  world.ClearField();
  ASSERT_TRUE(world.game().AddBox(WaitBox(BoxType::BOX, ElementId(ElementType::Life, 9))));
  EXPECT_EQ(OnlyElement()->id, ElementId(ElementType::Life, 9));
  EXPECT_EQ(OnlyElement()->Box(), BoxType::BOX);
}

TEST_F(GameManagerTest, FromTheFifteenthChestOnEachMayBecomeABonusChest) {
  world.Start();
  SetMaxUnlocked(5, 5);  // p = 0.10
  // The draws the chests will see, from the same seeded stream.
  RandomStream expected(RandomStreams::StreamSeed(7, GameManager::RANDOM_BONUS_CHEST));
  int counter = 0, bonuses = 0;
  for (int i = 0; i < 400; ++i) {
    world.ClearField();
    ASSERT_TRUE(world.game().AddStandartChest(BoxType::CHEST));
    ++counter;
    // One draw per chest, also for the first fourteen where it can't matter. If the controller
    // skipped those draws, the two streams would drift apart and later chests would differ from
    // the prediction.
    double r = expected.Range(0.0, 1.0);
    bool bonus = r < 0.10 && counter >= 15;
    SCOPED_TRACE(i);
    Element* e = OnlyElement();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Box(), bonus ? BoxType::BONUS_CHEST : BoxType::CHEST);
    EXPECT_EQ(e->Index(), bonus ? 1 : 0);  // U = 5: bonus index max(5 - 9, 0) + 1
    // A bonus chest starts the count again: after one on the 17th chest, the next can come on the
    // 32nd at the earliest.
    if (bonus) {
      counter = 0;
      ++bonuses;
    }
    EXPECT_EQ(world.game().ChestCounter(), counter);
    // The counter is stored after each chest; the default of -1 tells a missing key from a stored
    // 0.
    EXPECT_EQ(world.prefs.GetInt("chest_counter", -1), counter);
  }
  // Makes sure that the bonus branch was really taken. A bonus is due about every 14 + 10 = 24
  // chests, so some 16 are to be expected in 400.
  EXPECT_GT(bonuses, 3);
}

TEST_F(GameManagerTest, WithAdvertsOffEveryChestIsAStandardChest) {
  // Has to be set before Start, because the switch is part of the config that the game loads.
  world.beforeStart = [](eng::Engine& e) { ProvideAdsEnabled(e, false); };
  world.Start();
  SetMaxUnlocked(12, 12);
  // Well past fifteen, so the advert switch is what holds the bonus chests back, not the count.
  world.game().chestCounter = 100;
  for (BoxType t : {BoxType::CHEST, BoxType::BONUS_CHEST, BoxType::GOLD_CHEST}) {
    for (int i = 0; i < 60; ++i) {
      world.ClearField();
      ASSERT_TRUE(world.game().AddStandartChest(t));
      EXPECT_EQ(OnlyElement()->Box(), t);
      // The crate keeps the kind that was asked for, but its index is the standard 12 - 9 = 3 for
      // all three kinds, not 4 for a bonus chest or 5 to 8 for a gold one.
      EXPECT_EQ(OnlyElement()->Index(), 3);
    }
  }
  // Of the 180 crates only the 60 asked for as CHEST are counted: 100 + 60 = 160.
  EXPECT_EQ(world.game().ChestCounter(), 160);
}

TEST_F(GameManagerTest, NoFreeCellRaisesNoMoreSpaceAndAsksForTheBuyTileDialog) {
  world.Start();
  std::vector<std::map<std::string, std::string>> dialogs;
  world.game().hooks.showBuyTileDialog = [&](const std::map<std::string, std::string>& p) { dialogs.push_back(p); };
  world.FillField();
  // Created after the field is filled, so elements made by the filling are not counted.
  EventCounter events(world.events(), {GameEvent_NO_MORE_SPACE, GameEvent_ELEMENT_CREATED});
  EXPECT_FALSE(world.game().AddStandartChest(BoxType::CHEST));
  EXPECT_EQ(events[GameEvent_NO_MORE_SPACE], 1);
  EXPECT_EQ(events[GameEvent_ELEMENT_CREATED], 0);
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].at("start"), "auto");
  // A chest that found no cell does not count towards the next bonus chest.
  EXPECT_EQ(world.game().ChestCounter(), 0);
}

// The registry's scene with one more object that acts while the scene wakes,
// before the game controller has loaded anything.
struct EarlyProbe : eng::Component {
  std::function<void(GameManager&)> onAwake;
  void Awake() override {
    // Does nothing when the registry or the controller isn't there yet, so a test should check an
    // effect of its callback, not assume that it ran.
    if (auto* r = GlobalDataManager::Of(engine()); r && r->GameManager() && onAwake) onAwake(*r->GameManager());
  }
};

void UseProbeScene(GameWorld& world, std::function<void(GameManager&)> onAwake,
                   std::function<void(eng::Engine&)> more = {}) {
  // Takes over the world's beforeStart, so further preparation must be passed as `more`. The
  // callback is kept by copy and runs again at each later Start, since the scene is registered
  // anew with each engine.
  world.sceneName = "probe";
  world.beforeStart = [onAwake, more](eng::Engine& engine) {
    engine.scenes.Register("probe", [onAwake](eng::Scene& s) {
      BuildMainScene(s);
      s.CreateObject("EarlyProbe").AddComponent<EarlyProbe>().onAwake = onAwake;
    });
    if (more) more(engine);
  };
}

TEST_F(GameManagerTest, QueueingBeforeTheSavedStateIsLoadedIsRefused) {
  // Both results start out as the wrong answer, so the checks below fail if the probe never ran.
  bool early = true;
  BoxType top = BoxType::CHEST;
  eng::LogCapture log;
  UseProbeScene(world, [&](GameManager& gm) {
    // The second call is made only if the first is refused, so a false result means that both
    // were.
    early = gm.AddBoxToQueue(BoxType::GOLD_CHEST) || gm.AddElementToQueue(ElementId(ElementType::Life, 2));
    top = gm.getTopBoxTypeInQueue();
    gm.CountOfflineEarnings();  // before the field exists: only the debug line
  });
  world.Start();
  EXPECT_FALSE(early);
  EXPECT_EQ(top, BoxType::NONE);
  EXPECT_TRUE(log.Contains("GameManager: CountOfflineEarnings: fieldData is null <<"));
  EXPECT_TRUE(world.game().boxQueue->empty());
  EXPECT_TRUE(world.game().AddBoxToQueue(BoxType::GOLD_CHEST));
  EXPECT_EQ(world.game().getTopBoxTypeInQueue(), BoxType::GOLD_CHEST);
  // Queueing stores the queue at once, without a frame or an explicit save.
  EXPECT_EQ(world.Str("box_queue"), R"([{"type":6,"elementId":null,"freeGoldBox":false}])");
}

TEST_F(GameManagerTest, ACrateThatCannotDropStaysAtTheHeadAndOneDropsPerFrame) {
  world.Start();
  auto& gm = world.game();
  world.FillField();
  ASSERT_TRUE(gm.AddElementToQueue(ElementId(ElementType::Life, 4)));
  ASSERT_TRUE(gm.AddBoxToQueue(BoxType::GOLD_CHEST));
  ASSERT_TRUE(gm.AddBoxToQueue(BoxType::CHEST));
  // Twenty frames give the controller many chances to drop; with no free cell the queue must
  // neither shrink nor change its order.
  world.Frames(20);
  ASSERT_EQ(gm.boxQueue->size(), 3u);
  EXPECT_EQ(gm.getTopBoxTypeInQueue(), BoxType::BOX);
  // Three cells free up: the head drops first, one crate a frame.
  Cell* freed[3] = {world.field().GetCell(1, 0), world.field().GetCell(2, 1), world.field().GetCell(0, 2)};
  for (Cell* c : freed) {
    // Clearing the cell's pointer is what frees the cell; the old element is switched off as well
    // because its object stays in the scene.
    c->element->gameObject().SetActive(false);
    c->element = nullptr;
  }
  // Three cells are free, yet a single frame takes just the head, so the queue goes from 3 to 2, 1
  // and 0 over three frames.
  world.Frames(1);
  ASSERT_EQ(gm.boxQueue->size(), 2u);
  EXPECT_EQ(gm.getTopBoxTypeInQueue(), BoxType::GOLD_CHEST);
  EXPECT_EQ(gm.lastCreatedElement->id.SameElement(ElementId(ElementType::Life, 4)), true);
  EXPECT_EQ(gm.lastCreatedElement->Box(), BoxType::BOX);
  EXPECT_EQ(world.Str("box_queue"),
            R"([{"type":6,"elementId":null,"freeGoldBox":false},{"type":2,"elementId":null,"freeGoldBox":false}])");
  world.Frames(1);
  EXPECT_EQ(gm.boxQueue->size(), 1u);
  EXPECT_EQ(gm.lastCreatedElement->Box(), BoxType::GOLD_CHEST);
  world.Frames(1);
  EXPECT_TRUE(gm.boxQueue->empty());
  EXPECT_EQ(world.Str("box_queue"), "[]");
  EXPECT_FALSE(world.field().HasFreeCell());
  // The drops are saved with the field's elements.
  EXPECT_NE(world.Str("elements_v2").find(R"("id":{"type":1,"index":4,"skin":0},"box":1)"), std::string::npos);
}

TEST_F(GameManagerTest, OfflineEarningsCountOnlyAfterMoreThanAMinute) {
  world.Start();
  EventCounter events(world.events(), {GameEvent_GIVE_OFFLINE_EARNINGS});
  auto& gm = world.game();
  gm.storeLastPlayTime();
  const std::string stored = world.Str("last_play_time");
  // Exactly one minute is not enough: the limit itself doesn't pay.
  world.clock.Advance(60);
  gm.CountOfflineEarnings();
  EXPECT_EQ(events[GameEvent_GIVE_OFFLINE_EARNINGS], 0);
  EXPECT_NEAR(gm.timeSinceLastSave, 60, 1e-6);
  EXPECT_EQ(world.Str("last_play_time"), stored);  // an absence that pays nothing keeps the moment
  // The stored moment didn't move, so this second adds to the 60 before it and the absence is now
  // 61 s.
  world.clock.Advance(1);
  gm.CountOfflineEarnings();
  EXPECT_EQ(events[GameEvent_GIVE_OFFLINE_EARNINGS], 1);
  EXPECT_EQ(gm.timeSinceLastSave, 0);
  EXPECT_EQ(world.Str("last_play_time"), DateTimeStamp::NowLocal(world.clock).ToString());
  // A second count straight after finds no absence.
  gm.CountOfflineEarnings();
  EXPECT_EQ(events[GameEvent_GIVE_OFFLINE_EARNINGS], 1);
  // Garbage or nothing stored: now is stored and nothing is paid.
  world.prefs.SetString("last_play_time", "yesterday");
  world.clock.Advance(500);
  // Starts after the earlier counts, so the single message can only come from the unreadable time.
  eng::LogCapture log;
  gm.CountOfflineEarnings();
  EXPECT_EQ(events[GameEvent_GIVE_OFFLINE_EARNINGS], 1);
  EXPECT_EQ(world.Str("last_play_time"), DateTimeStamp::NowLocal(world.clock).ToString());
  EXPECT_EQ(log.Count("last_play_time"), 1);
}

TEST_F(GameManagerTest, StartUpCountsOfflineEarningsOnceTheConsentStepCompletes) {
  world.Start();
  // The first run ends with a proper quit, which stores the last play time that the hour away is
  // measured from.
  world.Quit();
  world.clock.Advance(3600);
  DesktopConsentService consent;
  consent.canRequestAds = false;
  consent.formError = "form failed";
  int offline = 0;
  // Time away may be paid during Start itself, so the listener is attached while the scene wakes;
  // an EventCounter made after Start would miss it.
  UseProbeScene(world, [&](GameManager& gm) {
    gm.SetConsentService(&consent);
    auto* bus = GlobalDataManager::Of(gm.engine())->EventManager();
    bus->StartListening(GameEvent_GIVE_OFFLINE_EARNINGS, ListenerKey::Of(&offline, "n"),
                        MyEvent::Empty([&] { ++offline; }));
  });
  eng::LogCapture log;
  world.Start();
  EXPECT_EQ(consent.updates, 1);
  EXPECT_EQ(consent.formsShown, 1);  // consent did not allow adverts: the form is shown
  EXPECT_TRUE(world.game().consentCompleted());
  EXPECT_TRUE(log.Contains("form failed"));  // the error is only logged
  EXPECT_EQ(offline, 1);
}

// A consent service whose form stays open until the test closes it.
struct HeldConsent : IConsentService {
  Completion pending;
  // The update completes at once and adverts stay disallowed, so the controller goes on to ask for
  // the form. Its completion is held in `pending`, which leaves start-up waiting until the test
  // calls it.
  void RequestConsentInfoUpdate(bool, Completion done) override { done(""); }
  bool CanRequestAds() const override { return false; }
  void LoadAndShowConsentFormIfRequired(Completion done) override { pending = std::move(done); }
};

// A process ended without quitting (killed, crashed) stores nothing on its way out:
// the last play time must already be about as fresh as the moment it stopped, but
// must never move before the time away has been counted, nor while the game is not
// in front.
TEST_F(GameManagerTest, AGameEndedWithoutQuittingPaysOfflineEarningsOnlyForTheTimeItWasNotRunning) {
  // Seconds between the stored moment and now. An unreadable value gives -1, which would pass the
  // upper limit below, so the check inside is what reports it.
  auto stampAge = [&] {
    auto stored = DateTimeStamp::TryParse(world.Str("last_play_time"));
    EXPECT_TRUE(stored);
    return stored ? DateTimeStamp::SecondsBetween(*stored, DateTimeStamp::NowLocal(world.clock)) : -1;
  };
  int offline = 0;
  HeldConsent* holding = nullptr;
  // Runs at each Start of this test. `holding` is null for the first two runs and is set before
  // the third, so the form stays open only there.
  UseProbeScene(world, [&](GameManager& gm) {
    if (holding) gm.SetConsentService(holding);
    auto* bus = GlobalDataManager::Of(gm.engine())->EventManager();
    bus->StartListening(GameEvent_GIVE_OFFLINE_EARNINGS, ListenerKey::Of(&offline, "n"),
                        MyEvent::Empty([&] { ++offline; }));
  });
  world.StartReturning();
  // At 60 frames a second this is 75 s of play. Had the moment stayed where the run began, the
  // next start would see more than a minute and pay for it.
  world.Frames(75 * 60);  // more than the minute that pays
  EXPECT_LE(stampAge(), GameManager::PLAY_STAMP_PERIOD + 1e-6);
  world.Stop();
  world.Start();
  world.Frames(2);
  EXPECT_EQ(offline, 0) << "the time played was paid as time away";

  // Time away is counted once the consent form closes; until then the moment stays.
  world.Frames(30);
  world.Stop();
  world.clock.Advance(600);
  HeldConsent consent;
  holding = &consent;
  world.Start();
  // Two more seconds of frames with the form open: the stored moment must not be refreshed, or the
  // 600 s would be lost before they are counted.
  world.Frames(120);
  ASSERT_TRUE(consent.pending);
  EXPECT_GE(stampAge(), 600);
  consent.pending("");
  EXPECT_EQ(offline, 1);

  // Frames that run while the game is not in front leave the moment as it was.
  for (bool pause : {false, true}) {
    SCOPED_TRACE(pause ? "paused" : "focus lost");
    world.Frames(120);
    if (pause) world.engine().NotifyPause(true);
    else world.engine().NotifyFocus(false);
    // Read after the notice, because losing the focus stores the moment itself.
    const std::string left = world.Str("last_play_time");
    // Ninety seconds, far longer than the minute that pays, so a refresh by running frames would
    // show.
    world.Frames(90 * 60);
    EXPECT_EQ(world.Str("last_play_time"), left);
    if (pause) world.engine().NotifyPause(false);
    else world.engine().NotifyFocus(true);
  }
}

TEST_F(GameManagerTest, FirstRewardedVideoCountsOnlyForAReturningPlayer) {
  // A player counts as returning if either value is 1. With both at 0 nothing is paid, but the
  // video still sets first_offline_earnings to 1.
  struct Case {
    int tutorialComplete;
    int firstOffline;
    bool counts;
    int firstOfflineAfter;
  } cases[] = {{1, 0, true, 1}, {1, 1, true, 1}, {0, 1, true, 1}, {0, 0, false, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.tutorialComplete) + "/" + ::testing::PrintToString(c.firstOffline));
    // Each case begins as a new game; the two values are written after Start so that start-up
    // can't change them.
    world.prefs.DeleteAll();
    world.Start();
    world.prefs.SetInt("tutorial_complete", c.tutorialComplete);
    world.prefs.SetInt("first_offline_earnings", c.firstOffline);
    world.game().storeLastPlayTime();
    world.clock.Advance(120);
    {
      // The block ends the counter's life before Stop, while the bus it listens on still exists.
      EventCounter events(world.events(), {GameEvent_GIVE_OFFLINE_EARNINGS});
      world.events().TriggerEvent(GameEvent_REWARDED_VIDEO_LOADED);
      EXPECT_EQ(events[GameEvent_GIVE_OFFLINE_EARNINGS], c.counts ? 1 : 0);
      EXPECT_EQ(world.prefs.GetInt("first_offline_earnings", -1), c.firstOfflineAfter);
      // Only the first video of a run is handled.
      world.clock.Advance(120);
      // Another 120 s have passed, enough to pay again, and first_offline_earnings is 1 by now
      // even in the last case. Only the rule of one video per run keeps the count unchanged.
      world.events().TriggerEvent(GameEvent_REWARDED_VIDEO_LOADED);
      EXPECT_EQ(events[GameEvent_GIVE_OFFLINE_EARNINGS], c.counts ? 1 : 0);
    }
    world.Stop();
  }
}

TEST_F(GameManagerTest, BackKeyClosesTheTopDialogOrQuits) {
  world.Start();
  int closed = 0;
  bool dialog = true;
  world.game().hooks.dialogShown = [&] { return dialog; };
  world.game().hooks.closeTopDialog = [&] { ++closed; };
  world.engine().input.PushKey(eng::Key::Escape, true);
  world.Frames(1);
  // The key is released for a frame so that the next press counts as a new one.
  world.engine().input.PushKey(eng::Key::Escape, false);
  world.Frames(1);
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(world.engine().quitRequested);
  dialog = false;
  world.engine().input.PushKey(eng::Key::Escape, true);
  world.Frames(1);
  // Still 1: without a dialog the key quits and closes nothing.
  EXPECT_EQ(closed, 1);
  EXPECT_TRUE(world.engine().quitRequested);
}

TEST_F(GameManagerTest, LevelTimerIsSavedOnceASecondAndRestartsWithTheLevel) {
  world.Start();
  world.Frames(50);
  // The first tutorial starts the first level at once; the timer is saved again
  // only once a whole second has passed.
  EXPECT_EQ(world.Str("start_level_time"), "0");
  // Now 65 frames, about 1.08 s, so the one-second save has just happened.
  world.Frames(15);
  ASSERT_TRUE(world.prefs.HasKey("start_level_time"));
  double first = std::stod(world.Str("start_level_time"));
  // The save falls on the frame that completes the second, and rounding may shift that frame;
  // hence the tolerance of one and a half frames.
  EXPECT_NEAR(first, 1.0, 1.5 / 60);
  world.Frames(30);
  // After 95 frames, about 1.58 s, the stored value is still the first one: there is no save
  // between whole seconds.
  EXPECT_EQ(std::stod(world.Str("start_level_time")), first);
  int64_t reported = -1;
  world.game().hooks.eventFinishLevel = [&](int32_t, int64_t seconds) { reported = seconds; };
  world.Frames(100);
  world.events().TriggerEvent(GameEvent_FINISH_LEVEL);
  EXPECT_EQ(reported, 3);  // 195 frames: 3.25 s, whole seconds
  world.events().TriggerEvent(GameEvent_START_LEVEL);
  EXPECT_EQ(world.Str("start_level_time"), "0");
  // Half a second into the new level. Had the timer gone on from 3.25 s, a whole second would have
  // passed by now and the stored value would not be 0.
  world.Frames(30);
  EXPECT_EQ(world.Str("start_level_time"), "0");
  world.Frames(35);
  EXPECT_NEAR(std::stod(world.Str("start_level_time")), 1.0, 1.5 / 60);
  // The timer goes on from its saved value in the next run.
  world.Quit();
  world.Start();
  EXPECT_NEAR(world.save().levelTime, 1.0, 1.5 / 60);
}

TEST_F(GameManagerTest, FocusPauseAndQuitNotices) {
  world.Start();
  EventCounter events(world.events(), {GameEvent_APPLICATION_GOT_FOCUS, GameEvent_APPLICATION_LOST_FOCUS,
                                       GameEvent_APPLICATION_PAUSE, GameEvent_APPLICATION_UNPAUSE,
                                       GameEvent_APPLICATION_QUIT, GameEvent_GIVE_OFFLINE_EARNINGS});
  std::vector<bool> pauses;
  world.game().hooks.analyticsPause = [&](bool p) { pauses.push_back(p); };
  // Stopped on purpose, so that the check after the focus returns can show that the scale goes
  // back to 1.
  world.engine().time.SetTimeScale(0);
  world.engine().NotifyFocus(false);
  EXPECT_EQ(events[GameEvent_APPLICATION_LOST_FOCUS], 1);
  EXPECT_EQ(world.Str("last_play_time"), DateTimeStamp::NowLocal(world.clock).ToString());
  // More than the minute that pays, counted from the moment stored when the focus was lost.
  world.clock.Advance(90);
  world.engine().NotifyFocus(true);
  EXPECT_EQ(events[GameEvent_APPLICATION_GOT_FOCUS], 1);
  EXPECT_EQ(events[GameEvent_GIVE_OFFLINE_EARNINGS], 1);
  EXPECT_EQ(world.engine().time.TimeScale(), 1);
  world.engine().NotifyPause(true);
  world.engine().NotifyPause(false);
  EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
  EXPECT_EQ(events[GameEvent_APPLICATION_PAUSE], 1);
  EXPECT_EQ(events[GameEvent_APPLICATION_UNPAUSE], 1);
  // Removed so that its return proves that the quit wrote it, and not an earlier save.
  world.prefs.DeleteKey("field_rows");
  // Moves the clock on so that the time stored by the quit differs from the one stored before.
  world.clock.Advance(5);
  world.engine().NotifyQuit();
  EXPECT_EQ(events[GameEvent_APPLICATION_QUIT], 1);
  EXPECT_EQ(world.Str("field_rows"), "3,3,3,");  // quitting saves everything
  EXPECT_EQ(world.Str("last_play_time"), DateTimeStamp::NowLocal(world.clock).ToString());
}

// An advert provider whose rewarded video is ready when the test says so.
struct VideoProvider : AdProvider {
  bool ready = true;
  // Readiness comes straight from the flag, so the network and both ad units can stay empty.
  bool IsRewardedVideoLoaded() const override { return ready; }

 protected:
  void InitializeNetwork(std::function<void()>) override {}
  IAdUnit* RewardedUnit() override { return nullptr; }
  IAdUnit* InterstitialUnit() override { return nullptr; }
  std::string NetworkName() const override { return "test"; }
};

TEST_F(GameManagerTest, BuyTileForAdvertOffer) {
  world.Start();
  auto& gm = world.game();
  auto& provider = world.engine().scenes.Current()->CreateObject("Ads").AddComponent<VideoProvider>();
  // The provider belongs to the current scene, so a new one has to be made and set after the
  // restart below.
  gm.adProvider = &provider;
  bool& video = provider.ready;
  std::optional<CrystalPrice> price = CrystalPrice(100, ElementType::Life);
  gm.hooks.nextCellPrice = [&] { return price; };
  EXPECT_TRUE(gm.CanBuyTileForAd());  // 9 cells, price above the 0 held, a video ready
  video = false;
  EXPECT_FALSE(gm.CanBuyTileForAd());
  video = true;
  // The player holds 0, and a price of 0 is covered by that, so there is nothing to offer a video
  // for.
  price = CrystalPrice(0, ElementType::Life);
  EXPECT_FALSE(gm.CanBuyTileForAd());  // the player can pay it
  price = CrystalPrice(100, ElementType::Life);
  while (world.field().GetNumberOfCells() < 26) world.field().NewCell(false);
  EXPECT_FALSE(gm.CanBuyTileForAd());  // more than 25 cells: never
  world.Stop();
  // 21 to 25 cells: a draw of "num_cells" decides, at most 30 of 0..99.
  world.prefs.DeleteAll();
  // With the preferences cleared the field is small again and can be grown to 23 cells, inside the
  // range where chance decides.
  world.Start();
  world.game().adProvider = &world.engine().scenes.Current()->CreateObject("Ads").AddComponent<VideoProvider>();
  world.game().hooks.nextCellPrice = [&] { return price; };
  while (world.field().GetNumberOfCells() < 23) world.field().NewCell(false);
  // Starts together with the new run's own stream and takes one draw per question, so both stay in
  // step.
  RandomStream draws(RandomStreams::StreamSeed(7, GameManager::RANDOM_NUM_CELLS));
  int offered = 0;
  for (int i = 0; i < 200; ++i) {
    // The limit is included: 0 to 30 are 31 of the 100 values, which gives about 62 offers in 200
    // questions, well within the bounds checked below.
    bool expected = draws.Range(0, 100) <= 30;
    EXPECT_EQ(world.game().CanBuyTileForAd(), expected);
    offered += expected;
  }
  EXPECT_GT(offered, 30);
  EXPECT_LT(offered, 100);
}

TEST_F(GameManagerTest, PayCellIsBoughtOnlyWhenThePurchaseGoesThrough) {
  world.Start();
  auto& gm = world.game();
  auto pos = world.field().NewCell(true);  // the pay cell and its marker
  ASSERT_NE(gm.buyCell, nullptr);
  EXPECT_EQ(gm.buyCell->position, pos);
  EXPECT_EQ(gm.buyCell->type, CellType::PayCell);
  ASSERT_NE(gm.payCellInstance, nullptr);
  bool accept = false;
  std::vector<std::pair<eng::Vector3Int, bool>> calls;
  gm.hooks.buyPayCell = [&](eng::Vector3Int p, bool free) {
    calls.push_back({p, free});
    // The hook stands in for the purchase and must turn the cell into a normal one itself;
    // returning true alone would leave it a pay cell.
    if (accept) world.field().ActivateCell(*world.field().GetCell(p));
    return accept;
  };
  gm.BuyCellAndCreateNewPayCell(false);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(world.field().GetCell(pos)->type, CellType::PayCell);  // refused: still for sale
  EXPECT_EQ(gm.buyCell, world.field().GetCell(pos));
  accept = true;
  {
    EventCounter events(world.events(), {GameEvent_SAVE_FIELD});
    // The argument reaches the hook as its `free` flag, which `calls` confirms below.
    gm.BuyCellAndCreateNewPayCell(true);
    EXPECT_EQ(events[GameEvent_SAVE_FIELD], 1);
  }
  EXPECT_TRUE(calls.back().second);
  EXPECT_EQ(world.field().GetCell(pos)->type, ChessboardCellType(pos.x, pos.y));
  // A completed purchase leaves a new pay cell for sale at another position, so `buyCell` has to
  // be read again afterwards.
  ASSERT_NE(gm.buyCell, nullptr);
  EXPECT_NE(gm.buyCell->position, pos);
  EXPECT_EQ(gm.buyCell->type, CellType::PayCell);
  // The pay cell comes back with its marker after a restart.
  world.Quit();
  world.Start();
  ASSERT_NE(world.game().buyCell, nullptr);
  EXPECT_EQ(world.game().buyCell->type, CellType::PayCell);
  EXPECT_NE(world.game().payCellInstance, nullptr);
}

TEST_F(GameManagerTest, MinimumElementsForTheAstronaut) {
  world.Start();
  // Both lines must have reached index 4: 4 and 4 is enough, while 3 in either one is not, however
  // far the other has come. The value -1 stands for a line with nothing discovered.
  struct Case {
    int inanimate, life;
    bool open;
  } cases[] = {{4, 4, true}, {3, 4, false}, {4, 3, false}, {-1, -1, false}, {31, 9, true}};
  for (const auto& c : cases) {
    SetMaxUnlocked(c.inanimate, c.life);
    EXPECT_EQ(world.game().InOpenMinimumElements(), c.open) << c.inanimate << "," << c.life;
  }
}

}  // namespace
}  // namespace qm
