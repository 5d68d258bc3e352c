/*
 * Makes invisible tap zones that each feed one code to the cheat manager, and pulses a zone when
 * the event bus reports that cheats were enabled. Awake connects the button and the bus, and
 * OnDestroy undoes the bus and tween links.
 */
#include "game/services/CheatAction.h"

#include "engine/core/Engine.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalDataManager.h"
#include "game/services/CheatManager.h"

namespace qm {

// Only empty pointers are filled, so managers assigned beforehand are kept.
void CheatAction::Awake() {
  if (auto* r = GlobalDataManager::Of(engine())) {
    if (!cheatManager) cheatManager = r->CheatManager();
    if (!eventManager) eventManager = r->EventManager();
  }
  if (auto* button = gameObject().GetComponent<eng::Button>()) button->AddListener([this] { OnTap(); });
  if (eventManager) eventManager->StartListening(GameEvent_CHEAT_ENABLE, this, &CheatAction::OnCheatEnable);
}

// The tweens hold a raw transform pointer and the bus holds `this`, so both must be let go before
// the object is gone.
void CheatAction::OnDestroy() {
  engine().tweens().Kill(this);
  if (eventManager) eventManager->StopAllOf(this);
}

void CheatAction::OnTap() {
  if (cheatManager) cheatManager->addCheatCode(code);
}

void CheatAction::OnCheatEnable() {
  eng::Transform* t = &gameObject().transform;
  const eng::Vector3 base = t->localScale;
  auto& tweens = engine().tweens();
  tweens.Kill(this);
  auto get = [t] { return t->localScale; };
  auto set = [t](eng::Vector3 s) { t->localScale = s; };
  // Width and height grow by half in 0.2 seconds, then return to `base` in another 0.2: a scale of
  // 1 goes to 1.5 and back.
  tweens.To(get, set, {base.x * 1.5f, base.y * 1.5f, base.z}, 0.2f)
      .SetEase(eng::EaseType::OutSine)
      .SetTarget(this)
      .OnComplete([this, get, set, base] {
        // The return tween carries the same target, so Kill(this) reaches it as well.
        engine().tweens().To(get, set, base, 0.2f).SetEase(eng::EaseType::OutSine).SetTarget(this);
      });
}

CheatAction& CheatAction::CreateObject(eng::GameObject& parent, const std::string& code, eng::Vector2 anchor,
                                       eng::Vector2 size, eng::Vector2 offset) {
  auto& o = parent.CreateChild("CheatAction" + code);
  o.AddComponent<eng::RectTransform>().SetAnchoredBox(anchor, size, offset);
  o.AddComponent<eng::Image>().color = {1, 1, 1, 0};
  // The button must be on the object by the time Awake runs, because Awake looks it up only once.
  o.AddComponent<eng::Button>().pressScale = 1;
  auto& zone = o.AddComponent<CheatAction>();
  zone.code = code;
  return zone;
}

void CheatButton::Start() { gameObject().Destroy(); }

}  // namespace qm
