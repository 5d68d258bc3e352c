#pragma once
// The main screen around the field: a header of indicators at the top (coins,
// both crystal kinds, the level and multiplier badges, the options button) and
// a footer of buttons at the bottom (element shop, buy a tile, the chest
// button, the wheel of fortune, the coin shop, the collections), laid out for
// portrait and landscape inside the safe area. Its objects carry the names the
// script driver clicks: Header, Footer, ChestButton, ShopButton, BuyTileButton,
// CoinShopButton, WheelButton, CollectionButton, OptionsButton.
//
// Build puts it on its own canvas layer beneath the main canvas. Features that
// are built elsewhere find their places here: the level and multiplier badges go
// into `levelSlot` and `multiplierSlot`, the bonus-chest offer into
// `bonusChestSlot`; the buttons of features that unlock later start locked (the
// face hidden, the button disabled) until their feature's hider shows
// `shopButtonImage`, `coinShopButtonImage`, `wheelButtonImage` or
// `collectionButtonImage` and enables the button.
#include <memory>

#include "engine/core/Object.h"
#include "engine/core/Screen.h"
#include "game/field/FieldDrawer.h"

namespace eng {
class Button;
class Canvas;
class RectTransform;
class Text;
}  // namespace eng

namespace qm {

class ChestButton;
class CounterTicker;
class Footer;
class FooterFitter;
class HeaderFitter;
class TopIndicators;
class UICoinBtn;
class UIFooterButtons;

class MainScreen : public eng::Component {
 public:
  static constexpr const char* OBJECT_NAME = "MainScreen";

  eng::Canvas* canvas = nullptr;
  // Header.
  eng::GameObject* header = nullptr;
  HeaderFitter* headerFitter = nullptr;
  TopIndicators* topIndicators = nullptr;
  eng::RectTransform* levelSlot = nullptr;
  eng::RectTransform* multiplierSlot = nullptr;
  eng::Button* coinsButton = nullptr;
  UICoinBtn* coinButton = nullptr;
  eng::Text* coinsText = nullptr;
  eng::Text* lifeCrystalsText = nullptr;
  eng::Text* inanimateCrystalsText = nullptr;
  // The counters' tickers: rewards flying to a counter show on it when they land.
  CounterTicker* coinsTicker = nullptr;
  CounterTicker* lifeCrystalsTicker = nullptr;
  CounterTicker* inanimateCrystalsTicker = nullptr;
  eng::Button* optionsButton = nullptr;
  // Footer.
  eng::GameObject* footer = nullptr;
  FooterFitter* footerFitter = nullptr;
  Footer* footerPanel = nullptr;
  UIFooterButtons* footerButtons = nullptr;
  ChestButton* chestButton = nullptr;
  eng::Button* shopButton = nullptr;
  eng::Button* buyTileButton = nullptr;
  eng::Button* coinShopButton = nullptr;
  eng::Button* wheelButton = nullptr;
  eng::Button* collectionButton = nullptr;
  eng::GameObject* shopButtonImage = nullptr;
  eng::GameObject* coinShopButtonImage = nullptr;
  eng::GameObject* wheelButtonImage = nullptr;
  eng::GameObject* collectionButtonImage = nullptr;
  eng::RectTransform* bonusChestSlot = nullptr;
  eng::Text* versionLabel = nullptr;

  // Builds the screen beneath `mainCanvas` (the scene's "StandartCanvas"), before
  // the scene starts.
  static MainScreen& Build(eng::GameObject& mainCanvas);

  // Lays the screen out for the orientation it starts in; later changes follow
  // GameEvent_SCREEN_RESIZED.
  void Start() override;
  void OnDestroy() override;
  void ApplyOrientation();

  // How far the header reaches down and the footer up over the middle of the
  // screen (where the field stands), in canvas units, per orientation; the
  // side parts of the landscape header and footer stand beside the field.
  static constexpr float HEADER_DEPTH_PORTRAIT = 192, FOOTER_HEIGHT_PORTRAIT = 200;
  static constexpr float HEADER_DEPTH_LANDSCAPE = 106, FOOTER_HEIGHT_LANDSCAPE = 130;
  // The same in pixels of `screen`, the safe area's insets included.
  FieldDrawer::ScreenBand ReservedBand(const eng::Screen& screen) const;
  // Lets `drawer` frame the field between the header and the footer (for as
  // long as this screen exists).
  void ReserveBandOn(FieldDrawer& drawer);

 private:
  std::shared_ptr<const MainScreen*> alive_;
};

}  // namespace qm
