#pragma once
// The income rate of one crystal kind on the main screen: income per second
// times TotalMultiplier in the short number form, followed by "per_second".
#include <functional>

#include "engine/core/Object.h"
#include "game/core/ElementTypes.h"

namespace eng {
class Text;
}

namespace qm {

class BoostManager;
class EventManager;
class FieldData;

class ProfitRateIndicator : public eng::Component {
 public:
  static constexpr const char* PER_SECOND_KEY = "per_second";

  // Designer-set.
  eng::Text* label = nullptr;
  ElementType type = ElementType::Life;

  EventManager* eventManager = nullptr;
  FieldData* fieldData = nullptr;
  BoostManager* boostManager = nullptr;
  // Income per second of a kind without multipliers; the field model's when empty.
  std::function<double(ElementType)> incomePerSecond;

  // Refreshed on ELEMENT_UNBOXED, ELEMENT_DESTROYED, MERGE, LOADING_COMPLETED and
  // MULTIPLIER_CHANGED.
  void Start() override;
  void OnDestroy() override;
  void Refresh();
  double Rate() const;

  // A text "ProfitRate<kind>" of `size` at `position` under `parent` (a UI object).
  static ProfitRateIndicator& CreateObject(eng::GameObject& parent, ElementType type, eng::Vector2 size,
                                           eng::Vector2 position);
};

}  // namespace qm
