#pragma once
// Input routing. The backend pushes pointer and key events; once per frame the
// engine dispatches them: the UI layer sees every pointer event first, and what
// it does not take goes to the world, where the topmost Collider2D under the
// pointer whose object has an IPointerHandler receives down/up/click and, once
// the pointer has moved past the drag threshold (screen pixels), the drag calls.
// Mouse and touch are the same pointer events.
#include <set>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {

class Engine;

namespace Key {
// Letters and digits are their lower-case ASCII codes ('s', 'c', '1').
constexpr int Escape = 27;  // also the Android back key
constexpr int Enter = 13;
constexpr int Space = 32;
constexpr int Left = 1001, Right = 1002, Up = 1003, Down = 1004;
constexpr int Tab = 9;
}  // namespace Key

struct PointerEventData {
  int pointerId = 0;
  Vector2 screenPosition;       // pixels, origin top-left
  Vector2 worldPosition;        // through the main camera
  Vector2 pressScreenPosition;  // where the press began
  Vector2 pressWorldPosition;
  bool dragging = false;
  int button = 0;  // 0 left/touch, 1 right
};

// Implemented by components that react to the pointer in the world.
class IPointerHandler {
 public:
  virtual ~IPointerHandler() = default;
  virtual void OnPointerDown(const PointerEventData&) {}
  virtual void OnPointerUp(const PointerEventData&) {}
  virtual void OnPointerClick(const PointerEventData&) {}
  virtual void OnBeginDrag(const PointerEventData&) {}
  virtual void OnDrag(const PointerEventData&) {}
  virtual void OnEndDrag(const PointerEventData&) {}
};

// A touch area on an object: a box of `size` world units centred at the object's
// position plus `offset`. Higher `priority` wins when areas overlap.
class Collider2D : public Component {
 public:
  Vector2 size{1, 1};
  Vector2 offset;
  int priority = 0;
  bool Contains(Vector2 world) const;
};

enum class PointerPhase { Down, Move, Up };

// The UI gets pointer events before the world; it returns true for events it took.
class IUiInputLayer {
 public:
  virtual ~IUiInputLayer() = default;
  virtual bool HandlePointer(PointerPhase phase, const PointerEventData& e) = 0;
  // Keyboard navigation (arrows, Enter); returns true when used.
  virtual bool HandleKey(int key) { (void)key; return false; }
};

class Input {
 public:
  float dragThresholdPx = 12;
  bool multiTouchEnabled = true;

  // From the backend (screen pixels, origin top-left).
  void PushPointer(PointerPhase phase, int pointerId, Vector2 screenPx, int button = 0);
  void PushKey(int key, bool down);
  // Clears this frame's key and press edges; called by the engine at the end of a frame.
  void ClearFrameEdges();
  // Dispatches the queued events; called by the engine once per frame.
  void Dispatch(Engine& engine);

  bool GetKeyDown(int key) const { return down_.count(key) != 0; }
  bool GetKey(int key) const { return held_.count(key) != 0; }
  bool AnyKey() const { return !held_.empty(); }
  bool GetMouseButtonDown(int button) const { return button == 0 ? pressedThisFrame_ : rightPressedThisFrame_; }
  Vector2 PointerPosition() const { return lastPointer_; }
  int TouchesBeganThisFrame() const { return touchesBegan_; }
  bool PointerHeld() const { return pressed_.active; }

  void SetUiLayer(IUiInputLayer* layer) { ui_ = layer; }
  IUiInputLayer* UiLayer() const { return ui_; }

  // The object the current press started on (world layer), if any.
  GameObject* PressedObject() const { return pressed_.active && !pressed_.toUi ? pressed_.target : nullptr; }
  // Forgets the current press (e.g. when the scene changes).
  void Reset();

 private:
  struct Queued {
    PointerPhase phase;
    int id;
    Vector2 px;
    int button;
  };
  struct Press {
    bool active = false;
    bool toUi = false;
    int id = 0;
    GameObject* target = nullptr;
    PointerEventData data;
  };
  void Route(Engine& engine, const Queued& q);
  GameObject* HitTest(Engine& engine, Vector2 world) const;
  template <class F>
  void Send(GameObject* target, F&& f);

  std::vector<Queued> queue_;
  std::vector<std::pair<int, bool>> keyQueue_;
  std::set<int> held_;
  std::set<int> down_;
  Press pressed_;
  IUiInputLayer* ui_ = nullptr;
  Vector2 lastPointer_;
  bool pressedThisFrame_ = false;
  bool rightPressedThisFrame_ = false;
  int touchesBegan_ = 0;
};

}  // namespace eng
