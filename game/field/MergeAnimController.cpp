/*
 * Runs a single 0-to-1 tween that drives scale and opacity together, ending in a notice that
 * deactivates the object.
 */
#include "game/field/MergeAnimController.h"

#include "engine/core/Engine.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/TweenManager.h"

namespace qm {

void MergeAnimController::Apply(float progress) {
  // With the default scales 0.4 and 1.4, progress 0.5 gives scale 0.9 and opacity 0.5.
  float s = startScale + (endScale - startScale) * progress;
  auto& scale = gameObject().transform.localScale;
  scale = eng::Vector3{s, s, scale.z};
  if (auto* sprite = gameObject().GetComponent<eng::SpriteRenderer>()) sprite->color.a = 1 - progress;
}

void MergeAnimController::Init() {
  tween_.Kill();
  listening_ = true;
  // A reused object still has its last scale and opacity, so the starting look is set before the
  // tween's first step.
  Apply(0);
  tween_ = engine()
               .tweens()
               .FromTo([this](float p) { Apply(p); }, 0.0f, 1.0f, duration)
               .SetEase(eng::EaseType::OutQuad)
               .SetTarget(this)
               .OnComplete([this] { OnAnimationComplete(ANIMATION); });
}

void MergeAnimController::OnAnimationComplete(std::string_view animationName) {
  // Only the first matching notice after Init gets past this check.
  if (!listening_ || animationName.find("merge") == std::string_view::npos) return;
  listening_ = false;
  gameObject().SetActive(false);
}

void MergeAnimController::OnDisable() {
  // Handed back early: the burst must not keep drawing into a pooled object.
  tween_.Kill();
}

}  // namespace qm
