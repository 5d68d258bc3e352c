/*
 * Runs the game session: loads the save, sets up and draws the field, then goes through ad consent
 * to the offline earnings. Services are taken in Awake, and the field model calls back here
 * through hooks that are cleared in OnDestroy. New crates come either from a saved queue that
 * Update works off or directly through AddStandartChest; both paths place an element with
 * PlaceNewElement, set its contents, and end in FinishDrop. buyCell and its marker stand for the
 * cell currently for sale. A stored play time, kept fresh during play, tells how long the player
 * was away.
 */
#include "game/field/GameManager.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/core/ElementDataManager.h"
#include "game/core/EventManager.h"
#include "game/core/GameConfig.h"
#include "game/core/GlobalDataManager.h"
#include "game/core/SkinController.h"
#include "game/core/TutorialKeys.h"
#include "game/economy/CoinsManager.h"
#include "game/economy/ClockHighWater.h"
#include "game/economy/DateTimeStamp.h"
#include "game/economy/Experience.h"
#include "game/economy/MyRandom.h"
#include "game/economy/ResourceManager.h"
#include "game/field/Element.h"
#include "game/field/FieldData.h"
#include "game/field/FieldDrawer.h"
#include "game/field/Pool.h"
#include "game/persistence/SaveLoad.h"
#include "game/services/AdProvider.h"
#include "game/services/ConsentService.h"
#include "game/shops/CrystalShop.h"

namespace qm {

namespace {
constexpr const char* kTag = "GameManager: ";
}

// consent_ starts out pointing at the service owned by ownConsent_, so the consent step has
// something to ask even when no other service is put in.
GameManager::GameManager() : ownConsent_(std::make_unique<DesktopConsentService>()), consent_(ownConsent_.get()) {}
GameManager::~GameManager() = default;

eng::IPreferenceStore* GameManager::Prefs() const { return gameObject().scene().engine().prefs; }

// Without a GlobalDataManager the service pointers keep the values they had, which is why the
// other methods test each one before use.
void GameManager::TakeServices() {
  globalDataManager = GlobalDataManager::Of(engine());
  gameManager = this;
  if (!globalDataManager) return;
  auto* r = globalDataManager;
  fieldData = r->FieldData();
  fieldDrawer = r->FieldDrawer();
  fxManager = r->FxManager();
  eventManager = r->EventManager();
  resourceManager = r->ResourceManager();
  coinShop = r->CoinShop();
  adProvider = r->AdProvider();
  analyticsManager = r->AnalyticsManager();
  elementDataManager = r->ElementDataManager();
  crystalShop = r->CrystalShop();
  widgetSorter = r->WidgetSorter();
  experienceManager = r->ExperienceManager();
  coinsManager = r->CoinsManager();
  saveLoad = r->SaveLoad();
  config = r->Config();
}

// The slots capture this, so each slot filled here must also be emptied in OnDestroy. Needs
// fieldData, hence the call after TakeServices.
void GameManager::WireFieldHooks() {
  if (!fieldData) return;
  auto& h = fieldData->hooks;
  h.getSelectedElement = [this] { return SelectedElement; };
  h.setSelectedElement = [this](Element* e) { SelectedElement = e; };
  h.getMarkedElement = [this] { return MarkedElement; };
  h.setMarkedElement = [this](Element* e) { MarkedElement = e; };
  h.lockElementClicks = [this] { return lockElementClicks; };
  h.createPayCell = [this](Cell& cell) { CreatePayCell(cell); };
  h.buyCell = [this] { return buyCell; };
  h.getElementObject = [this] { return GetElementObject(); };
}

void GameManager::Awake() {
  // The platform's frame pacing runs the game at 60 frames per second and keeps the
  // screen awake while it plays; the engine has no switch for either.
  TakeServices();
  WireFieldHooks();
  if (!elementsPool) elementsPool = gameObject().GetComponentInChildren<Pool>(true);
  // A template factory that is already set is kept; otherwise the pool gets one that builds plain
  // Element objects in this scene under the parent it passes in.
  if (elementsPool && !elementsPool->templateFactory) {
    eng::Scene* scene = &gameObject().scene();
    elementsPool->templateFactory = [scene](eng::GameObject& parent) -> eng::GameObject& {
      return Element::CreateObject(*scene, &parent).gameObject();
    };
  }
  // Start of the once-a-second saving in Update, which compares the running level time with this
  // value.
  if (saveLoad) lastLevelTime = saveLoad->LoadLevelTime();
  if (hooks.analyticsInit) hooks.analyticsInit();
}

void GameManager::Start() {
  // Registered before the save is loaded, so a completion raised during Load already finds its
  // listener.
  if (eventManager)
    eventManager->StartListening(GameEvent_LOADING_COMPLETED, this, &GameManager::OnLoadingCompleted);
  chestCounter = 0;
  // Reset ahead of fieldData->Init, because the createPayCell hook sets buyCell and a later reset
  // would drop a pay cell registered during Init.
  buyCell = nullptr;
  engine().input.multiTouchEnabled = false;
  if (saveLoad) saveLoad->Load();
  if (fieldData) fieldData->Init();
  if (fieldDrawer) {
    fieldDrawer->smoothCameraMovement = false;
    fieldDrawer->Draw();
    fieldDrawer->smoothCameraMovement = true;
  }
  if (eventManager) {
    eventManager->StartListening(GameEvent_NO_MORE_SPACE, this, &GameManager::OnNoMoreSpace);
    eventManager->StartListening(GameEvent_START_LEVEL, this, &GameManager::OnStartLevel);
    eventManager->StartListening(GameEvent_FINISH_LEVEL, this, &GameManager::OnFinishLevel);
    eventManager->StartListening(GameEvent_REWARDED_VIDEO_LOADED, this, &GameManager::OnRewardedVideoLoaded);
    listensRewardedVideo_ = true;
  }
  // Comes last because the consent step can complete inside this call, and the offline count that
  // follows it gives up when the field has no rows yet.
  RunConsentStep();
}

void GameManager::OnDestroy() {
  if (eventManager) eventManager->StopAllOf(this);
  // Clears just the slots that WireFieldHooks filled. The other slots of the same struct belong to
  // other managers and must stay as they are.
  if (fieldData) {
    auto& h = fieldData->hooks;
    h.getSelectedElement = nullptr;
    h.setSelectedElement = nullptr;
    h.getMarkedElement = nullptr;
    h.setMarkedElement = nullptr;
    h.lockElementClicks = nullptr;
    h.createPayCell = nullptr;
    h.buyCell = nullptr;
    h.getElementObject = nullptr;
  }
}

// --- Consent --------------------------------------------------------------------

void GameManager::RunConsentStep() {
  // Guards against a second completion: the service may answer through more than one callback, but
  // ads and the offline count must start once per consent step.
  consentDone_ = false;
  if (!consent_) {
    CompleteConsent("");
    return;
  }
  // Three ways lead on from here: an error completes at once, so does consent that already allows
  // ads, and otherwise the form decides. The callbacks capture this, so they must not arrive after
  // the manager is gone.
  consent_->RequestConsentInfoUpdate(false, [this](const std::string& error) {
    if (consentDone_) return;
    if (!error.empty()) {
      CompleteConsent(error);
      return;
    }
    if (consent_->CanRequestAds()) {
      CompleteConsent("");
      return;
    }
    consent_->LoadAndShowConsentFormIfRequired([this](const std::string& formError) { CompleteConsent(formError); });
  });
}

// An error is only logged and never holds up the game: the ad provider is still initialised if ads
// are enabled, and the offline earnings are counted either way.
void GameManager::CompleteConsent(const std::string& error) {
  if (consentDone_) return;
  consentDone_ = true;
  if (!error.empty()) eng::Log::Info(std::string(kTag) + "consent: " + error);
  if (config && config->adsEnabled && adProvider) adProvider->Init();
  CountOfflineEarnings();
}

// --- Per frame ------------------------------------------------------------------

void GameManager::Update() {
  const double dt = engine().time.DeltaTime();
  if (saveLoad) {
    saveLoad->levelTime += dt;
    // Saves the level time about once a second instead of every frame. With a last save at 12.0,
    // the next one happens on the first frame at 13.0 or later.
    if (saveLoad->levelTime - lastLevelTime >= 1.0) {
      saveLoad->SaveLevelTime();
      lastLevelTime = saveLoad->levelTime;
    }
  }
  if (loadComplete && boxQueue) {
    // The conditions run from cheap to costly, and AddBox comes last because it changes the field.
    // The box leaves the queue only after it was placed, so a failed attempt keeps it in front for
    // a later frame. At most one box drops per frame.
    if (waitAddBox <= 0 && !boxQueue->empty() && fieldData && fieldData->HasFreeCell() && AddBox(boxQueue->front())) {
      boxQueue->pop_front();
      if (saveLoad) saveLoad->SaveBoxQueue();
    }
    if (waitAddBox > 0) waitAddBox -= static_cast<float>(dt);
  }
  KeepPlayStampFresh();
  if (config && config->analyticsEnabled && hooks.analyticsUpdate) hooks.analyticsUpdate();
  // Escape closes the top dialog when one is shown; only without a dialog does it ask the engine
  // to quit.
  if (engine().input.GetKeyDown(eng::Key::Escape)) {
    if (hooks.dialogShown && hooks.dialogShown()) {
      if (hooks.closeTopDialog) hooks.closeTopDialog();
    } else {
      engine().RequestQuit();
    }
  }
}

// --- Queue ----------------------------------------------------------------------

void GameManager::SetChestCounter(int32_t value) {
  chestCounter = value;
  if (saveLoad) saveLoad->SaveChestCounter();
}

// Refuses the box with false until loading has completed, the same condition under which Update
// works the queue off. An accepted box is saved at once.
bool GameManager::AddBoxToQueue(BoxType type) {
  if (!loadComplete || !boxQueue) return false;
  boxQueue->push_back(WaitBox(type));
  if (saveLoad) saveLoad->SaveBoxQueue();
  return true;
}

// The element id carried by the box makes AddBox choose AddElementBox later, so exactly this
// element appears instead of one worked out from the unlocked elements.
bool GameManager::AddElementToQueue(const ElementId& elementId) {
  if (!loadComplete || !boxQueue) return false;
  boxQueue->push_back(WaitBox(BoxType::BOX, elementId));
  if (saveLoad) saveLoad->SaveBoxQueue();
  return true;
}

BoxType GameManager::getTopBoxTypeInQueue() const {
  if (!loadComplete || !boxQueue || boxQueue->empty()) return BoxType::NONE;
  return boxQueue->front().type;
}

Element* GameManager::GetElementObject() {
  if (!elementsPool) {
    eng::Log::Error(std::string(kTag) + "no element pool");
    return nullptr;
  }
  eng::GameObject* go = elementsPool->GetObject();
  if (!go) return nullptr;
  // A pooled object without an Element is switched off again and the caller gets nullptr, so
  // callers need just one null check.
  auto* element = go->GetComponent<Element>();
  if (!element) {
    eng::Log::Error(std::string(kTag) + "the pooled object " + go->name() + " is not an element");
    go->SetActive(false);
  }
  return element;
}

// Takes a random free cell and a pooled element and joins them. The cell decides the kind: grass
// gives Life, other cells Inanimate. Index 0 is provisional; the caller sets the real one and then
// calls FinishDrop. Returns nullptr with the field unchanged when there is no free cell or no
// element object.
Cell* GameManager::PlaceNewElement(BoxType box) {
  if (!fieldData) return nullptr;
  Cell* cell = fieldData->GetRandomFreeCell();
  if (!cell) return nullptr;
  Element* element = GetElementObject();
  if (!element) return nullptr;
  ElementType kind = cell->type == CellType::Grass ? ElementType::Life : ElementType::Inanimate;
  element->Setup(ElementId(kind, 0, ElementId::SKIN::MAN), box);
  element->gameObject().transform.localScale = {1, 1, 1};
  element->gameObject().SetPosition(element->CellWorldPosition(*cell));
  lastCreatedElement = element;
  // Linked last, so a cell is not marked as occupied when no element object could be had.
  cell->element = element;
  return cell;
}

// Call this after box type and index are final, because it announces the element and saves the
// field's elements as they stand.
void GameManager::FinishDrop(Element& element) {
  if (eventManager) eventManager->TriggerEvent(GameEvent_ELEMENT_CREATED);
  element.Fall();
  if (saveLoad) saveLoad->SaveElements();
}

bool GameManager::AddBox(const WaitBox& box) { return box.elementId ? AddElementBox(box) : AddAnyBox(box); }

bool GameManager::AddElementBox(const WaitBox& box) {
  Cell* cell = PlaceNewElement(box.type);
  if (!cell) return false;
  Element& e = *cell->element;
  e.SetBox(BoxType::BOX);
  if (box.elementId) {
    // Replaces the kind that PlaceNewElement took from the cell, so a queued element keeps its own
    // type even on a cell of the other kind.
    e.id.type = box.elementId->type;
    e.SetIndex(box.elementId->index);
  }
  FinishDrop(e);
  return true;
}

// Used for queued boxes without an element id. Gold and bonus chests get an index from the highest
// unlocked one of the element's kind; other boxes stay at index 0. The bonus index is raised to 0
// because the rule gives negative values when nothing is unlocked.
bool GameManager::AddAnyBox(const WaitBox& box) {
  Cell* cell = PlaceNewElement(box.type);
  if (!cell) return false;
  Element& e = *cell->element;
  int32_t index = 0;
  if (box.type == BoxType::GOLD_CHEST || box.type == BoxType::GOLD_CHEST_FREE)
    index = GetElementIndexForGoldChest(e.Type(), box.type);
  else if (box.type == BoxType::BONUS_CHEST)
    index = std::max(GetElementIndexForBonusChest(e.Type()), 0);
  e.SetIndex(index);
  FinishDrop(e);
  return true;
}

// Places a chest at once, without the queue, and reports a failed placement with
// GameEvent_NO_MORE_SPACE. The chest may turn into another type. With ads enabled, a pending promo
// request wins, then an explicit bonus chest, then gold chests, and a plain CHEST may become a
// bonus chest by chance. With ads disabled, the type stays and the standard index is used.
bool GameManager::AddStandartChest(BoxType type) {
  Cell* cell = PlaceNewElement(type);
  if (!cell) {
    if (eventManager) eventManager->TriggerEvent(GameEvent_NO_MORE_SPACE);
    return false;
  }
  Element& e = *cell->element;
  // Counted before the bonus check below, so the present chest already counts towards
  // BONUS_CHEST_MIN_COUNTER. A failed placement has returned by now and does not count.
  if (type == BoxType::CHEST) SetChestCounter(chestCounter + 1);
  const int32_t u = MaxUnlocked(e.Type());
  const double p = BonusChestChance(u);
  const int32_t standard = StandardChestIndex(u);
  int32_t index = standard;
  BoxType finalType = type;
  bool bonus = false;
  if (config && config->adsEnabled) {
    if (hooks.takePromoChestRequest && hooks.takePromoChestRequest()) {
      index = GetElementIndexForBonusChest(e.Type());
      finalType = BoxType::CROSS_PROMO_CHEST;
    } else if (type == BoxType::BONUS_CHEST) {
      bonus = true;
    } else if (type != BoxType::CHEST) {
      index = (type == BoxType::GOLD_CHEST || type == BoxType::GOLD_CHEST_FREE) ? GetElementIndexForGoldChest(e.Type(), type)
                                                                                 : standard;
    } else {
      double r = MyRandom::GetRandom(RANDOM_BONUS_CHEST, 0.0, 1.0);
      // Both must hold: the draw lies under the chance and enough plain chests came since the last
      // bonus. With 12 unlocked the chance is 0.08, so a draw of 0.05 passes and 0.08 does not.
      if (r < p && chestCounter >= BONUS_CHEST_MIN_COUNTER) bonus = true;
    }
  }
  // Shared by requested and drawn bonus chests. Either one sets the counter back to 0, so the
  // minimum number of plain chests has to build up again.
  if (bonus) {
    index = std::max(GetElementIndexForBonusChest(e.Type()), 0);
    finalType = BoxType::BONUS_CHEST;
    SetChestCounter(0);
  }
  // PlaceNewElement set the element up with the requested type; this puts in the type that was
  // finally chosen.
  e.SetBox(finalType);
  e.SetIndex(index);
  FinishDrop(e);
  return true;
}

// --- Crate contents ---------------------------------------------------------------

int32_t GameManager::MaxUnlocked(ElementType type) const {
  return elementDataManager ? elementDataManager->GetMaxUnlocked(type) : -1;
}

// Up to 4 the result is one below the highest unlocked index; above that it falls back and grows
// slowly. 4 gives 3, 5 to 10 give 1 or 2, and 12 gives 4.
int32_t GameManager::BonusChestIndex(int32_t u) {
  if (u <= 4) return u - 1;
  return std::max(u - 9, 0) + 1;  // max(A - 6, 0) + 1 with A = U - 3
}

// Up to 6 the result is u - 1. Above that, GOLD_CHEST goes back by a drawn distance, or by 4
// without a draw function, and other box types go back by 2. For u = 12 a draw of 5 gives 7, and
// another box type gives 10.
int32_t GameManager::GoldChestIndex(int32_t u, BoxType box, const std::function<int32_t()>& drawD) {
  if (u <= 6) return u - 1;
  if (box == BoxType::GOLD_CHEST) return u - (drawD ? drawD() : 4);
  return u - 2;
}

// Stays at 0 up to 9 unlocked, then follows nine behind: 12 gives 3.
int32_t GameManager::StandardChestIndex(int32_t u) { return std::max(u - 9, 0); }

// The chance falls as more is unlocked: 10 still has 0.10, 11 has 0.08 and 21 has 0.06.
double GameManager::BonusChestChance(int32_t u) {
  if (u < 11) return 0.10;
  if (u < 21) return 0.08;
  return 0.06;
}

int32_t GameManager::GetElementIndexForBonusChest(ElementType type) const { return BonusChestIndex(MaxUnlocked(type)); }

int32_t GameManager::GetElementIndexForGoldChest(ElementType type, BoxType box) const {
  return GoldChestIndex(MaxUnlocked(type), box, [] { return MyRandom::GetRandom(RANDOM_GOLD_CHEST, 4, 8); });
}

// --- Pay cell and tiles ---------------------------------------------------------------

void GameManager::CreatePayCell(Cell& cell) {
  if (payCellInstance) payCellInstance->Destroy();
  eng::GameObject& marker = hooks.payCellElement ? hooks.payCellElement(gameObject()) : gameObject().CreateChild("PayCell");
  marker.transform.localScale = {1, 1, 1};
  eng::Vector3 centre;
  if (fieldDrawer) {
    centre = fieldDrawer->CellWorldPosition(cell.position);
  } else {
    // Without a drawer the position follows the same grid rule, with rows running downwards. For
    // size 1 and anchor 0.5, cell (2, 3) is centred at (2.5, -2.5).
    eng::Vector2 size{1, 1};
    eng::Vector3 anchor{0.5f, 0.5f, 0};
    if (auto* skins = globalDataManager ? globalDataManager->SkinController() : nullptr) {
      size = skins->currentSkin.cellSize;
      anchor = skins->currentSkin.tileAnchor;
    }
    centre = {(static_cast<float>(cell.position.x) + anchor.x) * size.x,
              (static_cast<float>(-cell.position.y) + anchor.y) * size.y, 0};
  }
  marker.SetPosition(centre);
  marker.SetActive(true);
  payCellInstance = &marker;
  buyCell = &cell;
}

void GameManager::BuyCellAndCreateNewPayCell(bool free) {
  if (!buyCell || !fieldData) return;
  Cell& cell = *buyCell;
  const eng::Vector3Int position = cell.position;
  // The cell is made invisible and the marker removed before the purchase is tried, so the old pay
  // cell is gone from the picture while the shop handles it. A refusal below restores the type and
  // the marker.
  cell.type = CellType::Invisible;
  if (fieldDrawer) fieldDrawer->Draw();
  if (payCellInstance) {
    payCellInstance->Destroy();
    payCellInstance = nullptr;
  }
  bool bought = false;
  if (hooks.buyPayCell) {
    bought = hooks.buyPayCell(position, free);
  } else if (free) {
    fieldData->ActivateCell(cell);
    bought = true;
  } else {
    eng::Log::Error(std::string(kTag) + "no element shop to buy the pay cell with");
  }
  if (!bought) {
    // A purchase that did not go through leaves the pay cell as it was.
    cell.type = CellType::PayCell;
    CreatePayCell(cell);
    return;
  }
  // Cleared before NewCell, since a new pay cell reported through the createPayCell hook sets
  // buyCell again and clearing it afterwards would lose it.
  buyCell = nullptr;
  fieldData->NewCell(true);
  if (eventManager) eventManager->TriggerEvent(GameEvent_SAVE_FIELD);
}

// Offers a tile for an ad only when the player cannot afford the next one and a rewarded video is
// ready. A missing price, config or manager means no offer.
bool GameManager::CanBuyTileForAd() {
  if (!config || !config->adsEnabled || !fieldData) return false;
  const int32_t cells = fieldData->GetNumberOfCells();
  // Up to 20 cells the size always passes, from 21 to 25 it depends on a draw of at most 30, and
  // beyond 25 it fails. The draw is made only in the middle range, so repeated calls there can
  // answer differently.
  bool sizeOk = cells <= 20 || (cells <= 25 && MyRandom::GetRandom(RANDOM_NUM_CELLS, 0, 100) <= 30);
  if (!sizeOk) return false;
  if (!hooks.nextCellPrice || !resourceManager) return false;
  auto price = hooks.nextCellPrice();
  if (!price || !(price->value > resourceManager->GetResourceValue(price->type))) return false;
  return adProvider && adProvider->IsRewardedVideoLoaded();
}

bool GameManager::InOpenMinimumElements() const {
  return MaxUnlocked(ElementType::Inanimate) >= 4 && MaxUnlocked(ElementType::Life) >= 4;
}

// --- Scene change and promotion -----------------------------------------------------

void GameManager::GoToMainMenu() {
  if (saveLoad) saveLoad->Save();
  engine().scenes.LoadScene(0);
}

void GameManager::OpenPromo() {
  // The bonus coins are paid on opening, whether or not a link is found. promoUrl takes precedence
  // over the link from the hook.
  if (coinsManager && config) coinsManager->AddValue(static_cast<double>(config->PromoBonusCoins()));
  if (hooks.sendOpenPromo) hooks.sendOpenPromo();
  const std::string url = !promoUrl.empty() ? promoUrl : (hooks.promotedGameLink ? hooks.promotedGameLink() : "");
  if (hooks.openUrl && !url.empty()) hooks.openUrl(url);
}

// --- Offline earnings ------------------------------------------------------------------

// Time away counts only past the clock's high-water mark, and the last play time is
// stored from it: the clock turned back and forward again pays nothing twice.
double GameManager::getLastPlayTime() {
  auto* prefs = Prefs();
  const eng::IWallClock* clock = engine().wallClock;
  if (!prefs || !clock) return 0;
  std::string text = prefs->GetString(LAST_PLAY_TIME, "0");
  DateTimeStamp stored = DateTimeStamp::Parse(text, DateTimeStamp::MinValue(), LAST_PLAY_TIME);
  // With no usable stored time there is no absence to measure, so counting starts now and the
  // result is 0. Otherwise the method returns the seconds since the stored time.
  if (stored.IsMinValue()) {
    storeLastPlayTime();
    return 0;
  }
  return ClockHighWater(prefs, clock).SecondsSince(stored);
}

void GameManager::storeLastPlayTime() {
  auto* prefs = Prefs();
  const eng::IWallClock* clock = engine().wallClock;
  if (!prefs || !clock) return;
  prefs->SetString(LAST_PLAY_TIME, ClockHighWater(prefs, clock).Now().ToString());
  // Restarts the period of KeepPlayStampFresh, since the stamp has just been renewed.
  playStampAge_ = 0;
}

// Focus loss and quitting store the last play time, but a process that is ended
// without either (killed, a crash, the power) would otherwise pay for the time
// played since then as if it had been away. Before the time away has been counted
// the stored moment must stay as it is, or the absence would be lost.
void GameManager::KeepPlayStampFresh() {
  if (!awayCounted_ || !hasFocus_ || paused_) return;
  // Unscaled time keeps the period in real seconds even when the game's time scale is changed.
  playStampAge_ += engine().time.UnscaledDeltaTime();
  if (playStampAge_ >= PLAY_STAMP_PERIOD) storeLastPlayTime();
}

void GameManager::CountOfflineEarnings() {
  // Leaving here keeps awayCounted_ false, so KeepPlayStampFresh does not overwrite the stored
  // time before the absence could be counted.
  if (!fieldData || !fieldData->Rows) {
    eng::Log::Trace("GameManager: CountOfflineEarnings: fieldData is null <<");
    return;
  }
  double t = getLastPlayTime();
  timeSinceLastSave = t;
  const bool firstCount = !awayCounted_;
  awayCounted_ = true;
  bool offer = t > OFFLINE_MIN_SECONDS;
  if (offer) {
    if (resourceManager) resourceManager->CountOfflineEarnings(t);
    timeSinceLastSave = 0;
    // Renewed together with the count, so the same absence is not counted again on the next focus
    // or video event.
    storeLastPlayTime();
  }
  // Earnings offered before the game last ended and never taken are offered again.
  if (firstCount && resourceManager && resourceManager->TakeBackPendingOfflineEarnings()) offer = true;
  if (offer) {
    // Kept before the event goes out, so an offer that is not taken before the game ends can be
    // taken back on the first count of the next run.
    if (resourceManager) resourceManager->KeepPendingOfflineEarnings();
    if (eventManager) eventManager->TriggerEvent(GameEvent_GIVE_OFFLINE_EARNINGS);
  }
}

// --- Events ---------------------------------------------------------------------------

void GameManager::OnNoMoreSpace() {
  if (hooks.showBuyTileDialog) hooks.showBuyTileDialog({{"start", "auto"}});
}

void GameManager::OnStartLevel() {
  if (saveLoad) {
    saveLoad->levelTime = 0;
    saveLoad->SaveLevelTime();
  }
  // Must go to 0 with the level time. After a 300-second level the difference in Update would
  // otherwise start at -300 and saving would pause for about five minutes.
  lastLevelTime = 0;
  if (hooks.eventStartLevel) hooks.eventStartLevel(experienceManager ? experienceManager->Level() : 1);
}

void GameManager::OnFinishLevel() {
  if (!hooks.eventFinishLevel) return;
  double t = saveLoad ? saveLoad->levelTime : 0;
  // The level time is cut to whole seconds: 75.9 is reported as 75. Without an experience manager
  // the level is 1.
  hooks.eventFinishLevel(experienceManager ? experienceManager->Level() : 1, static_cast<int64_t>(t));
}

// Acts once and then stops listening. With the first tutorial complete, or the flag already 1 from
// an earlier run, the offline earnings are counted. Otherwise the first loaded video only sets the
// flag, and counting on this event waits for a later run.
void GameManager::OnRewardedVideoLoaded() {
  if (!listensRewardedVideo_) return;
  auto* prefs = Prefs();
  int64_t f = prefs ? prefs->GetInt(FIRST_OFFLINE_EARNINGS, 0) : 0;
  const bool c = TutorialKeys::FirstComplete(prefs);
  auto stop = [this] {
    listensRewardedVideo_ = false;
    if (eventManager) eventManager->StopListening(GameEvent_REWARDED_VIDEO_LOADED, this, &GameManager::OnRewardedVideoLoaded);
  };
  if (c) {
    if (prefs) prefs->SetInt(FIRST_OFFLINE_EARNINGS, 1);
    stop();
    CountOfflineEarnings();
  } else if (f == 1) {
    stop();
    CountOfflineEarnings();
  } else if (f == 0) {
    if (prefs) prefs->SetInt(FIRST_OFFLINE_EARNINGS, 1);
    stop();
  }
}

// --- Application notices -----------------------------------------------------------------

void GameManager::OnApplicationFocus(bool hasFocus) {
  hasFocus_ = hasFocus;
  if (hasFocus) {
    engine().time.SetTimeScale(1);
    // Counted before the focus event is sent, so its listeners run after the absence has been
    // dealt with.
    CountOfflineEarnings();
    if (eventManager) eventManager->TriggerEvent(GameEvent_APPLICATION_GOT_FOCUS);
  } else {
    if (eventManager) eventManager->TriggerEvent(GameEvent_APPLICATION_LOST_FOCUS);
    storeLastPlayTime();
  }
}

void GameManager::OnApplicationPause(bool paused) {
  paused_ = paused;
  if (hooks.analyticsPause) hooks.analyticsPause(paused);
  if (eventManager) eventManager->TriggerEvent(paused ? GameEvent_APPLICATION_PAUSE : GameEvent_APPLICATION_UNPAUSE);
}

void GameManager::OnApplicationQuit() {
  if (eventManager) eventManager->TriggerEvent(GameEvent_APPLICATION_QUIT);
  // Saved after the quit event, so changes that listeners make in response are still included.
  if (saveLoad) saveLoad->Save();
  storeLastPlayTime();
}

}  // namespace qm
