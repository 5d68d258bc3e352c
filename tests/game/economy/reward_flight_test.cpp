// Rewards taken in a close-and-pay dialog fly from the button that took them to
// the header's counters: the balance is paid (and saved) at the press, the
// counters keep showing the old number while the icons are in the air and
// count the reward in when they land. A kill in mid-flight keeps the reward,
// paid once.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/Widgets.h"
#include "game/economy/DateTimeStamp.h"
#include "game/economy/DoubleExtension.h"
#include "game/shops/PrizeAndPurchaseResultDialog.h"
#include "game/ui/CounterTicker.h"
#include "game/ui/CurrencyFlyFX.h"
#include "game/ui/FXManager.h"
#include "game/ui/MainScreen.h"
#include "tests/game/economy/experience_world.h"
#include "tests/game/ui/flying_icons.h"

namespace qm {
namespace {

constexpr double kFrame = 1.0 / 60;

// --- The counter alone -----------------------------------------------------------

class CounterTickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.scenes.Register("ticker", [](eng::Scene&) {});
    ASSERT_TRUE(engine.scenes.LoadSceneNow("ticker"));
    auto& o = engine.scenes.Current()->CreateObject("Counter");
    icon = &o.CreateChild("Icon");
    ticker = &o.AddComponent<CounterTicker>();
    ticker->icon = icon;
    ticker->balance = [this] { return balance; };
    ticker->format = [](double v) { return std::to_string(static_cast<long long>(std::llround(v))); };
    ticker->plain = [this] { return "plain " + std::to_string(static_cast<long long>(std::llround(balance))); };
  }
  void Run(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5); ++i) engine.Frame(kFrame);
  }
  // A reward of `amount` paid now, its icons in the air.
  int Pay(double amount) {
    balance += amount;
    return ticker->Hold(amount);
  }

  eng::Engine engine;
  eng::GameObject* icon = nullptr;
  CounterTicker* ticker = nullptr;
  double balance = 100;
};

TEST_F(CounterTickerTest, HoldsThePaidAmountBackUntilItLandsThenTicksUpToTheBalance) {
  const int ticket = Pay(40);
  EXPECT_EQ(ticker->Shown(), "100");
  Run(2);  // still in the air
  EXPECT_EQ(ticker->Shown(), "100");
  balance += 5;  // income goes on meanwhile and shows at once
  EXPECT_EQ(ticker->Shown(), "105");
  ticker->Land(ticket);
  Run(CounterTicker::TICK_TIME / 2);
  const double halfway = std::stod(ticker->Shown());
  EXPECT_GT(halfway, 110);
  EXPECT_LT(halfway, 140);
  EXPECT_NE(icon->transform.localScale.x, 1.f);  // the icon pulses on the landing
  Run(CounterTicker::TICK_TIME / 2 + 0.1);
  EXPECT_EQ(ticker->Shown(), "plain 145");
  EXPECT_FALSE(ticker->Holding());
  Run(CounterTicker::PULSE_TIME);
  EXPECT_FLOAT_EQ(icon->transform.localScale.x, 1.f);
}

TEST_F(CounterTickerTest, FlightsLandOnTheirOwnAndOddCasesNeverShowAWrongNumber) {
  // Two rewards in the air: the one that lands counts in, the other stays held.
  const int first = Pay(40), second = Pay(10);
  EXPECT_EQ(ticker->Shown(), "100");
  ticker->Land(second);
  ticker->Land(second);  // a second landing of the same ticket changes nothing
  Run(CounterTicker::TICK_TIME + 0.1);
  EXPECT_EQ(ticker->Shown(), "110");
  ticker->Land(first);
  Run(CounterTicker::TICK_TIME + 0.1);
  EXPECT_EQ(ticker->Shown(), "plain 150");

  // Nothing worth holding gets no ticket.
  for (double amount : {0.0, -3.0, std::nan(""), double(INFINITY)}) EXPECT_EQ(ticker->Hold(amount), 0) << amount;
  EXPECT_FALSE(ticker->Holding());

  // A spend larger than the shown number while a reward flies: never below zero.
  Pay(40);
  balance = 20;
  EXPECT_EQ(ticker->Shown(), "0");

  // A landing that never comes: the number catches up by itself.
  Run(CounterTicker::MAX_HOLD + CounterTicker::TICK_TIME + 0.1);
  EXPECT_FALSE(ticker->Holding());
  EXPECT_EQ(ticker->Shown(), "plain 20");
}

// --- The dialogs in the main scene ----------------------------------------------

class RewardFlightTest : public ::testing::Test {
 protected:
  void SetUp() override {
    w.income = {{ElementType::Life, 5}, {ElementType::Inanimate, 2}};
    w.Start();
    w.Run(1);
    ASSERT_TRUE(w.ads().IsRewardedVideoLoaded());
    Find();
  }
  void Find() {
    screen = w.engine().scenes.Current()->FindObjectOfType<MainScreen>(true);
    ASSERT_NE(screen, nullptr);
    fx = w.registry().FxManager();
    ASSERT_NE(fx, nullptr);
  }
  std::vector<CurrencyFlyFX*> Flying() const { return testing::FlyingIcons(*fx); }
  struct Counters {
    std::string coins, life, inanimate;
    bool operator==(const Counters&) const = default;
  };
  Counters Shown() const {
    return {screen->coinsText->Plain(), screen->lifeCrystalsText->Plain(), screen->inanimateCrystalsText->Plain()};
  }
  Counters Balances() {
    const auto& loc = w.engine().loc;
    return {DoubleExtension::ToShortenedString(w.coins().Coins(), loc), DoubleExtension::ToShortenedString(w.Life(), loc),
            DoubleExtension::ToShortenedString(w.Inanimate(), loc)};
  }

  testing::ProgressionWorld w;
  MainScreen* screen = nullptr;
  FXManager* fx = nullptr;
};

TEST_F(RewardFlightTest, EachWayOfTakingFliesFromItsButtonAndTheCountersCountItInOnLanding) {
  struct Case {
    const char* what;
    bool levelUp;    // else the offline earnings
    const char* button;
    bool video;      // the button asks for a video that pays a few seconds later
    bool coins;      // coins fly too
  };
  const Case cases[] = {
      {"level-up claim", true, "btnX1", false, true},
      {"level-up video", true, "btnX2", true, true},
      {"offline video", false, "btnX2", true, false},
      {"offline coin offer", false, "btnX3", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MessageBox* dialog = nullptr;
    eng::Button* button = nullptr;
    if (c.levelUp) {
      w.experience().AddExperience(w.experience().ExperienceToLevelUp());
      w.Frames(2);
      auto& d = w.dialog<MessageBoxLevelUp>();
      dialog = &d;
      button = c.video ? d.btnX2 : d.btnX1;
    } else {
      w.experience().SetExperience(12, 0);
      w.coins().SetCoins(5);
      w.Run(0.2);
      w.prefs.SetString(GameManager::LAST_PLAY_TIME, DateTimeStamp::NowLocal(w.clock).AddSeconds(-3600).ToString());
      w.game().CountOfflineEarnings();
      w.Frames(2);
      auto& d = w.dialog<MessageBoxOfflineEarnings>();
      dialog = &d;
      button = c.video ? d.btnX2 : d.btnX3;
    }
    ASSERT_TRUE(dialog->IsOpened());
    ASSERT_EQ(button->gameObject().name(), c.button);
    w.Run(0.5);  // the dialog has popped up
    const auto from = FXManager::ScreenPointOf(&button->gameObject());
    ASSERT_TRUE(from.has_value());
    const Counters before = Balances();
    ASSERT_EQ(Shown(), before);

    ASSERT_TRUE(w.Click(button));
    // The icons appear in the frame of the payment, at the button.
    for (int i = 0; i < 600 && Flying().empty(); ++i) w.Frames(1);
    const std::vector<CurrencyFlyFX*> icons = Flying();
    ASSERT_FALSE(icons.empty());
    const Counters after = Balances();
    EXPECT_NE(after.life, before.life);  // paid at once
    if (c.coins) {
      EXPECT_NE(after.coins, before.coins);
    }
    int near = 0;
    for (CurrencyFlyFX* icon : icons) {
      const eng::Vector2 d = icon->ScreenPosition() - *from;
      near += std::hypot(d.x, d.y) < 80;
    }
    EXPECT_EQ(near, static_cast<int>(icons.size()));

    // In the air (every icon lives at least two seconds) the counters wait...
    w.Run(1.5);
    EXPECT_EQ(Shown().life, before.life);
    EXPECT_EQ(Shown().inanimate, before.inanimate);
    if (c.coins) {
      EXPECT_EQ(Shown().coins, before.coins);
    }
    // ...and once all have landed they show the balance.
    w.Run(2.5);
    EXPECT_TRUE(Flying().empty());
    EXPECT_EQ(Shown(), Balances());
    EXPECT_FALSE(dialog->IsOpened());
  }
}

TEST_F(RewardFlightTest, AKillInMidFlightKeepsTheRewardPaidOnce) {
  const double coins0 = w.coins().Coins(), life0 = w.Life();
  w.experience().AddExperience(w.experience().ExperienceToLevelUp());
  w.Frames(2);
  auto& d = w.dialog<MessageBoxLevelUp>();
  const double life = d.lifeCrystalsReward;
  ASSERT_GT(life, 0);
  ASSERT_TRUE(w.Click(d.btnX1));
  w.Run(0.8);
  ASSERT_FALSE(Flying().empty());
  EXPECT_NE(screen->lifeCrystalsText->Plain(), Balances().life);  // still counting
  // Killed: the engine goes without a quit, then the game starts again on the same store.
  w.Start();
  Find();
  EXPECT_DOUBLE_EQ(w.coins().Coins(), coins0 + 1);
  EXPECT_NEAR(w.Life(), life0 + life, 1e-6);
  w.Run(3);
  EXPECT_EQ(w.Top(), "");  // nothing asks to be claimed again
  EXPECT_EQ(Shown(), Balances());
  EXPECT_DOUBLE_EQ(w.coins().Coins(), coins0 + 1);
}

// The prize panel (gacha, coin shop, crate prizes): a prize its OK pays makes the counter wait for its icons;
// one paid before the panel showed (the counter counted it in then) never makes the number step back.
TEST_F(RewardFlightTest, APrizePaidByThePanelsOkIsCountedInWhenItsIconsLand) {
  eng::GameObject* canvas = w.engine().scenes.Current()->FindPath("StandartCanvas");
  ASSERT_NE(canvas, nullptr);
  auto& panel = PrizeAndPurchaseResultDialog::CreateObject(*canvas);
  panel.targetCoinsPositionForFX = &screen->coinsText->gameObject();
  for (const bool paidBefore : {false, true}) {
    SCOPED_TRACE(paidBefore ? "paid before the panel" : "paid by OK");
    ResultItem coins;
    coins.prizeType = PrizeType::Coins;
    coins.amount = 7;
    coins.item_id = "gacha_coins";
    coins.item_category = "gacha";
    if (paidBefore) w.coins().AddValue(coins.amount, coins.item_category, coins.item_id);
    w.Frames(2);
    const Counters before = Balances();
    ASSERT_EQ(Shown(), before);
    panel.Show(coins, nullptr, paidBefore);
    w.Run(0.5);
    panel.btnOk->Click();
    w.Frames(1);
    ASSERT_FALSE(Flying().empty());
    w.Run(1.5);
    EXPECT_EQ(Shown().coins, before.coins);  // waiting for the icons, or already counted in
    w.Run(2.5);
    EXPECT_TRUE(Flying().empty());
    EXPECT_EQ(Shown(), Balances());
  }
}

}  // namespace
}  // namespace qm
