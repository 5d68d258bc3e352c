#pragma once
// The small income label that rises from an element each time it pays: the
// kind's crystal icon and the amount in the short number form. It floats two
// world units up in `time` seconds and fades to `endColor` from half-way on.
// It lives in the world (a child of the element) and draws itself over the
// world at its projected position; its rise and fade are worked out from its
// age each time it is drawn, so a field of paying elements costs nothing
// between drawings.
#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "game/core/ElementTypes.h"

namespace eng {
class DrawList;
}

namespace qm {

class Element;
class ResourceManager;
class SkinController;

class ProfitPopUp : public eng::Component {
 public:
  static constexpr float RISE = 2.f;              // world units
  static constexpr float SMALL_ICON_SCALE = 0.6f;  // the icon without a skin

  // Designer-set.
  eng::Color startColor{1, 1, 1, 1};
  eng::Color endColor{1, 1, 1, 0};
  float time = 1.f;
  float fontSize = 0.32f;  // world units
  float iconSize = 0.4f;   // world units

  ResourceManager* resourceManager = nullptr;
  SkinController* skinController = nullptr;

  // What is shown.
  std::string text;
  std::string iconSprite;
  eng::Color textColor{1, 1, 1, 0};
  eng::Color iconColor{1, 1, 1, 0};
  float iconScale = 1.f;
  float iconX = 0;  // world units from the centre, set when the rise starts
  float textX = 0;

  // Icon and text take endColor; the drawing joins the overlay.
  void Awake() override;
  void OnDestroy() override;

  // Starts one rise with the value paid.
  void Show(ElementType type, double value);
  // Brings position and colours to the label's age (done before each drawing).
  void Animate();
  // Game seconds since the rise began; -1 once it has ended.
  float Age() const;
  // The label of `element` (made on its first payment, as its child "profitPopUp")
  // rises with `value`.
  static void ShowFor(Element& element, double value);

  // The overlay's part: icon and text at the projected position.
  void Draw(eng::DrawList& list) const;

 private:
  void Center();
  int drawer_ = 0;
  double shownAt_ = 0;
  bool rising_ = false;
};

}  // namespace qm
