/*
 * Offers the player another tile when the field has no free cell. BuyTileAvailable reacts to
 * events and adds a pay cell once, remembering that in the preferences, while
 * TileAvailableIndicator polls the same two conditions, a full field and an affordable next cell,
 * to animate the button. PayCell handles the tap and leaves the purchase to the dialog.
 */
#include "game/shops/TileOffers.h"

#include "engine/core/Engine.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/tween/TweenManager.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalDataManager.h"
#include "game/core/SkinController.h"
#include "game/field/FieldData.h"
#include "game/field/FieldDrawer.h"
#include "game/field/GameManager.h"
#include "game/shops/CrystalShop.h"
#include "game/shops/MessageBoxBuyTile.h"
#include "game/ui/WindowsManager.h"

namespace qm {

// --- PayCell ------------------------------------------------------------------------

void PayCell::Awake() {
  if (!gameManager)
    if (auto* r = GlobalDataManager::Of(engine())) gameManager = r->GameManager();
}

void PayCell::OnPointerClick(const eng::PointerEventData&) { OnClick(); }

void PayCell::OnClick() {
  if (gameManager && gameManager->lockElementClicks) return;
  auto* r = GlobalDataManager::Of(engine());
  if (WindowsManager* wm = r ? r->WindowsManager() : nullptr)
    wm->Show<MessageBoxBuyTile>(DialogParams{{"start", std::string("player")}, {"mode", std::string("ad")}});
}

// --- BuyTileAvailable -------------------------------------------------------------

void BuyTileAvailable::Awake() {
  if (auto* r = GlobalDataManager::Of(engine())) {
    events_ = r->EventManager();
    field_ = r->FieldData();
    drawer_ = r->FieldDrawer();
    shop_ = r->CrystalShop();
    skins_ = r->SkinController();
  }
  prefs_ = engine().prefs;
  // The stored 1 keeps a restarted game from adding a second pay cell; with no store the flag
  // starts false.
  buyTileCellVisible = prefs_ && prefs_->GetInt(KEY, 0) == 1;
  if (!events_) return;
  // These events can change the crystal balance or the number of free cells, the two things the
  // check depends on.
  for (GameEvent e : {GameEvent_RESOURCE_VALUE_CHANGED, GameEvent_MERGE, GameEvent_ELEMENT_CREATED})
    events_->StartListening(e, ListenerKey::Of(this, "check"), [this] { CheckAvailability(); });
}

void BuyTileAvailable::OnDestroy() {
  if (events_) events_->StopAllOf(this);
}

void BuyTileAvailable::CheckAvailability() {
  if (!skins_ || skins_->skin != SkinController::SKINS::TAPWRIGHT) return;
  if (buyTileCellVisible || !field_ || !shop_ || field_->HasFreeCell()) return;
  if (!shop_->CanAfford(shop_->GetNextCellPrice())) return;
  // Set before the field changes, so an event raised by the steps below that leads back here
  // returns at once.
  buyTileCellVisible = true;
  field_->NewCell(true);
  if (drawer_) drawer_->Draw();
  if (prefs_) prefs_->SetInt(KEY, 1);
  // The flag and the field are stored separately: were only the flag kept, later checks would
  // return early and the cell would not be added again.
  if (events_) events_->TriggerEvent(GameEvent_SAVE_FIELD);
}

// --- TileAvailableIndicator ---------------------------------------------------------

void TileAvailableIndicator::Awake() {
  if (auto* r = GlobalDataManager::Of(engine())) {
    field_ = r->FieldData();
    shop_ = r->CrystalShop();
  }
  if (!plus) plus = &gameObject();
  // Taken once before any jump, so repeated jumps return to the same size and do not drift.
  baseScale = plus->transform.localScale;
}

void TileAvailableIndicator::Update() {
  // Starts at 0, so the first frame already checks; after a jump the next check comes 5 seconds
  // later.
  waitTime -= static_cast<float>(engine().time.DeltaTime());
  if (waitTime > 0) return;
  if (field_ && shop_ && !field_->HasFreeCell() && shop_->CanAfford(shop_->GetNextCellPrice())) {
    // The button's "Anim": a short jump of its picture.
    eng::GameObject* o = plus;
    // Copied to locals so that the tween's callbacks do not read this component's fields.
    const eng::Vector3 rest = baseScale;
    engine().tweens().Kill(this, true);
    engine()
        .tweens()
        .Punch([o] { return o->transform.localScale; }, [o](eng::Vector3 s) { o->transform.localScale = s; },
               eng::Vector3{0.18f, 0.18f, 0}, 0.6f, 6, 0.5f)
        .SetTarget(this)
        .OnComplete([o, rest] { o->transform.localScale = rest; });
    waitTime = WAIT;
  } else {
    // Held at zero so the wait does not run ever further negative; the conditions are then checked
    // each frame and the button jumps as soon as they hold.
    waitTime = 0;
  }
}

}  // namespace qm
