/*
 * Pays coins for time passed: the amount comes from the seconds between the last collection stamp
 * and now, so nothing has to run while the game is closed. OnLoadingCompleted fixes the start
 * moment, clears the tile's cell and places the tap area, and Update refreshes the picture of the
 * waiting coin at intervals. A tap arrives as an event and goes out again as one of two others, by
 * whether coins wait; ClaimCoins does the paying. Reads only peek at the clock, while the moments
 * stored by VipStart and ClaimCoins raise the high-water mark.
 */
#include "game/features/VipTileLogic.h"

#include <cmath>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/time/WallClock.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalDataManager.h"
#include "game/core/SkinController.h"
#include "game/economy/CoinsManager.h"
#include "game/features/RewardClock.h"
#include "game/features/ScreenPoint.h"
#include "game/features/VipTileClicked.h"
#include "game/field/Element.h"
#include "game/field/FieldData.h"
#include "game/field/FieldDrawer.h"
#include "game/ui/FXManager.h"

namespace qm {

namespace {
constexpr const char* kTag = "VIP TILE: ";
}

// Whole periods only: 2.5 periods give 2 coins, if the cap allows, and less than one gives 0. The
// cap is applied while the value is still a double, so a huge span cannot overflow the cast.
int32_t VipTileLogic::CoinsForElapsed(double seconds) {
  if (!(seconds >= TIME_PER_COIN_IN_SECS)) return 0;  // not-a-number too
  const double periods = std::floor(seconds / TIME_PER_COIN_IN_SECS);
  return periods >= MAX_COINS_PER_CLAIM ? MAX_COINS_PER_CLAIM : static_cast<int32_t>(periods);
}

void VipTileLogic::TakeServices() {
  auto* r = GlobalDataManager::Of(engine());
  if (!prefs) prefs = engine().prefs;
  if (!clock) clock = engine().wallClock;
  if (!r) return;
  if (!eventManager) eventManager = r->EventManager();
  if (!fieldData) fieldData = r->FieldData();
  if (!fieldDrawer) fieldDrawer = r->FieldDrawer();
  if (!fXManager) fXManager = r->FxManager();
  if (!coinsManager) coinsManager = r->CoinsManager();
  if (!elementDataManager) elementDataManager = r->ElementDataManager();
}

void VipTileLogic::Awake() {
  TakeServices();
  if (moneyAnimation) moneyAnimation->SetActive(false);
  if (eventManager) {
    eventManager->StartListening(GameEvent_LOADING_COMPLETED, this, &VipTileLogic::OnLoadingCompleted);
    eventManager->StartListening(GameEvent_VIP_TILE_CLICKED, this, &VipTileLogic::OnTileClicked);
    listening_ = true;
  }
}

void VipTileLogic::OnDestroy() {
  if (eventManager && listening_) eventManager->StopAllOf(this);
  listening_ = false;
}

DateTimeStamp VipTileLogic::Now(bool store) const { return clock ? RewardNowUtc(prefs, *clock, store) : DateTimeStamp(); }

DateTimeStamp VipTileLogic::LastTimeCollectCoins() const {
  if (!prefs) return DateTimeStamp::MinValue();
  return DateTimeStamp::Parse(prefs->GetString(PREF_KEY_LAST_TIME_COLLECT_COINS, ""), DateTimeStamp::MinValue(),
                              PREF_KEY_LAST_TIME_COLLECT_COINS);
}

// Written by the first call that finds no stamp and has a clock, and read back from then on.
// MinValue means that the start is not known.
DateTimeStamp VipTileLogic::VipStart() {
  if (!prefs) return DateTimeStamp::MinValue();
  DateTimeStamp start =
      DateTimeStamp::Parse(prefs->GetString(PREF_KEY_VIP_START, ""), DateTimeStamp::MinValue(), PREF_KEY_VIP_START);
  if (start.IsMinValue() && clock) {
    start = Now(true);
    prefs->SetString(PREF_KEY_VIP_START, start.ToString());
  }
  return start;
}

// Writes nothing: before the first collection it counts from the stored VIP start, and without a
// stamp or without a clock it gives 0.
int32_t VipTileLogic::Coins() const {
  DateTimeStamp last = LastTimeCollectCoins();
  if (last.IsMinValue() && prefs)
    last = DateTimeStamp::Parse(prefs->GetString(PREF_KEY_VIP_START, ""), DateTimeStamp::MinValue(),
                                PREF_KEY_VIP_START);
  if (last.IsMinValue() || !clock) return 0;
  return CoinsForElapsed(DateTimeStamp::SecondsBetween(last, Now()));
}

// Unlike Coins this may write, making the VIP start the first collection stamp. The result is not
// clamped: a quarter period after the stamp it is three quarters of a period, and it falls below 0
// once a coin is overdue.
double VipTileLogic::TimeBeforeNewCoins() {
  DateTimeStamp last = LastTimeCollectCoins();
  if (last.IsMinValue()) {
    last = VipStart();
    if (prefs && !last.IsMinValue()) prefs->SetString(PREF_KEY_LAST_TIME_COLLECT_COINS, last.ToString());
  }
  return TIME_PER_COIN_IN_SECS - DateTimeStamp::SecondsBetween(last, Now());
}

void VipTileLogic::ClaimCoins() {
  const int32_t n = Coins();
  if (n <= 0) {
    eng::Log::Trace(std::string(kTag) + "nothing to claim");
    return;
  }
  // The balance and the new collection moment are written in the same frame, so a
  // kill keeps both or neither.
  if (coinsManager) coinsManager->AddValue(n, COINS_CATEGORY, COINS_ITEM);
  if (prefs) {
    // Counting starts afresh from this moment and a part period is not carried over: a claim after
    // 2.5 periods pays 2, and the next coin needs a full period.
    prefs->SetString(PREF_KEY_LAST_TIME_COLLECT_COINS, Now(true).ToString());
    prefs->Flush();
  }
  if (fXManager && fieldDrawer) {
    const eng::Vector2 from = fieldDrawer->CellScreenPosition({0, 0, 0});
    // Left empty without a target, because ScreenPointOf would turn a null one into the screen's
    // centre.
    std::optional<eng::Vector2> to;
    if (targetCoinsPositionForFX) to = ScreenPointOf(engine(), targetCoinsPositionForFX);
    fXManager->CurrencyFlyToCounter(FXManager::eCurrencyType::Hard, from, n, to);
  }
  UpdateState();
}

void VipTileLogic::OnLoadingCompleted() {
  if (eventManager) eventManager->StopListening(GameEvent_LOADING_COMPLETED, this, &VipTileLogic::OnLoadingCompleted);
  VipStart();
  KeepTileClear();
  // Needed before the UpdateState below, which places the coin picture half a unit above this
  // point.
  m_vipTilePosition = fieldDrawer ? fieldDrawer->CellWorldPosition({0, 0, 0}) : eng::Vector3{};
  if (vipTileCollider) {
    vipTileCollider->gameObject().SetPosition(m_vipTilePosition);
    auto* r = GlobalDataManager::Of(engine());
    auto* skins = r ? r->SkinController() : nullptr;
    auto* area = vipTileCollider->gameObject().GetComponent<eng::Collider2D>();
    if (area && skins) area->size = skins->currentSkin.cellSize;
  }
  UpdateState();
}

void VipTileLogic::KeepTileClear() {
  if (!fieldData) return;
  Cell* tile = fieldData->GetCell(0, 0);
  if (!tile || !tile->element) return;
  Element* element = tile->element;
  // An ordinary cell, so that there is a free one to move to.
  if (!fieldData->HasFreeCell()) fieldData->NewCell(false);
  Cell* target = fieldData->GetRandomFreeCell();
  if (!target) {
    eng::Log::Error(std::string(kTag) + "no free cell for the element on the tile; it stays");
    return;
  }
  target->element = element;
  element->gameObject().SetPosition(element->CellWorldPosition(*target));
  // The element has its new cell before the old one lets go, and both are settled before the field
  // is drawn and saved.
  tile->element = nullptr;
  eng::Log::Info(std::string(kTag) + "the element on the tile moved to (" + std::to_string(target->position.x) +
                 ", " + std::to_string(target->position.y) + ")");
  if (fieldDrawer) fieldDrawer->Draw();
  if (fieldData->hooks.saveElements) fieldData->hooks.saveElements();
}

void VipTileLogic::Update() {
  m_timeForUpdateCoins += static_cast<float>(engine().time.DeltaTime());
  if (m_timeForUpdateCoins >= m_timeSpan) {
    // Coins parses stored text on each call, so the picture is checked only once per m_timeSpan.
    m_timeForUpdateCoins = 0;
    UpdateState();
  }
}

void VipTileLogic::UpdateState() {
  if (!moneyAnimation) return;
  const bool waiting = Coins() > 0;
  if (waiting && !moneyAnimation->activeSelf()) {
    moneyAnimation->SetPosition(m_vipTilePosition + eng::Vector3{0, 0.5f, 0});
    moneyAnimation->SetActive(true);
  } else if (!waiting && moneyAnimation->activeSelf()) {
    moneyAnimation->SetActive(false);
  }
}

void VipTileLogic::OnTileClicked() {
  if (!eventManager) return;
  eventManager->TriggerEvent(Coins() > 0 ? GameEvent_VIP_TILE_COINS_COLLECTED : GameEvent_VIP_TILE_COINS_NOT_COLLECTED);
}

VipTileLogic& VipTileLogic::CreateObject(eng::Scene& scene) {
  eng::GameObject& go = scene.CreateObject("VipTileLogic");
  eng::GameObject& field = go;
  // Inactive while it is put together, so that Awake, which hides moneyAnimation, finds the fields
  // set when the object is switched on at the end.
  go.SetActive(false);
  auto& logic = go.AddComponent<VipTileLogic>();
  eng::GameObject& tap = field.CreateChild("VipTileClicked");
  auto& collider = tap.AddComponent<eng::Collider2D>();
  collider.size = {1, 1};
  logic.vipTileCollider = &tap.AddComponent<VipTileClicked>();
  eng::GameObject& money = field.CreateChild("moneyAnimation");
  auto& coin = money.AddComponent<eng::SpriteRenderer>();
  coin.sprite = "sprites/ui/coin";
  coin.size = {0.55f, 0.55f};
  coin.sortingOrder = 50;
  logic.moneyAnimation = &money;
  go.SetActive(true);
  return logic;
}

}  // namespace qm
