#pragma once
// The small first scene: once the configuration is loaded and the element
// catalogue and looks are found whole, it replaces itself with the main scene;
// otherwise the run stops with status 1 and the reason.
#include "engine/core/Object.h"

namespace qm {

class GameConfigLoader;

class StartScene : public eng::Component {
 public:
  static constexpr const char* SCENE_NAME = "StartScene";
  static constexpr const char* MAIN_SCENE_NAME = "QuillmoorIdle";

  void Start() override;

  GameConfigLoader* gameConfigLoader = nullptr;
  void* loadingAsyncOperation = nullptr;  // reserved for an asynchronous load; never set
};

}  // namespace qm
