#pragma once
// The merge star-burst on a merged cell. The effects manager takes it from its
// pool, places it and calls Init; it plays its "merge" animation once (the
// burst grows and fades) and, when an animation whose name contains "merge"
// completes, it stops listening and deactivates its object, which hands it back
// to the pool.
#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace qm {

class MergeAnimController : public eng::Component {
 public:
  static constexpr const char* ANIMATION = "merge";

  // Designer-set look of the burst.
  float duration = 0.45f;
  float startScale = 0.4f;
  float endScale = 1.4f;

  // Plays "merge" once from the start.
  void Init();
  // The end notice of a played animation.
  void OnAnimationComplete(std::string_view animationName);

  bool Listening() const { return listening_; }
  void OnDisable() override;

 private:
  void Apply(float progress);
  eng::Tween tween_;
  bool listening_ = false;
};

}  // namespace qm
