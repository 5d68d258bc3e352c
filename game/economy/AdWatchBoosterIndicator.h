#pragma once
// The mark of the ad-watch booster: its object is shown exactly while the
// booster is owned (rewarded videos then triple instead of doubling).
#include "engine/core/Object.h"

namespace qm {

class BoostManager;
class EventManager;

class AdWatchBoosterIndicator : public eng::Component {
 public:
  // What is shown or hidden (this component's own object when not set).
  eng::GameObject* target = nullptr;
  EventManager* eventManager = nullptr;
  BoostManager* boostManager = nullptr;

  // Listens for AD_WATCH_BOOSTER_ADDED and LOADING_COMPLETED.
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void Refresh();

  // A small mark "AdWatchBoosterIndicator" under `parent` (a UI object).
  static AdWatchBoosterIndicator& CreateObject(eng::GameObject& parent, eng::Vector2 position);
};

}  // namespace qm
