/*
 * Finds out through the UI raycasts whether a pointer or press belongs to an object, and follows a
 * press to its release with one flag.
 */
#include "game/ui/PressAndHoldPointer.h"

#include "engine/core/Engine.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widgets.h"

namespace qm {

namespace {
eng::UiSystem* UiOf(eng::GameObject& area) {
  // Null when there is no UI layer or it is of another type; both queries then answer false.
  return dynamic_cast<eng::UiSystem*>(area.scene().engine().input.UiLayer());
}

bool InSubtree(const eng::Graphic* hit, const eng::GameObject& area) {
  for (const eng::GameObject* o = hit ? &hit->gameObject() : nullptr; o; o = o->parent())
    if (o == &area) return true;
  return false;
}
}  // namespace

bool UiPointerWatch::PointerOver(eng::GameObject& area) {
  eng::UiSystem* ui = UiOf(area);
  return ui && InSubtree(ui->RaycastAt(area.scene().engine().input.PointerPosition()), area);
}

bool UiPointerWatch::PressBeganOn(eng::GameObject& area) {
  eng::UiSystem* ui = UiOf(area);
  return ui && InSubtree(ui->PressHitThisFrame(), area);
}

UiPointerWatch::Change UiPointerWatch::Poll(eng::GameObject& area) {
  const eng::Input& input = area.scene().engine().input;
  bool down = false;
  if (!held_ && input.GetMouseButtonDown(0) && PressBeganOn(area)) {
    held_ = true;
    down = true;
  }
  // Not an else branch, so a press released in its own frame gives DownUp. Once held, a release
  // anywhere ends the press.
  if (held_ && !input.PointerHeld()) {
    held_ = false;
    return down ? Change::DownUp : Change::Up;
  }
  return down ? Change::Down : Change::None;
}

}  // namespace qm
