#pragma once
// The start menu: Play loads the main scene (build index 1) unless a load is
// already under way, and while it loads the progress bar shows how far it got;
// Exit quits the application.
#include "engine/core/Object.h"

namespace eng {
class Image;
}

namespace qm {

class EventManager;

class MainMenu : public eng::Component {
 public:
  static constexpr int MAIN_SCENE_BUILD_INDEX = 1;

  // The load under way: its progress runs from 0 to 1.
  struct LoadingOperation {
    bool running = false;
    float progress = 0;
  };
  LoadingOperation loadingAsyncOperation;
  eng::Image* progressBar = nullptr;
  EventManager* eventManager = nullptr;

  void Update() override;
  void Play();
  void Exit();
};

}  // namespace qm
