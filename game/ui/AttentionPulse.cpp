/*
 * Runs an endless scale sequence on its object while it is both asked for and shown. wanted_ holds
 * the request and sequence_ the running pulse: Play, OnEnable and Update start it through Begin,
 * while hiding only calls Halt and leaves wanted_ set, so the pulse comes back.
 */
#include "game/ui/AttentionPulse.h"

#include "engine/core/Engine.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widgets.h"

namespace qm {

void AttentionPulse::Awake() {
  if (auto* button = gameObject().GetComponent<eng::Button>()) button->AddListener([this] { Stop(); });
}

void AttentionPulse::Play() {
  wanted_ = true;
  if (gameObject().activeInHierarchy() && eng::CanvasesEnabled(gameObject())) Begin();
}

void AttentionPulse::OnEnable() {
  if (wanted_ && eng::CanvasesEnabled(gameObject())) Begin();
}

void AttentionPulse::Update() {
  const bool shown = eng::CanvasesEnabled(gameObject());
  if (!shown && sequence_)
    Halt();
  else if (shown && wanted_ && !sequence_)
    Begin();
}

void AttentionPulse::Stop() {
  wanted_ = false;
  Halt();
}

void AttentionPulse::Begin() {
  Halt();
  eng::Transform* t = &gameObject().transform;
  auto& tweens = engine().tweens();
  eng::Sequence seq = tweens.NewSequence();
  seq.AppendInterval(FIRST_WAIT);
  for (float s : SWELLS)
    seq.Append(tweens.To([t] { return t->localScale.x; }, [t](float v) { t->localScale = {v, v, t->localScale.z}; },
                         s, STEP));
  // The first wait lies inside the loop too, so one round lasts 1 + 5 * 0.2 + 5 = 7 seconds.
  seq.AppendInterval(REST);
  seq.SetLoops(-1).SetTarget(this);
  sequence_ = seq;
}

void AttentionPulse::Halt() {
  // With no pulse running the scale is left alone.
  if (!sequence_) return;
  sequence_.Kill();
  sequence_ = {};
  eng::Transform& t = gameObject().transform;
  t.localScale = {1, 1, t.localScale.z};
}

}  // namespace qm
