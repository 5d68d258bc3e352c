/*
 * Swaps the contents of a waiting button or shop row for a turning spinner and puts them back when
 * the wait ends. StartAnim and StopAnim both work through SetState, which flips the spinner
 * against the hidden parts, while isAnim tells whether a wait runs. On a button, Update turns the
 * spinner and counts real seconds until the extra line shows; on a shop row a WaitSpinner on the
 * spinner object does the turning. CreateOn builds the button's pieces in code.
 */
#include "game/services/WaitingWidgets.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

namespace qm {

namespace {
// Lowers the angle by the time passed and wraps it below -360 so it stays small: from -350, 0.1 s
// takes off 27 and -377 becomes -17.
void Spin(eng::GameObject* spinner, double dt) {
  if (!spinner || !spinner->activeInHierarchy()) return;
  float r = spinner->transform.localRotation - static_cast<float>(dt) * WaitAdAnim::SPIN_DEGREES_PER_SECOND;
  if (r < -360.f) r += 360.f;
  spinner->transform.localRotation = r;
}
}  // namespace

// --- WaitAdAnim --------------------------------------------------------------------

void WaitAdAnim::Start() {
  isAnim = false;
  if (button) button->interactable = true;
  SetState(false);
}

void WaitAdAnim::Update() {
  const double dt = engine().time.UnscaledDeltaTime();
  Spin(animator, dt);
  if (!isAnim) return;
  waited += dt;
  // The activeSelf test spares a SetActive call in the later frames of the wait.
  if (noVideoLine && waited >= NO_VIDEO_AFTER && !noVideoLine->activeSelf()) noVideoLine->SetActive(true);
}

void WaitAdAnim::OnDestroy() { engine().tweens().Kill(this); }

void WaitAdAnim::SetState(bool on) {
  if (animator) animator->SetActive(on);
  // The line comes only after a while of waiting (Update).
  if (noVideoLine) noVideoLine->SetActive(false);
  for (eng::GameObject* o : disable)
    if (o) o->SetActive(!on);
}

void WaitAdAnim::StartAnim() {
  // A repeated start keeps the time already waited; SetState hides the line again, and the next
  // Update past 4 seconds brings it back.
  if (!isAnim) waited = 0;
  isAnim = true;
  if (button) button->interactable = false;
  SetState(true);
}

void WaitAdAnim::StopAnim() {
  // Without a running wait nothing happens, so a stray stop does not make the button punch.
  if (!isAnim) return;
  if (button) {
    button->interactable = true;
    eng::GameObject* o = &button->gameObject();
    // Ends an earlier punch first, so two tweens do not drive the same scale.
    engine().tweens().Kill(this, true);
    engine()
        .tweens()
        .Punch([o] { return o->transform.localScale; }, [o](eng::Vector3 v) { o->transform.localScale = v; },
               eng::Vector3{0.2f, 0.2f, 0.2f}, 0.5f, 2, 1.0f)
        .SetTarget(this)
        .SetUpdate(eng::TimeKind::Real);
  }
  SetState(false);
  isAnim = false;
}

WaitAdAnim& WaitAdAnim::CreateOn(eng::Button& button) {
  eng::GameObject& host = button.gameObject();
  std::vector<eng::GameObject*> parts;
  // Listed before the spinner and the line are created: in this list they would be switched off by
  // the same SetState(true) that shows the spinner.
  for (auto& child : host.children()) parts.push_back(child.get());
  auto& spinnerObject = host.CreateChild("waitAdAnim");
  auto& rt = spinnerObject.AddComponent<eng::RectTransform>();
  eng::Vector2 size = host.GetComponent<eng::RectTransform>() ? host.GetComponent<eng::RectTransform>()->sizeDelta
                                                             : eng::Vector2{80, 80};
  // 60% of the shorter side: a 200 by 80 button gets a 48 square, as does one without a
  // RectTransform (80 by 80).
  const float side = std::min(size.x, size.y) * 0.6f;
  rt.SetAnchoredBox({0.5f, 0.5f}, {side, side});
  auto& spinner = spinnerObject.AddComponent<eng::Image>();
  spinner.sprite = "emoji:23F3";  // hourglass
  spinner.preserveAspect = true;
  spinner.raycastTarget = false;
  spinnerObject.SetActive(false);
  // Under the button, as wide as the button and a half, so the few words fit on one line.
  auto& lineObject = host.CreateChild("noVideoLine");
  auto& lineRect = lineObject.AddComponent<eng::RectTransform>();
  lineRect.anchorMin = {0.5f, 0};
  lineRect.anchorMax = {0.5f, 0};
  lineRect.pivot = {0.5f, 1};
  lineRect.anchoredPosition = {0, -6};
  // At least 220 wide: a button of 200 gives 300, one of 100 gives 220.
  lineRect.sizeDelta = {std::max(size.x * 1.5f, 220.f), 30};
  auto& line = lineObject.AddComponent<eng::Text>();
  line.SetKey(WaitAdAnim::NO_VIDEO_KEY);
  line.fontSize = 22;
  line.bold = true;
  line.wrap = false;
  line.color = {0.36f, 0.16f, 0.05f, 1};
  lineObject.SetActive(false);
  auto& anim = host.AddComponent<WaitAdAnim>();
  anim.noVideoLine = &lineObject;
  anim.animator = &spinnerObject;
  anim.disable = std::move(parts);
  anim.button = &button;
  return anim;
}

// --- WaitAdAnimShopItem ------------------------------------------------------------

void WaitSpinner::Update() { Spin(&gameObject(), engine().time.UnscaledDeltaTime()); }

void WaitAdAnimShopItem::Start() {
  isAnim = false;
  // The spinner turns by itself while it shows: a shop full of rows that wait
  // for nothing costs nothing per frame.
  if (animator && !animator->GetComponent<WaitSpinner>()) animator->AddComponent<WaitSpinner>();
  SetState(false);
}

void WaitAdAnimShopItem::SetState(bool on) {
  if (animator) animator->SetActive(on);
  for (eng::GameObject* o : disable)
    if (o) o->SetActive(!on);
}

void WaitAdAnimShopItem::StartAnim() {
  if (isAnim) return;
  isAnim = true;
  if (image) image->SetEnabled(false);
  SetState(true);
}

void WaitAdAnimShopItem::StopAnim() {
  if (!isAnim) return;
  if (image) image->SetEnabled(true);
  SetState(false);
  isAnim = false;
}

}  // namespace qm
