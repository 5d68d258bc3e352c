#pragma once
// The footer panel of the main screen. The element shop hides it while it is
// open (Hide plays `disappearAnimation`) and shows it when it closes, as does
// the coin shop when it closes (Show plays `appearAnimation`). The animations
// play on `panel`, the footer's content, so that the fitter keeps placing the
// footer itself above the bottom of the safe area.
#include <memory>

#include "engine/core/Object.h"

namespace qm {

class ProgramAnimation;

class Footer : public eng::Component {
 public:
  static constexpr const char* APPEAR_ANIMATION = "animations/FooterAppear";
  static constexpr const char* DISAPPEAR_ANIMATION = "animations/FooterDisappear";
  std::shared_ptr<ProgramAnimation> appearAnimation;
  std::shared_ptr<ProgramAnimation> disappearAnimation;
  eng::GameObject* panel = nullptr;  // its own object when not set

  void Show();
  void Hide();
  bool Shown() const { return shown_; }

 private:
  eng::GameObject& Target() { return panel ? *panel : gameObject(); }
  bool shown_ = true;
};

}  // namespace qm
