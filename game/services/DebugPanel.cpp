/*
 * Builds a small panel whose two buttons raise dialog events through the event manager.
 * CreateObject() makes the object and stores the buttons in the panel, and Awake() gives them
 * their listeners.
 */
#include "game/services/DebugPanel.h"

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalDataManager.h"
#include "game/ui/DialogBuilder.h"
#include "game/ui/DialogPalette.h"

namespace qm {

void DebugPanel::Awake() {
  EventManager* events = nullptr;
  if (auto* r = GlobalDataManager::Of(engine())) events = r->EventManager();
  // The pointer is captured by value because the local is gone when a click arrives; with no event
  // manager the click does nothing.
  if (showPromoBtn) showPromoBtn->AddListener([events] {
      if (events) events->TriggerEvent(GameEvent_SHOW_CROSS_PROMO_DLG);
    });
  if (showRateMeBtn) showRateMeBtn->AddListener([events] {
      if (events) events->TriggerEvent(GameEvent_SHOW_RATE_ME_DLG);
    });
  // Hiding comes last, when the buttons already have their listeners.
  gameObject().SetActive(false);
}

DebugPanel& DebugPanel::CreateObject(eng::GameObject& parent) {
  auto& o = parent.CreateChild("DebugPanel");
  o.AddComponent<eng::RectTransform>().SetAnchoredBox({0.5f, 0.5f}, {360, 220}, {0, 0});
  auto& panel = o.AddComponent<DebugPanel>();
  panel.showPromoBtn = &AddButton(o, "showPromoBtn", {320, 80}, {0, 50}, "", palette::NAVY);
  panel.showRateMeBtn = &AddButton(o, "showRateMeBtn", {320, 80}, {0, -50}, "", palette::NAVY);
  o.AddComponent<DebugPanelController>().debugPanel = &panel;
  return panel;
}

}  // namespace qm
