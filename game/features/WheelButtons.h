#pragma once
// The wheel of fortune's button on the main screen. UIWheelFortuneButtonHider
// keeps it locked until the inanimate line has reached index 4 and the living
// line index 4 (never shown without adverts); UIWheelFortuneButtonStickerActivator
// shows its "Free" sticker while free spins are in hand, hidden once the wheel
// has been opened, and plays the button's "spin" look while they wait
// (WheelButtonAnimator).
#include <string>

#include "engine/core/Object.h"

namespace eng {
class Button;
class Text;
}  // namespace eng

namespace qm {

class ElementDataManager;
class EventManager;
class GameConfig;
class SaveLoad;

class UIWheelFortuneButtonHider : public eng::Component {
 public:
  eng::GameObject* image = nullptr;
  eng::Button* button = nullptr;
  ElementDataManager* elementDataManager = nullptr;
  EventManager* eventManager = nullptr;
  GameConfig* config = nullptr;

  // The inanimate line at index 4 or more and the living line above 3.
  static bool Unlocked(const ElementDataManager* catalogue);

  void Awake() override;
  void OnDestroy() override;
  void Refresh();
};

// The wheel button's two looks: "spin", its little wheel turning slowly, and
// "idle", the wheel still. Only the disc moves, and only in "spin".
class WheelButtonAnimator : public eng::Component {
 public:
  static constexpr const char* SPIN = "spin";
  static constexpr const char* IDLE = "idle";
  static constexpr float TURN_PER_SECOND = 45.0f;  // degrees
  eng::Transform* disc = nullptr;

  void Play(const std::string& state);
  const std::string& State() const { return state_; }
  void Update() override;
  // The disc and its pointer over `face` (the button's picture), at the place
  // of the wheel drawn on it.
  static WheelButtonAnimator& CreateOn(eng::GameObject& face);

 private:
  std::string state_ = IDLE;
};

class UIWheelFortuneButtonStickerActivator : public eng::Component {
 public:
  eng::Text* label = nullptr;
  eng::GameObject* sticker = nullptr;
  WheelButtonAnimator* btnAnimator = nullptr;
  ElementDataManager* elementDataManager = nullptr;
  EventManager* eventManager = nullptr;
  SaveLoad* saveLoad = nullptr;
  GameConfig* config = nullptr;

  void Awake() override;
  void OnDestroy() override;
  void Refresh();
};

}  // namespace qm
