#pragma once
// The collections' button on the main screen: CollectionBtnHider unlocks it
// from level 2 on (its face shows, it takes presses, and CRYSTAL_SHOP_AVAILABLE
// tells the screen a button appeared), CollectionsBtnStikerActivator shows its
// "New" sticker when a second picture opens and hides it when the dialog shows.
#include <vector>

#include "engine/core/Object.h"

namespace eng {
class Button;
}

namespace qm {

class EventManager;
class ExperienceManager;

class CollectionBtnHider : public eng::Component {
 public:
  std::vector<eng::GameObject*> toHide;
  eng::Button* button = nullptr;
  ExperienceManager* experienceManager = nullptr;
  EventManager* eventManager = nullptr;

  void Awake() override;
  void OnDestroy() override;
  void Refresh();

 private:
  bool listening_ = false;
};

class CollectionsBtnStikerActivator : public eng::Component {
 public:
  EventManager* eventManager = nullptr;
  ExperienceManager* experienceManager = nullptr;
  eng::GameObject* target = nullptr;

  void Start() override;
  void OnDestroy() override;
};

}  // namespace qm
