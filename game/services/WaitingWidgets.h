#pragma once
// What a "watch" button shows while it waits for an advert to load: a spinner
// in place of the button's icon and text, with the button locked. The dialog
// starts the wait when the player asks for an advert that is not loaded yet and
// stops it when one has loaded (the button then gives a little punch). The shop
// row variant hides the row's picture instead and has no button. When the
// wait goes on for a few seconds (no advert to be had), a short line under
// the button says that no video is available right now; the wait and the
// dialog's retry go on.
#include <vector>

#include "engine/core/Object.h"

namespace eng {
class Button;
class Image;
}  // namespace eng

namespace qm {

class WaitAdAnim : public eng::Component {
 public:
  static constexpr float SPIN_DEGREES_PER_SECOND = 270;
  // Seconds of waiting (real time) before the "no video" line shows.
  static constexpr double NO_VIDEO_AFTER = 4;
  static constexpr const char* NO_VIDEO_KEY = "no_video_right_now";

  // Designer-set.
  eng::GameObject* animator = nullptr;      // the spinner
  std::vector<eng::GameObject*> disable;    // hidden while waiting (the button's icon, text)
  eng::Button* button = nullptr;
  eng::GameObject* noVideoLine = nullptr;   // optional: the line under the button

  bool isAnim = false;
  bool IsAnim() const { return isAnim; }
  // Seconds the current wait has lasted.
  double waited = 0;

  // Not waiting: the button usable, the spinner hidden.
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Waiting: the button locked, the spinner shown in place of `disable`.
  void StartAnim();
  // Only while waiting: the button usable again with a punch of its scale, the spinner hidden.
  void StopAnim();
  // The spinner shown (on) or the button's own parts (off).
  void SetState(bool on);

  // Puts a spinner "waitAdAnim" on `button`, its children (label, icon) listed in
  // `disable`, and the hidden line "noVideoLine" under it.
  static WaitAdAnim& CreateOn(eng::Button& button);
};

// Turns its object while it is shown: the waiting spinner of a shop row.
class WaitSpinner : public eng::Component {
 public:
  void Update() override;
};

class WaitAdAnimShopItem : public eng::Component {
 public:
  // Designer-set.
  eng::GameObject* animator = nullptr;
  std::vector<eng::GameObject*> disable;
  eng::Image* image = nullptr;  // the row's picture, hidden while waiting

  bool isAnim = false;
  bool IsAnim() const { return isAnim; }

  void Start() override;

  // Ignored while waiting; hides the row's picture.
  void StartAnim();
  // Shows the picture again if it was waiting.
  void StopAnim();
  void SetState(bool on);
};

}  // namespace qm
