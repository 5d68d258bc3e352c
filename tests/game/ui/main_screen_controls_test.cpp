// The pressable parts of the main screen: press feedback, the press-and-hold
// controls, links in texts, the version label, the footer's buttons, the
// effector and the footer's show and hide, the top-indicator switch and the
// button lock.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/log/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widgets.h"
#include "game/core/GameConfig.h"
#include "game/ui/ButtonPressAnimation.h"
#include "game/ui/Footer.h"
#include "game/ui/FooterButtonEffector.h"
#include "game/ui/MainMenu.h"
#include "game/ui/MainScreenWidgets.h"
#include "game/ui/PressAndHoldArea.h"
#include "game/ui/PressAndHoldButton.h"
#include "game/ui/ProgramAnimation.h"
#include "game/ui/TextLinks.h"
#include "game/ui/TopIndicators.h"
#include "game/ui/UICoinBtn.h"
#include "game/ui/UIButtonsDisabler.h"
#include "game/ui/UIFooterButtons.h"
#include "game/ui/VersionLabel.h"
#include "tests/game/ui/main_screen_fixture.h"

namespace qm {
namespace {

using testing::MainScreenParts;

eng::Button& AddButton(eng::GameObject& parent, const std::string& name, eng::Vector2 position) {
  auto& img = AddImage(parent, name, Place::At({0.5f, 0.5f}, {0.5f, 0.5f}, position, {100, 100}), "", true);
  return img.gameObject().AddComponent<eng::Button>();
}

// --- Press feedback ----------------------------------------------------------

class PressFeedbackTest : public MainScreenParts {
 protected:
  void SetUp() override {
    Build([&](eng::GameObject& c) {
      button = &AddButton(c, "Button", {});
      anim = &button->gameObject().AddComponent<ButtonOnClickAnimation>();
    });
    Frames(1);
  }
  float Scale() { return button->gameObject().transform.localScale.x; }
  eng::Button* button = nullptr;
  ButtonOnClickAnimation* anim = nullptr;
};

TEST_F(PressFeedbackTest, SwellsWhileHeldAndSettlesBackWhenLetGo) {
  eng::Vector2 at = Centre(button->gameObject());
  int clicks = 0;
  button->AddListener([&] { ++clicks; });
  Press(at);
  Frames(2);
  EXPECT_GT(Scale(), 1);  // swelling, not squeezed
  EXPECT_LT(Scale(), 1.1f);
  Frames(5);
  EXPECT_FLOAT_EQ(Scale(), 1.1f);  // up in half of 0.1 s
  Release(at);
  Frames(6);
  EXPECT_FLOAT_EQ(Scale(), 1.f);
  EXPECT_EQ(clicks, 1);
}

TEST_F(PressFeedbackTest, QuickTapsDoNotRatchetTheRestScaleUp) {
  eng::Vector2 at = Centre(button->gameObject());
  for (int i = 0; i < 8; ++i) {
    Press(at);
    Frames(1);
    Release(at);
    Frames(1);
  }
  Frames(10);
  EXPECT_FLOAT_EQ(Scale(), 1.f);
  EXPECT_FLOAT_EQ(anim->scaleBase, 1.f);
}

TEST_F(PressFeedbackTest, APressElsewhereLeavesTheButtonAlone) {
  Press({5, 5});
  Frames(4);
  EXPECT_FLOAT_EQ(Scale(), 1.f);
  Release({5, 5});
  Frames(1);
}

// --- Press and hold ----------------------------------------------------------

class PressAndHoldTest : public MainScreenParts {
 protected:
  void SetUp() override {
    Build([&](eng::GameObject& c) {
      auto& area = AddImage(c, "Area", Place::At({0.5f, 0.5f}, {0.5f, 0.5f}, {}, {200, 200}), "", true);
      presser = &area.gameObject().AddComponent<UI_ScreenPresser>();
      fill = &AddImage(c, "Fill", Place::At({0, 0}, {0, 0}, {}, {10, 10}), "");
      hold = &fill->gameObject().AddComponent<UI_PressableButton>();
      hold->fillabelImage = fill;
      hold->OnClick.push_back([this] { ++fired; });
      presser->OnPressed.push_back([this] { hold->Press(); });
    });
  }
  UI_ScreenPresser* presser = nullptr;
  UI_PressableButton* hold = nullptr;
  eng::Image* fill = nullptr;
  int fired = 0;
};

TEST_F(PressAndHoldTest, FiresOnceAfterTheHoldAndAgainOnlyAfterDrainingToZero) {
  eng::Vector2 at = Centre(presser->gameObject());
  Press(at);
  Seconds(0.25);
  EXPECT_EQ(fired, 0);
  EXPECT_NEAR(fill->fillAmount, 0.5f, 0.05f);
  Seconds(0.3);
  EXPECT_EQ(fired, 1);
  EXPECT_TRUE(hold->IsClicked());
  Seconds(2);  // held on: no second shot
  EXPECT_EQ(fired, 1);
  // Let go: the held time drains twice as fast, 0.25 s from a full hold.
  Release(at);
  Seconds(0.15);
  EXPECT_TRUE(hold->IsClicked());
  Press(at);
  Seconds(1);
  EXPECT_EQ(fired, 1);  // pressed again before it drained: still spent
  Release(at);
  Seconds(0.3);
  EXPECT_FALSE(hold->IsClicked());
  EXPECT_FLOAT_EQ(hold->CurrentPressTime(), 0);
  EXPECT_FLOAT_EQ(fill->fillAmount, 0);
  Press(at);
  Seconds(0.55);
  EXPECT_EQ(fired, 2);
  Release(at);
  Frames(1);
}

TEST_F(PressAndHoldTest, SettingsAreKeptInRangeAndHidingTheAreaLetsGo) {
  hold->SetPressTimeToClick(5);
  EXPECT_FLOAT_EQ(hold->PressTimeToClick(), 3);
  hold->SetPressTimeToClick(0);
  EXPECT_FLOAT_EQ(hold->PressTimeToClick(), 0.01f);
  hold->SetResetMpl(-1);
  EXPECT_FLOAT_EQ(hold->ResetMpl(), 0.01f);
  hold->SetPressTimeToClick(0.5f);
  hold->SetResetMpl(2);
  Press(Centre(presser->gameObject()));
  Frames(2);
  EXPECT_TRUE(presser->pressed);
  presser->gameObject().SetActive(false);
  EXPECT_FALSE(presser->pressed);
  float held = hold->CurrentPressTime();
  Frames(3);
  EXPECT_LT(hold->CurrentPressTime(), held);
  // Press() on a hidden control does nothing.
  hold->gameObject().SetActive(false);
  hold->Press();
  EXPECT_FALSE(hold->IsPressed());
  hold->gameObject().SetActive(true);
  hold->ResetState();
  EXPECT_FLOAT_EQ(hold->CurrentPressTime(), 0);
}

// --- Links in texts ----------------------------------------------------------

class TextLinkTest : public MainScreenParts {
 protected:
  void SetUp() override {
    Build([&](eng::GameObject& c) {
      text = &AddText(c, "Terms", Place::At({0.5f, 0.5f}, {0.5f, 0.5f}, {}, {700, 60}), "", TextStyle{24, {}, 1, false});
      text->SetText("Read the <link=\"urlPrivacyPolicy\">privacy policy</link> and <link=urlTermsOfUse>terms</link> "
                    "or <link=\"mystery\">this</link> or <link>that</link>");
      link = &text->gameObject().AddComponent<UITextLink>();
      link->gameConfig = &config;
      link->openUrl = [this](const std::string& url) { opened.push_back(url); };
    });
    config.urlGDPR = "https://example.org/privacy";
    Frames(1);
  }
  // Clicks the middle of the n-th word of link `segment`.
  void ClickLink(size_t segment) {
    for (const auto& box : link->LinkBoxes())
      if (box.segment == segment) {
        eng::Vector2 at{box.rect.x + box.rect.w / 2, box.rect.y + box.rect.h / 2};
        Press(at);
        Frames(1);
        Release(at);
        Frames(1);
        return;
      }
    ADD_FAILURE() << "no box for segment " << segment;
  }
  size_t SegmentOf(const std::string& id) {
    for (size_t i = 0; i < link->Segments().size(); ++i)
      if (link->Segments()[i].isLink && link->Segments()[i].linkId == id) return i;
    return 0;
  }
  GameConfig config;
  eng::Text* text = nullptr;
  UITextLink* link = nullptr;
  std::vector<std::string> opened;
};

TEST_F(TextLinkTest, ShowsTheTextWithoutTheLinkMarks) {
  EXPECT_EQ(text->Plain(), "Read the privacy policy and terms or this or that");
  ASSERT_EQ(link->Segments().size(), 8u);
  EXPECT_EQ(link->Segments()[1].linkId, "urlPrivacyPolicy");
  EXPECT_EQ(link->Segments()[3].linkId, "urlTermsOfUse");
}

TEST_F(TextLinkTest, BothPolicyLinksOpenTheConsentAddress) {
  ClickLink(SegmentOf("urlPrivacyPolicy"));
  ClickLink(SegmentOf("urlTermsOfUse"));
  EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/privacy", "https://example.org/privacy"}));
}

TEST_F(TextLinkTest, AClickBesideTheLinksOpensNothing) {
  eng::Rect r = text->gameObject().GetComponent<eng::RectTransform>()->ScreenRect();
  auto boxes = link->LinkBoxes();
  ASSERT_FALSE(boxes.empty());
  // The first word, "Read", stands left of every link.
  eng::Vector2 at{boxes.front().rect.x - 30, r.y + r.h / 2};
  EXPECT_EQ(link->LinkAt(at), nullptr);
  Press(at);
  Frames(1);
  Release(at);
  Frames(1);
  EXPECT_TRUE(opened.empty());
}

TEST_F(TextLinkTest, ALinkWithoutAnAddressOrWithoutAnIdWritesAnErrorAndOpensNothing) {
  eng::LogCapture log;
  ClickLink(SegmentOf("mystery"));
  EXPECT_TRUE(log.Contains("TEXT LINK: the link mystery has no address"));
  config.urlGDPR.clear();
  ClickLink(SegmentOf("urlPrivacyPolicy"));
  EXPECT_TRUE(log.Contains("TEXT LINK: the link urlPrivacyPolicy has no address"));
  size_t anonymous = 0;
  for (size_t i = 0; i < link->Segments().size(); ++i)
    if (link->Segments()[i].isLink && link->Segments()[i].linkId.empty()) anonymous = i;
  ClickLink(anonymous);
  EXPECT_TRUE(log.Contains("the clicked link has no id"));
  EXPECT_TRUE(opened.empty());
}

// --- Version label -----------------------------------------------------------

TEST(VersionLabelTest, ShowsTheVersionWithTheBuildNumberAndTheDebugMark) {
  EXPECT_EQ(Version::ApplicationVersion(), QM_VERSION);
  EXPECT_EQ(Version::LabelText("", false), std::string(QM_VERSION));
  EXPECT_EQ(Version::LabelText("42", false), std::string(QM_VERSION) + ".42");
  EXPECT_EQ(Version::LabelText("42", true), std::string(QM_VERSION) + ".42d");
  eng::Engine engine;
  auto dir = std::filesystem::temp_directory_path() / "qm_version_label_test";
  std::filesystem::create_directories(dir);
  engine.data.SetRoot(dir);
  std::filesystem::remove(dir / "GameVersionCode.txt");
  EXPECT_EQ(Version::ReadBuildNumber(engine), "");
  std::ofstream(dir / "GameVersionCode.txt") << "  137\r\n";
  EXPECT_EQ(Version::ReadBuildNumber(engine), "137");
  std::filesystem::remove_all(dir);
  // The game ships its build number.
  eng::Engine shipped;
  EXPECT_FALSE(Version::ReadBuildNumber(shipped).empty());
}

// --- Footer buttons ----------------------------------------------------------

class FooterButtonsTest : public MainScreenParts {
 protected:
  struct Request {
    std::string dialog;
    std::optional<DialogParams> param;
  };
  DialogOpener Recorder(const std::string& name) {
    return {name, [this, name](WindowsManager&, std::optional<DialogParams> p) { requests.push_back({name, p}); }};
  }
  void SetUp() override {
    Build([&](eng::GameObject& c) {
      manager = &c.AddComponent<WindowsManager>();
      manager->Bind(&bus);
      buttons = &c.AddComponent<UIFooterButtons>();
      buttons->eventManager = &bus;
      buttons->windowsManager = manager;
      buttons->btnBuyTile = &AddButton(c, "BuyTileButton", {-200, 0});
      buttons->btnCoinShop = &AddButton(c, "CoinShopButton", {-100, 0});
      buttons->btnSpin = &AddButton(c, "WheelButton", {0, 0});
      buttons->btnCrystalShop = &AddButton(c, "ShopButton", {100, 0});
      buttons->btnCollections = &AddButton(c, "CollectionButton", {200, 0});
    });
    buttons->buyTileDialog = Recorder("MessageBoxBuyTile");
    buttons->coinShopDialog = Recorder("MessageBoxCoinShop");
    buttons->wheelDialog = Recorder("MessageBoxWheelOfFortune");
    buttons->collectionsDialog = Recorder("MessageBoxCollections");
    bus.StartListening(GameEvent_OPEN_CRYSTAL_SHOP, ListenerKey::Of(this, "shop"), MyEvent::Empty([this] { ++shop; }));
  }
  WindowsManager* manager = nullptr;
  UIFooterButtons* buttons = nullptr;
  std::vector<Request> requests;
  int shop = 0;
};

TEST_F(FooterButtonsTest, EachButtonAsksForItsDialogWithItsParameters) {
  buttons->btnBuyTile->Click();
  buttons->btnCoinShop->Click();
  buttons->btnSpin->Click();
  buttons->btnCollections->Click();
  buttons->btnCrystalShop->Click();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[0].dialog, "MessageBoxBuyTile");
  EXPECT_EQ(ParamString(requests[0].param ? &*requests[0].param : nullptr, "start"), "player");
  EXPECT_EQ(requests[1].dialog, "MessageBoxCoinShop");
  EXPECT_FALSE(requests[1].param.has_value());
  EXPECT_EQ(requests[2].dialog, "MessageBoxWheelOfFortune");
  EXPECT_FALSE(requests[2].param.has_value());
  EXPECT_EQ(requests[3].dialog, "MessageBoxCollections");
  EXPECT_EQ(ParamString(requests[3].param ? &*requests[3].param : nullptr, "start"), "player");
  EXPECT_EQ(shop, 1);  // the element shop opens through the bus
}

TEST_F(FooterButtonsTest, ADialogWithoutAnOpenerIsReportedAsMissing) {
  buttons->buyTileDialog = {"MessageBoxBuyTile", nullptr};
  eng::LogCapture log;
  buttons->btnBuyTile->Click();
  EXPECT_TRUE(log.Contains("WINDOWS MANAGER: dialog is not found! MessageBoxBuyTile"));
  EXPECT_TRUE(requests.empty());
}

TEST_F(FooterButtonsTest, TheCoinCounterOpensTheCoinShop) {
  UICoinBtn* coins = nullptr;
  engine.scenes.Register("coins", [&](eng::Scene& sc) {
    sc.CreateObject("UI").AddComponent<eng::UiSystem>();
    auto& c = sc.CreateObject("Canvas");
    c.AddComponent<eng::RectTransform>();
    c.AddComponent<eng::Canvas>();
    manager = &c.AddComponent<WindowsManager>();
    manager->Bind(&bus);
    auto& b = AddButton(c, "CoinsIndicator", {});
    coins = &b.gameObject().AddComponent<UICoinBtn>();
    coins->windowsManager = manager;
    coins->coinShopDialog = Recorder("MessageBoxCoinShop");
  });
  ASSERT_TRUE(engine.scenes.LoadSceneNow("coins"));
  coins->gameObject().GetComponent<eng::Button>()->Click();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].dialog, "MessageBoxCoinShop");
  EXPECT_FALSE(requests[0].param.has_value());
}

TEST(MainMenuTest, PlayLoadsTheMainSceneOnceAndExitQuits) {
  eng::Engine engine;
  int mainBuilt = 0;
  MainMenu* menu = nullptr;
  eng::Image* bar = nullptr;
  engine.scenes.Register("start", [&](eng::Scene& s) {
    auto& o = s.CreateObject("MainMenu");
    o.AddComponent<eng::RectTransform>();
    bar = &o.AddComponent<eng::Image>();
    bar->type = eng::Image::Type::Filled;
    bar->fillAmount = 0;
    menu = &o.AddComponent<MainMenu>();
    menu->progressBar = bar;
  });
  engine.scenes.Register("main", [&](eng::Scene&) { ++mainBuilt; });
  engine.scenes.SetBuildOrder({"start", "main"});
  ASSERT_TRUE(engine.scenes.LoadSceneNow("start"));
  menu->Exit();
  EXPECT_TRUE(engine.quitRequested);
  engine.quitRequested = false;
  menu->Play();
  menu->Play();  // a load is already under way
  menu->Update();
  EXPECT_FLOAT_EQ(bar->fillAmount, 0);
  engine.Frame(1.0 / 60);
  EXPECT_EQ(mainBuilt, 1);
  EXPECT_EQ(engine.scenes.Current()->name(), "main");
}

// --- Effector, footer, indicator switch, button lock -------------------------

TEST_F(MainScreenParts, TheEffectorShrinksAndStepsAsideWhileTheShopIsOpen) {
  FooterButtonEffector* fx = nullptr;
  eng::GameObject* target = nullptr;
  eng::Image* fade = nullptr;
  Build([&](eng::GameObject& c) {
    auto& b = AddButton(c, "BuyTileButton", {-200, -400});
    fx = &b.gameObject().AddComponent<FooterButtonEffector>();
    fx->eventManager = &bus;
    fx->timeAnim = 0.2f;
    target = &AddRect(c, "Aside", Place::At({0.5f, 0.5f}, {0.5f, 0.5f}, {-300, -500}, {10, 10})).gameObject();
    fx->moveTarget = target->GetComponent<eng::RectTransform>();
    auto& other = AddButton(c, "Other", {200, -400});
    fade = other.gameObject().GetComponent<eng::Image>();
    fx->toDisable = fade;
  });
  eng::GameObject& button = fx->gameObject();
  eng::Vector2 home = Centre(button);
  bus.TriggerEvent(GameEvent_CRYSTAL_SHOP_OPENED);
  Seconds(0.3);
  EXPECT_FLOAT_EQ(button.transform.localScale.x, 0.7f);
  eng::Vector2 now = Centre(button), aside = Centre(*target);
  EXPECT_NEAR(now.x, aside.x, 0.5f);
  EXPECT_NEAR(now.y, aside.y, 0.5f);
  EXPECT_FLOAT_EQ(fade->color.a, 0);
  EXPECT_FALSE(fade->gameObject().GetComponent<eng::Button>()->interactable);
  bus.TriggerEvent(GameEvent_CRYSTAL_SHOP_CLOSED);
  Seconds(0.3);
  EXPECT_FLOAT_EQ(button.transform.localScale.x, 1);
  now = Centre(button);
  EXPECT_NEAR(now.x, home.x, 0.5f);
  EXPECT_NEAR(now.y, home.y, 0.5f);
  EXPECT_FLOAT_EQ(fade->color.a, 1);
  EXPECT_TRUE(fade->gameObject().GetComponent<eng::Button>()->interactable);
}

TEST_F(MainScreenParts, TheFooterSlidesAwayAndBackAndTakesNoTapsWhileAway) {
  Footer* footer = nullptr;
  eng::RectTransform* panel = nullptr;
  eng::Button* button = nullptr;
  Build([&](eng::GameObject& c) {
    auto& f = AddRect(c, "Footer", Place{{0, 0}, {1, 0}, {0.5f, 0}, {}, {0, 196}});
    panel = &AddRect(f.gameObject(), "FooterPanel", Place::Fill());
    panel->gameObject().AddComponent<eng::CanvasGroup>();
    button = &AddButton(panel->gameObject(), "BuyTileButton", {});
    footer = &f.gameObject().AddComponent<Footer>();
    footer->panel = &panel->gameObject();
    auto show = std::make_shared<RectTransformVerticalAnimation>();
    auto hide = std::make_shared<RectTransformVerticalHide>();
    hide->reverse = true;
    footer->appearAnimation = show;
    footer->disappearAnimation = hide;
  });
  int clicks = 0;
  button->AddListener([&] { ++clicks; });
  footer->Hide();
  Seconds(0.4);
  EXPECT_FLOAT_EQ(panel->anchoredPosition.y, -196);
  button->Click();
  EXPECT_EQ(clicks, 0);
  footer->Show();
  Seconds(0.4);
  EXPECT_FLOAT_EQ(panel->anchoredPosition.y, 0);
  button->Click();
  EXPECT_EQ(clicks, 1);
}

TEST_F(MainScreenParts, DialogsHideTheTopIndicatorsAndTheTutorialLocksTheButtons) {
  TopIndicators* top = nullptr;
  eng::Button* button = nullptr;
  Build([&](eng::GameObject& c) {
    auto& header = AddRect(c, "Header", Place::Fill());
    top = &header.gameObject().AddComponent<TopIndicators>();
    top->indicators = &AddRect(header.gameObject(), "Indicators", Place::Fill()).gameObject();
    top->eventManager = &bus;
    button = &AddButton(c, "OptionsButton", {});
    button->gameObject().AddComponent<UIButtonsDisabler>().eventManager = &bus;
  });
  bus.TriggerEvent(GameEvent_DISABLE_TOP_INDICATORS);
  EXPECT_FALSE(top->indicators->activeSelf());
  bus.TriggerEvent(GameEvent_ENABLE_TOP_INDICATORS);
  EXPECT_TRUE(top->indicators->activeSelf());
  bus.TriggerEvent(GameEvent_DISABLE_UI_BUTTONS);
  EXPECT_FALSE(button->IsInteractable());
  bus.TriggerEvent(GameEvent_ENABLE_UI_BUTTONS);
  EXPECT_TRUE(button->IsInteractable());
}

// The tutorial's lock and a footer slot's own lock (its feature not yet open)
// are two things: lifting the first never lifts the second.
TEST_F(MainScreenParts, ButtonLocksGiveBackWhatTheButtonWasBefore) {
  struct Step {
    enum What { Disable, Enable, FeatureOpens } what;
  };
  using S = Step;
  struct Case {
    const char* what;
    bool usableAtFirst;
    std::vector<Step> steps;
    bool usableAtEnd;
  };
  const Case cases[] = {
      {"an open button is locked and unlocked", true, {{S::Disable}, {S::Enable}}, true},
      {"a locked slot stays locked", false, {{S::Disable}, {S::Enable}}, false},
      {"a locked slot stays locked through two locks", false, {{S::Disable}, {S::Disable}, {S::Enable}}, false},
      {"an unlock without a lock leaves a locked slot alone", false, {{S::Enable}}, false},
      {"a lock twice and one unlock frees an open button", true, {{S::Disable}, {S::Disable}, {S::Enable}}, true},
      {"a feature that opens while locked stays open", false, {{S::Disable}, {S::FeatureOpens}, {S::Enable}}, true},
      {"a slot opened and then locked comes back open", false, {{S::FeatureOpens}, {S::Disable}, {S::Enable}}, true},
      {"a lock holds until it is lifted", true, {{S::Disable}}, false},
  };
  for (const Case& c : cases) {
    eng::Button* button = nullptr;
    Build([&](eng::GameObject& canvas) {
      button = &AddButton(canvas, "WheelButton", {});
      button->gameObject().AddComponent<UIButtonsDisabler>().eventManager = &bus;
    });
    button->interactable = c.usableAtFirst;
    for (Step step : c.steps) {
      if (step.what == S::Disable) bus.TriggerEvent(GameEvent_DISABLE_UI_BUTTONS);
      if (step.what == S::Enable) bus.TriggerEvent(GameEvent_ENABLE_UI_BUTTONS);
      if (step.what == S::FeatureOpens) button->interactable = true;  // what the feature's hider does
    }
    EXPECT_EQ(button->IsInteractable(), c.usableAtEnd) << c.what;
  }
}

}  // namespace
}  // namespace qm
