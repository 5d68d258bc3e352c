#pragma once
// Scales the sea picture behind the field so that it covers the camera's view:
// fitted to the width, to the height, or stretched to both. It fits again
// whenever the screen or the camera's size changes.
#include <cstdint>

#include "engine/core/Object.h"

namespace qm {

class EventManager;

class Background : public eng::Component {
 public:
  enum class FitType : int32_t { width = 0, height = 1, stretch = 2 };

  FitType fitType = FitType::width;

  static constexpr const char* SPRITE = "sprites/ui/background";

  // Builds the sea picture as a child "Background" of `camera` (so it follows the
  // view), drawn behind everything and fitted to cover the view.
  static Background& CreateObject(eng::GameObject& camera);

  void Awake() override;
  void OnDestroy() override;

  // Resets the scale to 1, then scales the sprite against the main camera's view.
  void Fit();

  void Bind(EventManager* events) { eventManager_ = events; }

 private:
  EventManager* eventManager_ = nullptr;
};

}  // namespace qm
