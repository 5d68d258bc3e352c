#pragma once
// The wheel of fortune's button on the main screen. UIWheelFortuneButtonHider
// keeps it locked until the inanimate line has reached index 4 and the living
// line index 4 (never shown without adverts); UIWheelFortuneButtonStickerActivator
// shows its "Free" sticker while free spins are in hand, hidden once the wheel
// has been opened.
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

class UIWheelFortuneButtonStickerActivator : public eng::Component {
 public:
  eng::Text* label = nullptr;
  eng::GameObject* sticker = nullptr;
  ElementDataManager* elementDataManager = nullptr;
  EventManager* eventManager = nullptr;
  SaveLoad* saveLoad = nullptr;
  GameConfig* config = nullptr;

  void Awake() override;
  void OnDestroy() override;
  void Refresh();
};

}  // namespace qm
