#pragma once
// Pressable widgets. A Selectable can be interactable or not and links to its
// neighbours for keyboard and controller navigation; a Button fires its click
// callbacks with a short press animation; a Toggle flips a value.
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

namespace eng {

class Selectable : public Component {
 public:
  bool interactable = true;
  // Navigation neighbours (arrows on the desktop).
  Selectable* selectOnUp = nullptr;
  Selectable* selectOnDown = nullptr;
  Selectable* selectOnLeft = nullptr;
  Selectable* selectOnRight = nullptr;

  // Interactable, active, enabled and not locked by a CanvasGroup.
  bool IsInteractable() const;
  virtual void OnPress() {}
  virtual void OnRelease(bool inside) { (void)inside; }
  // A complete press and release inside (or Enter while selected).
  virtual void OnSubmit() {}
  void OnDestroy() override;
};

class Button : public Selectable {
 public:
  std::vector<std::function<void()>> onClick;
  float pressScale = 0.92f;  // the press animation squeezes the button to this scale
  float pressTime = 0.08f;
  // The curves of the press and of the release (the tweens' default when unset).
  std::optional<EaseType> pressEase;
  std::optional<EaseType> releaseEase;

  void AddListener(std::function<void()> fn) { onClick.push_back(std::move(fn)); }
  void RemoveAllListeners() { onClick.clear(); }
  // Fires the click callbacks (as a player's click does), if interactable.
  void Click();

  void OnPress() override;
  void OnRelease(bool inside) override;
  void OnSubmit() override { Click(); }
  // Held down by a pointer that has not been let go yet.
  bool IsPressed() const { return pressed_; }

 private:
  bool pressed_ = false;
  Vector3 restScale_{1, 1, 1};
};

class Toggle : public Selectable {
 public:
  bool isOn = false;
  std::vector<std::function<void(bool)>> onValueChanged;
  void SetIsOn(bool on, bool notify = true);
  void OnSubmit() override { SetIsOn(!isOn); }
};

}  // namespace eng
