#pragma once
// What a "watch" button shows while it waits for an advert to load: a spinner
// in place of the button's icon and text, with the button locked. The dialog
// starts the wait when the player asks for an advert that is not loaded yet and
// stops it when one has loaded (the button then gives a little punch). The shop
// row variant hides the row's picture instead and has no button.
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

  // Designer-set.
  eng::GameObject* animator = nullptr;      // the spinner
  std::vector<eng::GameObject*> disable;    // hidden while waiting (the button's icon, text)
  eng::Button* button = nullptr;

  bool isAnim = false;
  bool IsAnim() const { return isAnim; }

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

  // Puts a spinner "waitAdAnim" on `button`, its children (label, icon) listed in `disable`.
  static WaitAdAnim& CreateOn(eng::Button& button);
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
  void Update() override;

  // Ignored while waiting; hides the row's picture.
  void StartAnim();
  // Shows the picture again if it was waiting.
  void StopAnim();
  void SetState(bool on);
};

}  // namespace qm
