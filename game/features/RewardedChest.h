#pragma once
// The rewarded chest of the bonus-chest slot and its activator badge. While the
// coin shop's gift is waiting to become ready they show how long is left; a tap
// opens the coin shop. The coin shop is reached by its dialog's name, so this
// feature needs nothing of the shop's code.
#include <functional>
#include <string>

#include "engine/core/Object.h"

namespace eng {
class Button;
class Image;
class Text;
}  // namespace eng

namespace qm {

// Seconds until the gift is ready (positive while it waits) and the text of that
// time, from the stored REWARDED_COLLECT_TIME stamp; and opening the coin shop.
struct RewardCollectorClock {
  static double Wait(eng::Engine& engine);
  static std::string WaitText(eng::Engine& engine);
  static void OpenCoinShop(eng::Engine& engine);
};

class RewardedChest : public eng::Component {
 public:
  eng::Text* timeLabel = nullptr;
  eng::Image* timeBkg = nullptr;
  std::function<double()> collectorWait;  // the stored stamp when not set
  void Update() override;
};

class RewardedChestActivator : public eng::Component {
 public:
  eng::Text* actionTimeLabel = nullptr;
  eng::GameObject* chest = nullptr;  // shown while the gift waits
  eng::Button* button = nullptr;     // opens the coin shop
  std::function<double()> collectorWait;
  void Awake() override;
  // A badge at `position` on `parent` (the coin shop's button): a small gift with the time left.
  static RewardedChestActivator& CreateOn(eng::GameObject& parent, eng::Vector2 position);
  void Update() override;
};

}  // namespace qm
