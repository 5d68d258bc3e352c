/*
 * Turns a tap on its object into VIP_TILE_CLICKED, which VipTileLogic answers with one of two
 * events, by whether coins wait.
 */
#include "game/features/VipTileClicked.h"

#include "engine/core/Engine.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalDataManager.h"
#include "game/field/GameManager.h"

namespace qm {

void VipTileClicked::Awake() {
  auto* r = GlobalDataManager::Of(engine());
  if (!r) return;
  if (!eventManager) eventManager = r->EventManager();
  if (!gameManager) gameManager = r->GameManager();
}

void VipTileClicked::OnPointerClick(const eng::PointerEventData& e) {
  // A press that became a drag does not count as a tap.
  if (e.dragging) return;
  // A dialog on screen (or the tutorial) locks the field.
  if (gameManager && gameManager->lockElementClicks) return;
  if (eventManager) eventManager->TriggerEvent(GameEvent_VIP_TILE_CLICKED);
}

}  // namespace qm
