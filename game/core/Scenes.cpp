#include "game/core/Scenes.h"

#include <tuple>

#include "engine/core/Engine.h"
#include "game/core/ElementDataManager.h"
#include "game/core/GameConfigLoader.h"
#include "game/core/GlobalDataManager.h"
#include "game/core/SkinController.h"
#include "game/core/StartScene.h"
#include "game/ui/SaveHealthBanner.h"
#include "game/economy/ResourceManager.h"
#include "game/features/ChestButton.h"
#include "game/field/Background.h"
#include "game/field/CameraLerp.h"
#include "game/field/Cursor.h"
#include "game/field/Element.h"
#include "game/field/ElementMoveArrow.h"
#include "game/field/FieldDrawer.h"
#include "game/field/GameManager.h"
#include "game/field/Pool.h"
#include "game/field/ScreenResizeDetector.h"
#include "game/economy/AdWatchBoosterIndicator.h"
#include "game/economy/BoostManager.h"
#include "game/economy/BusterIsActiveIndicator.h"
#include "game/economy/LevelIndicator.h"
#include "game/economy/MessageBoxLevelUp.h"
#include "game/economy/MessageBoxOfflineEarnings.h"
#include "game/economy/MessageBoxTimeWarp.h"
#include "game/economy/MultiplierIndicator.h"
#include "game/economy/ProfitRateIndicator.h"
#include "game/economy/TimeWarpCrystalsAnimator.h"
#include "game/features/AstronautController.h"
#include "game/features/CollectionButtons.h"
#include "game/features/MessageBoxAstronautBonus.h"
#include "game/features/MessageBoxBonusCrateNewUI.h"
#include "game/features/HowToGetResBubble.h"
#include "game/features/MessageBoxGacha.h"
#include "game/features/MessageBoxCollections.h"
#include "game/features/MessageBoxWheelOfFortune.h"
#include "game/features/WheelButtons.h"
#include "game/features/MessageVipCoins.h"
#include "game/features/RewardedChest.h"
#include "game/features/SlotForBonusChest.h"
#include "game/features/Sticker.h"
#include "game/features/VipTileLogic.h"
#include "game/services/ABTestMagager.h"
#include "game/services/AdsManager.h"
#include "game/services/FakeAdProvider.h"
#include "game/services/CheatAction.h"
#include "game/services/CheatManager.h"
#include "game/services/CustomCapture.h"
#include "game/services/DebugPanel.h"
#include "game/services/HotKey.h"
#include "game/services/KVFirebaseRemoteConfig.h"
#include "game/shops/CrystalShopButtonBadges.h"
#include "game/shops/CrystalShopIndicators.h"
#include "game/shops/CrystalShopItem.h"
#include "game/shops/CrystalShopUI.h"
#include "game/shops/MessageBoxCoinShop.h"
#include "game/shops/MessageBoxBuyTile.h"
#include "game/shops/MessageBoxDestroyElement.h"
#include "game/shops/MessageBoxNewElement.h"
#include "game/shops/MessageBoxPopUpBuyElement.h"
#include "game/shops/TileOffers.h"
#include "game/tutorial/TutorialManager.h"
#include "game/ui/ClipAnimator.h"
#include "game/ui/DialogBuilder.h"
#include "game/ui/CounterTicker.h"
#include "game/ui/FXManager.h"
#include "game/ui/MainScreen.h"
#include "game/ui/MessageBoxCrossPromo.h"
#include "game/ui/MessageBoxExit.h"
#include "game/ui/MessageBoxExitGameChina.h"
#include "game/ui/MessageBoxGDRP.h"
#include "game/ui/MessageBoxOptions.h"
#include "game/ui/MessageBoxRateMe.h"
#include "game/ui/WidgetSorter.h"
#include "game/ui/UIFooterButtons.h"
#include "game/ui/SimpleMessageBox.h"
#include "game/ui/WaitScreen.h"
#include "game/ui/WindowsManager.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widgets.h"

namespace qm {

void BuildStartScene(eng::Scene& scene) {
  // The first frame of a start: the sky the main screen's camera clears to.
  auto& camera = scene.CreateObject("StartCamera");
  camera.transform.localPosition = {0, 0, -10};
  camera.AddComponent<eng::Camera>();
  auto& loaderObject = scene.CreateObject("GameConfigLoader");
  auto& loader = loaderObject.AddComponent<GameConfigLoader>();
  auto& start = scene.CreateObject("StartScene").AddComponent<StartScene>();
  start.gameConfigLoader = &loader;
}

void BuildMainScene(eng::Scene& scene) {
  auto& registryObject = scene.CreateObject("GlobalDataManager");
  auto& canvas = scene.CreateObject("StandartCanvas");
  auto& registry = registryObject.AddComponent<GlobalDataManager>();
  registry.standartCanvas = &canvas;
  // The managers go to the registry as they are made, so that it need not look for them.
  GlobalDataManager::SceneManagers& managers = registry.sceneManagers;
  managers.elementDataManager = &scene.CreateObject("ElementDataManager").AddComponent<ElementDataManager>();
  managers.resourceManager = &scene.CreateObject("ResourceManager").AddComponent<ResourceManager>();
  managers.boostManager = &scene.CreateObject("BoostManager").AddComponent<BoostManager>();
  managers.skinController = &scene.CreateObject("SkinController").AddComponent<SkinController>();
  // Remote configuration and the A/B test groups.
  managers.remoteConfig = &scene.CreateObject("KVFirebaseRemoteConfig").AddComponent<KVFirebaseRemoteConfig>();
  managers.abTestManager = &scene.CreateObject("ABTestMagager").AddComponent<ABTestMagager>();
  // The game controller and the pool its element objects come from.
  auto& gameManagerObject = scene.CreateObject("GameManager");
  // The testers' cheat mode; with it on, the C key drops a standard chest, as a
  // full chest button does.
  auto& cheats = scene.CreateObject("CheatManager").AddComponent<CheatManager>();
  managers.cheatManager = &cheats;
  auto& chestKey = gameManagerObject.AddComponent<HotKey>();
  chestKey._key = 'c';
  {
    eng::GameObject* owner = &gameManagerObject;
    CheatManager* cheatManager = &cheats;
    chestKey.OnKeyDown.AddListener([owner, cheatManager] {
      if (!cheatManager->cheatEnable) return;
      if (auto* gm = owner->GetComponent<GameManager>()) gm->AddStandartChest(BoxType::CHEST);
    });
  }
  // The S key captures the screen into the data folder's "screenshots".
  gameManagerObject.AddComponent<CustomCapture>();
  auto& gameManager = gameManagerObject.AddComponent<GameManager>();
  managers.gameManager = &gameManager;
  gameManager.elementsPool = &gameManagerObject.CreateChild("ElementsPool").AddComponent<Pool>();
  Element::CreateObject(scene, &gameManager.elementsPool->gameObject());  // the pool's template
  // The field view: the camera that frames the field with the sea behind it, the
  // field's tile layers, the screen watcher, and the cursor on the main canvas.
  auto& cameraLerp = CameraLerp::CreateObject(scene);
  Background::CreateObject(cameraLerp.gameObject());
  auto& fieldDrawer = FieldDrawer::CreateObject(scene, &cameraLerp);
  managers.fieldDrawer = &fieldDrawer;
  scene.CreateObject("ScreenResizeDetector").AddComponent<ScreenResizeDetector>();
  auto& cursor = Cursor::CreateOn(canvas);
  cursor.field = &fieldDrawer.gameObject();
  cursor.arrow = &ElementMoveArrow::CreateObject(fieldDrawer.gameObject());
  // The user interface: input goes to it before the field. The main canvas
  // carries the window manager, and every dialog is an object beneath it; the
  // effects and the wait overlay have canvases of their own.
  if (!scene.FindObjectOfType<eng::UiSystem>(true)) scene.CreateObject("UI").AddComponent<eng::UiSystem>();
  if (!canvas.GetComponent<eng::RectTransform>()) canvas.AddComponent<eng::RectTransform>().Stretch();
  if (!canvas.GetComponent<eng::Canvas>()) canvas.AddComponent<eng::Canvas>();
  canvas.AddComponent<WindowsManager>();
  managers.simpleMessageBox = &SimpleMessageBox::CreateObject(canvas);
  WaitScreen::CreateObject(scene);
  FXManager& fx = FXManager::CreateObject(scene);
  managers.fxManager = &fx;
  // Progression: the level-up, offline earnings and time-warp dialogs.
  MessageBoxLevelUp::CreateObject(canvas);
  MessageBoxOfflineEarnings::CreateObject(canvas);
  MessageBoxTimeWarp::CreateObject(canvas);
  // The coin shop.
  MessageBoxCoinShop& coinShop = MessageBoxCoinShop::CreateObject(canvas);
  // Chests: the crate dialog that draws and evolves what a bonus or gold chest holds, and
  // the gacha dialog of mixed prizes (it opens only when its event is raised).
  MessageBoxBonusCrateNewUI::CreateObject(canvas);
  MessageBoxGacha::CreateObject(canvas);
  // The header and footer around the field, on the main canvas.
  MainScreen& screen = MainScreen::Build(canvas);
  MessageBoxCoinShop::WireMainScreen(screen, &coinShop);
  screen.ReserveBandOn(fieldDrawer);
  // Rewards fly onto the icons of the header's counters, which count them in when they land.
  for (auto [currency, ticker, text] :
       {std::tuple{FXManager::eCurrencyType::Hard, screen.coinsTicker, screen.coinsText},
        std::tuple{FXManager::eCurrencyType::Life, screen.lifeCrystalsTicker, screen.lifeCrystalsText},
        std::tuple{FXManager::eCurrencyType::Inanimate, screen.inanimateCrystalsTicker, screen.inanimateCrystalsText}}) {
    eng::GameObject* target = ticker && ticker->icon ? ticker->icon : text ? &text->gameObject() : nullptr;
    fx.SetCounter(currency, target, ticker);
  }
  // Over everything: the banner that says when progress is not being saved.
  SaveHealthBanner::Build(canvas);
  // The bonus-chest slot above the footer's right end, and on the coin shop's
  // button the badge that counts down to its next gift.
  if (screen.bonusChestSlot) SlotForBonusChest::CreateOn(screen.bonusChestSlot->gameObject());
  if (screen.coinShopButton) RewardedChestActivator::CreateOn(screen.coinShopButton->gameObject(), {30, 44});
  // The small dialogs around the game: options behind the gear, the exit question,
  // rate-me, the consent notice, and the cross-promotion offer and chest with
  // the settings they follow.
  MessageBoxOptions& options = MessageBoxOptions::CreateObject(canvas);
  if (screen.optionsButton) {
    MessageBoxOptions* dlg = &options;
    screen.optionsButton->AddListener([dlg] { dlg->OnClickShow(); });
  }
  MessageBoxExit::CreateObject(canvas);
  MessageBoxRateMe::CreateObject(canvas);
  MessageBoxGDRP::CreateObject(canvas);
  MessageBoxCrossPromo& crossPromo = MessageBoxCrossPromo::CreateObject(canvas);
  if (screen.coinsText) {
    eng::RectTransform* coins = screen.coinsText->gameObject().GetComponent<eng::RectTransform>();
    eng::Engine* engine = &scene.engine();
    crossPromo.targetCoinsPositionForFX = [coins, engine] {
      eng::Rect r = coins->ScreenRect();
      return eng::Vector2{r.x + r.w * 0.5f, static_cast<float>(engine->screen.height) - (r.y + r.h * 0.5f)};
    };
  }
  MessageBoxExitGameChina::CreateObject(canvas);
  // The cheat mode's invisible tap zones at the screen's edges, beside the field,
  // and the hidden debug panel holding the cheat test buttons.
  CheatAction::CreateObject(canvas, "1", {0, 0.5f}, {40, 200}, {20, 0});
  CheatAction::CreateObject(canvas, "2", {1, 0.5f}, {40, 200}, {-20, 0});
  CheatAction::CreateObject(canvas, "3", {0, 0.3f}, {40, 160}, {20, 0});
  DebugPanel& debug = DebugPanel::CreateObject(canvas);
  cheats.evoluteElementBtn = &AddButton(debug.gameObject(), "evoluteElementBtn", {100, 60}, {-110, -120}, "");
  cheats.evoluteRandomElementBtn = &AddButton(debug.gameObject(), "evoluteRandomElementBtn", {100, 60}, {0, -120}, "");
  cheats.incrementLevelBtn = &AddButton(debug.gameObject(), "incrementLevelBtn", {100, 60}, {110, -120}, "");
  {
    CheatManager* cheatManager = &cheats;
    cheats.evoluteElementBtn->AddListener([cheatManager] { cheatManager->EvoluteElement(); });
    cheats.evoluteRandomElementBtn->AddListener([cheatManager] { cheatManager->EvoluteRandomElement(); });
    cheats.incrementLevelBtn->AddListener([cheatManager] { cheatManager->IncrementLevel(); });
  }
  managers.widgetSorter = &scene.CreateObject("WidgetSorter").AddComponent<WidgetSorter>();
  // The level and multiplier badges in their places; the income rate under each
  // crystal counter, whose icon shakes while a time warp pays.
  if (screen.levelSlot) LevelIndicator::CreateObject(screen.levelSlot->gameObject(), {0, 0});
  if (screen.multiplierSlot) {
    auto& multiplier = MultiplierIndicator::CreateObject(screen.multiplierSlot->gameObject(), {0, 0});
    BusterIsActiveIndicator::CreateObject(multiplier.gameObject(), {-84, 8});
    AdWatchBoosterIndicator::CreateObject(multiplier.gameObject(), {-84, -26});
  }
  for (auto [text, kind] : {std::pair{screen.lifeCrystalsText, ElementType::Life},
                            std::pair{screen.inanimateCrystalsText, ElementType::Inanimate}}) {
    eng::GameObject* pill = text ? text->gameObject().parent() : nullptr;
    if (!pill) continue;
    ProfitRateIndicator::CreateObject(*pill, kind, {184, 22}, {0, -42});
    if (eng::GameObject* icon = pill->FindChild("Icon")) icon->AddComponent<TimeWarpCrystalsAnimator>();
  }
  // The element shop's strip, opened by the footer's shop button once both kinds
  // reached their fifth element; the crystal counters jump when crystals are missing.
  CrystalShopUI& shopScreen = CrystalShopUI::CreateObject(canvas);
  if (!shopScreen.footer) shopScreen.footer = screen.footerPanel;
  // Buying tiles and elements: the buy-tile dialog (the Tile button, a full field,
  // the pay cell), the destroy question of a drag-out, the discovery dialog and the
  // offer of an element for a player who has not found the shop.
  MessageBoxBuyTile::CreateObject(canvas);
  MessageBoxDestroyElement::CreateObject(canvas);
  MessageBoxNewElement::CreateObject(canvas);
  MessageBoxPopUpBuyElement::CreateObject(canvas);
  if (screen.footerButtons) screen.footerButtons->buyTileDialog = UIFooterButtons::OpenerFor<MessageBoxBuyTile>();
  if (screen.buyTileButton) screen.buyTileButton->gameObject().AddComponent<TileAvailableIndicator>();
  scene.CreateObject("BuyTileAvailable").AddComponent<BuyTileAvailable>();
  if (screen.shopButton) {
    eng::GameObject& button = screen.shopButton->gameObject();
    auto& hider = button.AddComponent<CrystalShopButtonHider>();
    hider.image = screen.shopButtonImage;
    hider.button = screen.shopButton;
    // Once open it calls for attention: a wobble every 15 s, a dot at its corner
    // after a discovery or when the rows are filled, and its "New" / "Free" sticker.
    // (The wobble runs on the face, which is hidden while the button is locked.)
    if (eng::GameObject* face = screen.shopButtonImage)
      face->AddComponent<CrystalShopBtnAnimator>().animator =
          &ClipAnimator::AddTriggerClip(*face, CrystalShopBtnAnimator::TRIGGER, Element::WOBBLE_ANIMATION);
    auto& ring = AddImage(button, "indicator", {34, 34}, {-38, 40}, "sprites/ui/shop/dot_ring");
    ring.raycastTarget = false;
    auto& dot = AddImage(ring.gameObject(), "dot", {26, 26}, {0, 0}, "sprites/ui/shop/dot");
    dot.raycastTarget = false;
    auto& availability = button.AddComponent<ElementForAdAvailabeIndicator>();
    availability.indicator = &ring.gameObject();
    availability.dot = &dot;
    Sticker sticker = AddSticker(button, "sticker_new");
    auto& stickerActivator = button.AddComponent<CrystalShopBtnStickerActivator>();
    stickerActivator.target = sticker.object;
    stickerActivator.label = sticker.label;
  }
  for (auto [text, kind] : {std::pair{screen.lifeCrystalsText, ElementType::Life},
                            std::pair{screen.inanimateCrystalsText, ElementType::Inanimate}}) {
    eng::GameObject* pill = text ? text->gameObject().parent() : nullptr;
    eng::GameObject* icon = pill ? pill->FindChild("Icon") : nullptr;
    if (!icon) continue;
    auto& indicator = pill->AddComponent<NoCrystalsIndicator>();
    indicator.elementType = kind;
    indicator.target = icon;
  }
  // The hint bubble under a crystal counter, when the shop keeps finding that kind missing.
  {
    auto iconOf = [](eng::Text* text) -> eng::RectTransform* {
      eng::GameObject* pill = text ? text->gameObject().parent() : nullptr;
      eng::GameObject* icon = pill ? pill->FindChild("Icon") : nullptr;
      return icon ? icon->GetComponent<eng::RectTransform>() : nullptr;
    };
    HowToGetResBubble::CreateObject(canvas, iconOf(screen.lifeCrystalsText), iconOf(screen.inanimateCrystalsText));
  }
  // The collections: their dialog, and their button unlocking from level 2 with its "New" sticker.
  MessageBoxCollections::CreateObject(canvas);
  if (screen.footerButtons) screen.footerButtons->collectionsDialog = UIFooterButtons::OpenerFor<MessageBoxCollections>();
  if (screen.collectionButton) {
    eng::GameObject& button = screen.collectionButton->gameObject();
    auto& hider = button.AddComponent<CollectionBtnHider>();
    hider.button = screen.collectionButton;
    if (screen.collectionButtonImage) hider.toHide.push_back(screen.collectionButtonImage);
    button.AddComponent<CollectionsBtnStikerActivator>().target = AddSticker(button, "sticker_new").object;
  }
  // The wheel of fortune: its dialog, and its button unlocking with the element lines, with a "Free" sticker.
  {
    MessageBoxWheelOfFortune& wheel = MessageBoxWheelOfFortune::CreateObject(canvas);
    auto rectOf = [](eng::Text* t) { return t ? t->gameObject().GetComponent<eng::RectTransform>() : nullptr; };
    wheel.targetCoinsPositionForFX = rectOf(screen.coinsText);
    wheel.targetLifePositionForFX = rectOf(screen.lifeCrystalsText);
    wheel.targetInanimatePositionForFX = rectOf(screen.inanimateCrystalsText);
    if (screen.footerButtons) screen.footerButtons->wheelDialog = UIFooterButtons::OpenerFor<MessageBoxWheelOfFortune>();
    if (screen.wheelButton) {
      eng::GameObject& button = screen.wheelButton->gameObject();
      auto& hider = button.AddComponent<UIWheelFortuneButtonHider>();
      hider.button = screen.wheelButton;
      hider.image = screen.wheelButtonImage;
      Sticker free = AddSticker(button, "sticker_free");
      auto& stickerActivator = button.AddComponent<UIWheelFortuneButtonStickerActivator>();
      stickerActivator.sticker = free.object;
      stickerActivator.label = free.label;
      if (screen.wheelButtonImage) stickerActivator.btnAnimator = &WheelButtonAnimator::CreateOn(*screen.wheelButtonImage);
    }
  }
  // The astronaut crossing the top of the screen now and then, and its bonus dialog.
  {
    AstronautController& astronaut = AstronautController::CreateObject(screen.gameObject());
    MessageBoxAstronautBonus* bonus = &MessageBoxAstronautBonus::CreateObject(canvas);
    astronaut.hasPrizes = [bonus] { return bonus->HasPrizes(); };
  }
  // The VIP tile on the field's first cell and its coins dialog.
  VipTileLogic& vip = VipTileLogic::CreateObject(scene);
  if (screen.coinsText) vip.targetCoinsPositionForFX = screen.coinsText->gameObject().GetComponent<eng::RectTransform>();
  MessageVipCoins::CreateObject(canvas).m_vipTileLogic = &vip;
  // The tutorial's overlay over the main screen: the hand points at the chest
  // button in step 1 and at the shop button in step 4; while a step runs the
  // footer's other buttons are hidden.
  auto& tutorial = TutorialManager::CreateObject(scene);
  managers.tutorialManager = &tutorial;
  if (screen.chestButton) {
    tutorial.chestButton = screen.chestButton->button;
    tutorial.chestButtonPosition = screen.chestButton->gameObject().GetComponent<eng::RectTransform>();
  }
  if (screen.shopButton) tutorial.crystalShopButtonPosition = screen.shopButton->gameObject().GetComponent<eng::RectTransform>();
  for (eng::Component* hidden : std::initializer_list<eng::Component*>{
           screen.buyTileButton, screen.wheelButton, screen.coinShopButton, screen.collectionButton, screen.bonusChestSlot})
    tutorial.buttonsToDisable.push_back(hidden ? &hidden->gameObject() : nullptr);
  // The shop tutorial's second step points at a row of the element shop the player
  // can buy; a shop closed before the purchase sends the tutorial back to rest.
  {
    CrystalShopUI* ui = &shopScreen;
    tutorial.shopScreen.scrollToAvailableItem = [ui] { ui->ScrollToAvailableItem(); };
    tutorial.shopScreen.getAvailableItem = [ui]() -> eng::GameObject* {
      CrystalShopItem* row = ui->GetAvailableItem();
      return row ? &row->gameObject() : nullptr;
    };
    TutorialManager* manager = &tutorial;
    tutorial.shopScreen.isOpen = [] { return CrystalShopUI::IsOpened; };
    ui->tutorialToIdle = [manager] { manager->OnShopClosed(); };
  }
  // Adverts: the advertising manager with the desktop provider.
  auto& ads = scene.CreateObject("AdsManager");
  ads.AddComponent<AdsManager>();
  ads.AddComponent<FakeAdProvider>();
}

void RegisterGameScenes(eng::SceneManager& scenes) {
  scenes.Register(StartScene::SCENE_NAME, BuildStartScene);
  scenes.Register(StartScene::MAIN_SCENE_NAME, BuildMainScene);
  scenes.SetBuildOrder({StartScene::SCENE_NAME, StartScene::MAIN_SCENE_NAME});
}

}  // namespace qm
