#include "game/ui/PressAndHoldPointer.h"

#include "engine/core/Engine.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widgets.h"

namespace qm {

bool UiPointerWatch::PointerOver(eng::GameObject& area) {
  eng::Engine& engine = area.scene().engine();
  auto* ui = dynamic_cast<eng::UiSystem*>(engine.input.UiLayer());
  if (!ui) return false;
  eng::Graphic* hit = ui->RaycastAt(engine.input.PointerPosition());
  for (eng::GameObject* o = hit ? &hit->gameObject() : nullptr; o; o = o->parent())
    if (o == &area) return true;
  return false;
}

UiPointerWatch::Change UiPointerWatch::Poll(eng::GameObject& area) {
  const eng::Input& input = area.scene().engine().input;
  bool down = false;
  if (!held_ && input.GetMouseButtonDown(0) && PointerOver(area)) {
    held_ = true;
    down = true;
  }
  if (held_ && !input.PointerHeld()) {
    held_ = false;
    return down ? Change::DownUp : Change::Up;
  }
  return down ? Change::Down : Change::None;
}

}  // namespace qm
