#pragma once
// The close button of a dialog, which can appear a while after the dialog
// opened: for WAIT seconds it is transparent and not clickable, then it becomes
// clickable and fades in to END_COLOR over one second. WAIT 0 (or an immediate
// show) shows it at once. The dialog attaches its close callback with SubScribe.
#include <functional>

#include "engine/core/Object.h"

namespace eng {
class Button;
class Image;
}  // namespace eng

namespace qm {

class CloseButtonActivator : public eng::Component {
 public:
  static constexpr float FADE_TIME = 1.0f;

  // Designer-set.
  float WAIT = 3;
  float END_COLOR = 0;  // alpha the button fades to; 0 counts as 1

  // State.
  float lastTime = 0;
  bool isVisible = false;
  eng::Color startColor;  // the image's colour with alpha END_COLOR
  eng::Button* m_btn = nullptr;
  std::function<void()> m_callbackButton;
  eng::Image* m_image = nullptr;

  // Finds the image and button on its object; takes the start colour.
  void Awake() override;

  // Activates the button. With immediate false and a WAIT it hides it (alpha 0,
  // not clickable) and starts counting; otherwise it shows it at once.
  void Show(bool immediate);
  // Counts the frame's time while hidden; at WAIT it becomes clickable and fades in.
  void UpdateTimer();
  void Hide();
  // The click callback: one at a time, replaced by the next SubScribe.
  void SubScribe(std::function<void()> callback);
  void UnsubScribe();
  void UnsubScribe(const std::function<void()>&) { UnsubScribe(); }

 private:
  void Ensure();
  void MakeVisible(bool fade);
  bool hooked_ = false;
};

}  // namespace qm
