#pragma once
// The user interface's selection cursor on the main canvas. It keeps one
// selected object per dialog depth (modality level): every dialog shown raises
// the level, every dialog closed lowers it and drops the field's selection.
// Changing the selected object raises GameEvent_UI_SELECTION_CHANGED, which the
// shops answer by scrolling to it.
#include <map>
#include <string>

#include "engine/core/Object.h"

namespace qm {

class ElementMoveArrow;
class EventManager;
class FieldData;
class FieldDrawer;
class GameConfig;
class GameManager;

class Cursor : public eng::Component {
 public:
  // Designer-set.
  eng::GameObject* field = nullptr;  // the field's root object
  ElementMoveArrow* arrow = nullptr;
  bool forbidExit = false;  // set by some dialogs
  // Presentation values the game does not read.
  float transitionTime = 0.2f;
  float oversizeScale = 1.1f;
  eng::GameObject* initialTarget = nullptr;
  std::string blinkAnimation;

  // Builds the cursor as a child "Cursor" of the main canvas and points the
  // canvas's cursor container (added when missing) at it.
  static Cursor& CreateOn(eng::GameObject& canvas);

  // The services, handed over by the registry.
  void Setup(GameConfig* config, GameManager* gameManager, FieldData* fieldData, FieldDrawer* fieldDrawer,
             EventManager* eventManager);
  bool IsSetUp() const { return setUp_; }

  // The selected object of the current level (nullptr when it has none).
  eng::GameObject* Target() const;
  // Ignored for nullptr or the current target; otherwise it becomes the current
  // level's target and GameEvent_UI_SELECTION_CHANGED is raised.
  void SetTarget(eng::GameObject* target);

  int ModalityLevel() const { return _modalityLevel; }
  void ModalityLevelUp();
  // One level down (not below 0); the closed level's target is forgotten and the
  // selection dropped.
  void ModalityLevelDown();
  // Clears the selection and equal-element highlights of the field, the game
  // controller's selected element, and hides the arrow.
  void Deselect();

 private:
  int _modalityLevel = 0;
  std::map<int, eng::GameObject*> _targets;

  GameConfig* config_ = nullptr;
  GameManager* gameManager_ = nullptr;
  FieldData* fieldData_ = nullptr;
  FieldDrawer* fieldDrawer_ = nullptr;
  EventManager* eventManager_ = nullptr;
  bool setUp_ = false;
};

}  // namespace qm
