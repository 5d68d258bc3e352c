#pragma once
// The level badge of the main screen: the level as a whole number and a bar
// filled with the progress toward the next level. A rising fill glides there
// in 0.2 s; a falling one (a level-up) drops at once.
#include "engine/core/Object.h"

namespace eng {
class Image;
class Text;
}  // namespace eng

namespace qm {

class EventManager;
class ExperienceManager;

class LevelIndicator : public eng::Component {
 public:
  static constexpr float FILL_TIME = 0.2f;

  eng::Text* levelLabel = nullptr;
  eng::Image* progressBar = nullptr;  // a filled image
  EventManager* eventManager = nullptr;
  ExperienceManager* experienceManager = nullptr;

  // Listens for EXPERIENCE_ADDED and LOADING_COMPLETED and refreshes once.
  void Start() override;
  void OnDestroy() override;
  void Refresh();

  // Builds the badge "LevelIndicator" under `parent` (a UI object).
  static LevelIndicator& CreateObject(eng::GameObject& parent, eng::Vector2 position);
};

}  // namespace qm
