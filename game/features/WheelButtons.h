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
class Image;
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
// "idle", the wheel still. The disc turns by showing its pictures drawn at 0,
// 15 and 30 degrees in turn (eight stripes repeat every 45), so only its small
// rectangle is drawn again, exactly, a few times a second, and only in "spin".
class WheelButtonAnimator : public eng::Component {
 public:
  static constexpr const char* SPIN = "spin";
  static constexpr const char* IDLE = "idle";
  static constexpr int FRAMES = 3;
  static constexpr double FRAME_TIME = 1.0 / 6.0;  // seconds a picture shows: 90 degrees a second
  eng::Image* disc = nullptr;

  static std::string FramePicture(int frame);
  void Play(const std::string& state);
  const std::string& State() const { return state_; }
  int Frame() const { return frame_; }
  void Update() override;
  // The disc and its pointer over `face` (the button's picture), at the place
  // of the wheel drawn on it.
  static WheelButtonAnimator& CreateOn(eng::GameObject& face);

 private:
  void Show(int frame);
  std::string state_ = IDLE;
  int frame_ = 0;
  double shown_ = 0;  // seconds the current picture has shown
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
