// The widget tree of the main screen: sizes and places in canvas units of the
// 720 x 1280 reference, for portrait first and landscape through the
// orientation components. Everything a player presses is at least 72 units.
#include <memory>

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Widgets.h"
#include "game/economy/CoinsIndicator.h"
#include "game/economy/DoubleExtension.h"
#include "game/economy/ResourceLabel.h"
#include "game/features/ChestButton.h"
#include "game/ui/ButtonPressAnimation.h"
#include "game/ui/CounterTicker.h"
#include "game/ui/EnableOnOrientationChange.h"
#include "game/ui/Footer.h"
#include "game/ui/FooterButtonEffector.h"
#include "game/ui/FooterFitter.h"
#include "game/ui/HeaderFitter.h"
#include "game/ui/MainScreen.h"
#include "game/ui/MainScreenWidgets.h"
#include "game/ui/MoveOnOrientationChange.h"
#include "game/ui/ProgramAnimation.h"
#include "game/ui/ReplaceSpriteOnOrientationChange.h"
#include "game/ui/StretchWithMaxWidth.h"
#include "game/ui/TopIndicators.h"
#include "game/ui/UIButtonsDisabler.h"
#include "game/ui/UICoinBtn.h"
#include "game/ui/UIFooterButtons.h"
#include "game/ui/VersionLabel.h"

namespace qm {

namespace {

using eng::Vector2;

std::string Art(const std::string& name) { return "sprites/ui/main/" + name; }

constexpr Vector2 kTopLeft{0, 1}, kTopRight{1, 1};

// An object placed per orientation: at `portrait` now, and moved between the two
// on every screen change.
void PlacePerOrientation(eng::RectTransform& rt, Vector2 portrait, Vector2 landscape) {
  rt.anchoredPosition = portrait;
  auto& move = rt.gameObject().AddComponent<MoveOnOrientationChange>();
  move.positionVertical = portrait;
  move.positionHorizontal = landscape;
}

// A pressable object: its button, the swell while pressed, and the tutorial's lock.
eng::Button& MakePressable(eng::GameObject& o, bool swell = true) {
  auto& button = o.AddComponent<eng::Button>();
  if (swell) o.AddComponent<ButtonOnClickAnimation>();
  o.AddComponent<UIButtonsDisabler>();
  return button;
}

// A header counter: a capsule with the currency's icon at its left end and the
// balance beside it.
// The label (a ResourceLabel or CoinsIndicator on the pill) gives the text; the
// pill's CounterTicker holds rewards in flight back from it until they land.
template <class Label>
eng::Text& MakeCounter(eng::GameObject& pill, const std::string& icon, Label& label, float rightPad) {
  float w = pill.GetComponent<eng::RectTransform>()->sizeDelta.x;
  auto& iconImage = AddImage(pill, "Icon", Place::At({0, 0.5f}, {0.5f, 0.5f}, {10, 2}, {66, 66}), icon);
  auto& ticker = pill.AddComponent<CounterTicker>();
  ticker.icon = &iconImage.gameObject();
  ticker.plain = [&label] { return label.Text(); };
  ticker.balance = [&label] { return label.Value(); };
  const eng::Localization* loc = &pill.scene().engine().loc;
  ticker.format = [loc](double v) { return DoubleExtension::ToShortenedString(v, *loc); };
  TextStyle style;
  style.size = 30;
  style.align = 1;
  float left = 46, right = w - rightPad;
  return AddText(pill, "Value", Place::Span({left / w, 0.05f}, {right / w, 0.95f}), "", style,
                 [&ticker] { return ticker.Shown(); });
}

// A footer button face: the coloured tile with its picture and the name beneath.
eng::GameObject& MakeFace(eng::GameObject& button, const std::string& sprite, const std::string& labelKey) {
  auto& face = AddImage(button, "image", Place::Fill(), Art(sprite));
  TextStyle style;
  style.size = 18;
  style.shadowOffset = {0, -1.5f};
  style.shadowColor = {0.05f, 0.1f, 0.2f, 0.7f};
  AddText(face.gameObject(), "Label", Place::Span({0.02f, 0.12f}, {0.98f, 0.32f}), labelKey, style);
  return face.gameObject();
}

// A footer button of a feature that unlocks later: a locked slot whose face the
// feature's hider shows (and whose button it enables) once the feature is open.
eng::Button& MakeFeatureButton(eng::GameObject& row, const std::string& name, Vector2 portrait, Vector2 landscape,
                               const std::string& faceSprite, const std::string& labelKey, eng::GameObject*& face) {
  auto& slot = AddImage(row, name, Place::At({0.5f, 0}, {0.5f, 0}, {}, {100, 100}), Art("slot_locked"), true);
  PlacePerOrientation(*slot.gameObject().GetComponent<eng::RectTransform>(), portrait, landscape);
  eng::Button& button = MakePressable(slot.gameObject());
  face = &MakeFace(slot.gameObject(), faceSprite, labelKey);
  face->SetActive(false);
  button.interactable = false;
  return button;
}

ChestButton& MakeChestButton(eng::GameObject& row) {
  constexpr float W = 168, H = 184;
  auto& body = AddImage(row, "ChestButton", Place::At({0.5f, 0}, {0.5f, 0}, {}, {W, H}), Art("chest_frame"), true);
  eng::GameObject& o = body.gameObject();
  PlacePerOrientation(*o.GetComponent<eng::RectTransform>(), {0, 10}, {408, 10});
  auto& button = MakePressable(o, false);
  // The window the chest rises in: a view that clips what lies outside it.
  auto& window = AddRect(o, "ChestWindow", Place::Span({14 / W, 50 / H}, {154 / W, 170 / H}));
  window.gameObject().AddComponent<eng::ScrollRect>().vertical = false;
  // The chest stands below the window when empty and fills it when full.
  auto& chest = AddImage(window.gameObject(), "Chest", Place::Span({0.06f, -0.92f}, {0.94f, 0}), "sprites/crates/chest");
  chest.preserveAspect = true;
  AddImage(o, "Plate", Place::Span({0, 0}, {1, 68 / H}), Art("chest_plate"));
  TextStyle style;
  style.size = 30;
  style.shadowOffset = {0, -2};
  style.shadowColor = {0.23f, 0.11f, 0.02f, 0.75f};
  auto& percent = AddText(o, "PercentLabel", Place::Span({0.2f, 0.06f}, {0.8f, 0.30f}), "", style);

  auto& cb = o.AddComponent<ChestButton>();
  cb.chest = chest.gameObject().GetComponent<eng::RectTransform>();
  cb.percentLabel = &percent;
  cb.button = &button;
  cb.chestImg = &chest;
  cb.chestBkgImg = &body;
  cb.mainChestImg = "sprites/crates/chest";
  cb.mainChestBkgImg = Art("chest_frame");
  cb.goldChestImg = "sprites/crates/gold_chest";
  cb.goldChestBkgImg = Art("chest_frame_gold");
  // A tap while it fills wobbles it, as its asset says (a built-in wobble without one).
  std::shared_ptr<ProgramAnimation> wobble = ProgramAnimation::Load(o.scene().engine().data, ChestButton::WOBBLE_ANIMATION);
  if (!wobble) {
    auto w = std::make_shared<WobbleAnimation>();
    w->scale = {0.1f, -0.07f, 0};
    w->duration = 0.35f;
    wobble = w;
  }
  cb.wobbleAnimation = wobble;
  return cb;
}

void BuildHeader(MainScreen& screen, eng::GameObject& root) {
  auto& header = AddRect(root, "Header", Place{{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 176}});
  screen.header = &header.gameObject();
  screen.headerFitter = &header.gameObject().AddComponent<HeaderFitter>();

  // A soft shade from the top edge (under a notch too) that keeps the counters
  // readable over a bright sky.
  auto& shade = AddImage(header.gameObject(), "HeaderShade", Place{{0, 0}, {1, 1}, {0.5f, 0}, {0, -40}, {0, 240}},
                         Art("header_shade_portrait"));
  auto& shadeSwap = shade.gameObject().AddComponent<ReplaceSpriteOnOrientationChange>();
  shadeSwap.verticalSprite = Art("header_shade_portrait");
  shadeSwap.horizontalSprite = Art("header_shade_landscape");

  auto& indicators = AddRect(header.gameObject(), "Indicators", Place::Fill());
  screen.topIndicators = &header.gameObject().AddComponent<TopIndicators>();
  screen.topIndicators->indicators = &indicators.gameObject();
  eng::GameObject& in = indicators.gameObject();

  // The level badge and the multiplier badge are built by progression; their places
  // are kept here. Portrait has two rows: the level, the coins and the options
  // above the crystals and the multiplier. Landscape puts the crystals beside the
  // level and keeps the multiplier under the coins, so that even a 4:3 tablet
  // has room for everything.
  screen.levelSlot = &AddRect(in, "LevelSlot", Place::At(kTopLeft, {0, 1}, {}, {210, 76}));
  PlacePerOrientation(*screen.levelSlot, {16, -12}, {20, -10});
  screen.multiplierSlot = &AddRect(in, "MultiplierSlot", Place::At(kTopRight, {1, 1}, {}, {128, 60}));
  PlacePerOrientation(*screen.multiplierSlot, {-16, -100}, {-140, -92});

  // Crystals of both kinds.
  auto& life = AddImage(in, "LifeCrystals", Place::At(kTopLeft, {0, 1}, {}, {184, 60}), Art("pill"));
  PlacePerOrientation(*life.gameObject().GetComponent<eng::RectTransform>(), {22, -102}, {290, -18});
  auto& lifeLabel = life.gameObject().AddComponent<ResourceLabel>(ElementType::Life);
  screen.lifeCrystalsText = &MakeCounter(life.gameObject(), "sprites/ui/crystal_life", lifeLabel, 12);
  screen.lifeCrystalsTicker = life.gameObject().GetComponent<CounterTicker>();
  auto& inanimate = AddImage(in, "InanimateCrystals", Place::At(kTopLeft, {0, 1}, {}, {184, 60}), Art("pill"));
  PlacePerOrientation(*inanimate.gameObject().GetComponent<eng::RectTransform>(), {228, -102}, {510, -18});
  auto& inanimateLabel = inanimate.gameObject().AddComponent<ResourceLabel>(ElementType::Inanimate);
  screen.inanimateCrystalsText = &MakeCounter(inanimate.gameObject(), "sprites/ui/crystal_inanimate", inanimateLabel, 12);
  screen.inanimateCrystalsTicker = inanimate.gameObject().GetComponent<CounterTicker>();

  // Coins: the counter opens the coin shop.
  auto& coins = AddImage(in, "CoinsIndicator", Place::At(kTopRight, {1, 1}, {}, {196, 60}), Art("pill_coins"), true);
  PlacePerOrientation(*coins.gameObject().GetComponent<eng::RectTransform>(), {-104, -20}, {-104, -20});
  screen.coinsButton = &MakePressable(coins.gameObject());
  screen.coinButton = &coins.gameObject().AddComponent<UICoinBtn>();
  auto& coinsLabel = coins.gameObject().AddComponent<CoinsIndicator>();
  screen.coinsText = &MakeCounter(coins.gameObject(), "sprites/ui/coin", coinsLabel, 50);
  screen.coinsTicker = coins.gameObject().GetComponent<CounterTicker>();

  auto& options = AddImage(in, "OptionsButton", Place::At(kTopRight, {1, 1}, {}, {72, 72}), Art("button_options"), true);
  PlacePerOrientation(*options.gameObject().GetComponent<eng::RectTransform>(), {-16, -14}, {-16, -14});
  screen.optionsButton = &MakePressable(options.gameObject());
}

void BuildFooter(MainScreen& screen, eng::GameObject& root) {
  auto& footer = AddRect(root, "Footer", Place{{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 196}});
  screen.footer = &footer.gameObject();
  screen.footerFitter = &footer.gameObject().AddComponent<FooterFitter>();
  // The panel reaches above the footer over the side buttons.
  auto& panel = AddRect(footer.gameObject(), "FooterPanel", Place{{0, 0}, {1, 0}, {0.5f, 0}, {}, {0, 240}});
  panel.gameObject().AddComponent<eng::CanvasGroup>();
  screen.footerPanel = &footer.gameObject().AddComponent<Footer>();
  screen.footerPanel->panel = &panel.gameObject();
  // The footer's slides are designer data; without them it slides 0.3 s up to its
  // place and down past the bottom edge, whatever the inset below it.
  const eng::DataAssets& data = root.scene().engine().data;
  std::shared_ptr<ProgramAnimation> appear = ProgramAnimation::Load(data, Footer::APPEAR_ANIMATION);
  std::shared_ptr<ProgramAnimation> disappear = ProgramAnimation::Load(data, Footer::DISAPPEAR_ANIMATION);
  if (!appear) {
    auto a = std::make_shared<RectTransformVerticalAnimation>();
    a->targetPosition = 0;
    a->duration = 0.3f;
    appear = a;
  }
  if (!disappear) {
    auto d = std::make_shared<RectTransformVerticalAnimation>();
    d->targetPosition = -520;
    d->duration = 0.3f;
    disappear = d;
  }
  screen.footerPanel->appearAnimation = appear;
  screen.footerPanel->disappearAnimation = disappear;

  // The row of buttons keeps together on wide screens. In portrait it stands
  // under the field on one dock; in landscape it parts to both sides of the
  // field, the chest button in the right-hand corner. Places are offsets from
  // the row's bottom centre.
  auto& row = AddRect(panel.gameObject(), "Row", Place::At({0.5f, 0}, {0.5f, 0}, {}, {640, 196}));
  row.gameObject().AddComponent<StretchWithMaxWidth>().maxWidth = 640;
  eng::GameObject& r = row.gameObject();
  auto dock = [&](const std::string& name, const Place& place, bool portrait) {
    auto& d = AddPanel(r, name, place, Art("dock"), 40, 40.f / 96.f);
    auto& show = d.gameObject().AddComponent<EnableOnOrientationChange>();
    show.showOnPortrait = portrait;
    show.showOnLandscape = !portrait;
  };
  dock("Dock", Place{{0, 0}, {1, 0}, {0.5f, 0}, {0, 12}, {0, 112}}, true);
  dock("DockLeft", Place::At({0.5f, 0}, {0.5f, 0}, {-370, 12}, {344, 112}), false);
  dock("DockRight", Place::At({0.5f, 0}, {0.5f, 0}, {351, 12}, {306, 112}), false);

  auto& buttons = footer.gameObject().AddComponent<UIFooterButtons>();
  screen.footerButtons = &buttons;
  screen.shopButton = &MakeFeatureButton(r, "ShopButton", {-262, 20}, {-480, 20}, "face_shop", "footer_shop",
                                         screen.shopButtonImage);
  auto& buyTile = AddImage(r, "BuyTileButton", Place::At({0.5f, 0}, {0.5f, 0}, {}, {100, 100}),
                           Art("face_buy_tile"), true);
  PlacePerOrientation(*buyTile.gameObject().GetComponent<eng::RectTransform>(), {-154, 20}, {-370, 20});
  screen.buyTileButton = &MakePressable(buyTile.gameObject());
  buyTile.gameObject().AddComponent<FooterButtonEffector>();
  {
    TextStyle style;
    style.size = 18;
    style.shadowOffset = {0, -1.5f};
    style.shadowColor = {0.05f, 0.1f, 0.2f, 0.7f};
    AddText(buyTile.gameObject(), "Label", Place::Span({0.02f, 0.12f}, {0.98f, 0.32f}), "footer_buy_tile", style);
  }
  screen.chestButton = &MakeChestButton(r);
  screen.wheelButton = &MakeFeatureButton(r, "WheelButton", {154, 20}, {-260, 20}, "face_wheel", "footer_wheel",
                                          screen.wheelButtonImage);
  screen.coinShopButton = &MakeFeatureButton(r, "CoinShopButton", {262, 20}, {260, 20}, "face_coin_shop",
                                             "footer_coin_shop", screen.coinShopButtonImage);
  // Above the dock's ends: the collections on the left, the bonus-chest offer's place on the right.
  auto& collection = AddImage(r, "CollectionButton", Place::At({0.5f, 0}, {0.5f, 0}, {}, {88, 88}),
                              Art("slot_locked_round"), true);
  PlacePerOrientation(*collection.gameObject().GetComponent<eng::RectTransform>(), {-268, 136}, {-480, 136});
  screen.collectionButton = &MakePressable(collection.gameObject());
  screen.collectionButtonImage =
      &AddImage(collection.gameObject(), "image", Place::Fill(), Art("face_collections")).gameObject();
  screen.collectionButtonImage->SetActive(false);
  screen.collectionButton->interactable = false;
  screen.bonusChestSlot = &AddRect(r, "BonusChestSlot", Place::At({0.5f, 0}, {0.5f, 0}, {}, {88, 88}));
  PlacePerOrientation(*screen.bonusChestSlot, {268, 136}, {260, 136});

  buttons.btnCrystalShop = screen.shopButton;
  buttons.btnBuyTile = screen.buyTileButton;
  buttons.btnSpin = screen.wheelButton;
  buttons.btnCoinShop = screen.coinShopButton;
  buttons.btnCollections = screen.collectionButton;

  TextStyle versionStyle;
  versionStyle.size = 15;
  versionStyle.align = 2;
  versionStyle.color = {1, 1, 1, 0.75f};
  versionStyle.shadowOffset = {0, -1};
  screen.versionLabel =
      &AddText(panel.gameObject(), "Version", Place::At({1, 0}, {1, 0}, {-12, 0}, {160, 14}), "", versionStyle);
  screen.versionLabel->gameObject().AddComponent<Version>();
}

}  // namespace

MainScreen& MainScreen::Build(eng::GameObject& mainCanvas) {
  // Its own layer over the whole screen: the header and footer keep to the safe
  // area themselves, so their backdrops can reach under a notch.
  auto& root = AddRect(mainCanvas, OBJECT_NAME, Place::Fill());
  eng::GameObject& o = root.gameObject();
  auto& canvas = o.AddComponent<eng::Canvas>();
  canvas.referenceResolution = {720, 1280};
  canvas.matchWidthOrHeight = 0.5f;
  canvas.useSafeArea = false;
  canvas.sortingOrder = 0;
  auto& screen = o.AddComponent<MainScreen>();
  screen.canvas = &canvas;
  BuildHeader(screen, o);
  BuildFooter(screen, o);
  return screen;
}

}  // namespace qm
