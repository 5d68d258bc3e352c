/*
 * Tracks one selected object per dialog level in a map keyed by the level. Target and SetTarget
 * work on the current level's entry, and ModalityLevelDown erases that entry before stepping back,
 * so the selection underneath shows again. Setup has to hand over the event manager before
 * SetTarget can raise its event.
 */
#include "game/field/Cursor.h"

#include "engine/log/Log.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalDataManager.h"
#include "game/field/ElementMoveArrow.h"
#include "game/field/FieldData.h"
#include "game/field/FieldDrawer.h"
#include "game/field/GameManager.h"

namespace qm {

Cursor& Cursor::CreateOn(eng::GameObject& canvas) {
  auto& cursor = canvas.CreateChild("Cursor").AddComponent<Cursor>();
  auto* container = canvas.GetComponent<UICursorContainer>();
  if (!container) container = &canvas.AddComponent<UICursorContainer>();
  container->Cursor = &cursor;
  return cursor;
}

void Cursor::Setup(GameConfig* config, GameManager* gameManager, FieldData* fieldData, FieldDrawer* fieldDrawer,
                   EventManager* eventManager) {
  config_ = config;
  gameManager_ = gameManager;
  fieldData_ = fieldData;
  fieldDrawer_ = fieldDrawer;
  eventManager_ = eventManager;
  setUp_ = true;
}

eng::GameObject* Cursor::Target() const {
  auto it = _targets.find(_modalityLevel);
  // A destroyed object counts as no target, though its entry stays in the map until it is replaced
  // or erased.
  if (it == _targets.end() || !it->second || it->second->destroyed()) return nullptr;
  return it->second;
}

void Cursor::SetTarget(eng::GameObject* target) {
  if (!target || target == Target()) return;
  _targets[_modalityLevel] = target;
  if (eventManager_) eventManager_->TriggerEvent(GameEvent_UI_SELECTION_CHANGED);
}

void Cursor::ModalityLevelUp() { ++_modalityLevel; }

void Cursor::ModalityLevelDown() {
  // The closed dialog's selection goes with it: a later dialog at this depth
  // starts without one (and never sees an object that may be gone).
  if (_modalityLevel > 0) {
    // Erased while the counter still names the closed level; level 0 keeps its target.
    _targets.erase(_modalityLevel);
    --_modalityLevel;
  }
  Deselect();
}

void Cursor::Deselect() {
  if (fieldDrawer_) {
    fieldDrawer_->HideSelection();
    fieldDrawer_->HideSimilarElements();
  }
  // The game manager is preferred; the field's hook serves a cursor set up without one.
  if (gameManager_)
    gameManager_->SelectedElement = nullptr;
  else if (fieldData_ && fieldData_->hooks.setSelectedElement)
    fieldData_->hooks.setSelectedElement(nullptr);
  if (arrow) arrow->Hide();
}

}  // namespace qm
