#pragma once
// Keeps the coin shop button locked at level 1: on LOADING_COMPLETED and every
// LEVEL_UP its companions (`toHide`) show and the button works exactly when the
// level is above 1. From level 2 on it raises CRYSTAL_SHOP_AVAILABLE once and
// steps aside for good.
#include <vector>

#include "engine/core/Object.h"

namespace eng {
class Button;
}

namespace qm {

class EventManager;
class ExperienceManager;

class CoinShopButtonHider : public eng::Component {
 public:
  std::vector<eng::GameObject*> toHide;
  eng::Button* button = nullptr;  // on the same object when not set
  EventManager* eventManager = nullptr;
  ExperienceManager* experienceManager = nullptr;

  void Awake() override;
  void OnDestroy() override;
  // Shows or hides by the current level.
  void Refresh();
  bool done() const { return done_; }

 private:
  bool done_ = false;
};

}  // namespace qm
