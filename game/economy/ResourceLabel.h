#pragma once
// The text of a crystal balance label: the balance of one kind in the short number
// form, refreshed when the scene starts and on every change of that balance.
// Drawing is the widget's business; it shows Text().
#include <string>

#include "engine/core/Object.h"
#include "game/core/ElementTypes.h"
#include "game/economy/Resource.h"

namespace eng {
class Localization;
}

namespace qm {

class ResourceManager;

class ResourceLabel : public eng::Component {
 public:
  // A scene label: finds the resource manager through the registry when it wakes and
  // takes the decimal separator from the engine's localisation.
  explicit ResourceLabel(ElementType value_ = ElementType::Inanimate) : value(value_) {}
  // A label wired at once to `manager` (tests, or a label built in code): it follows the
  // balance from now on and shows it right away.
  ResourceLabel(ElementType value_, ResourceManager& manager, char decimalSeparator = '.');
  ~ResourceLabel() override;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Shows the balance again.
  void Refresh();
  const std::string& Text() const { return text_; }
  // The balance behind the text (0 while not connected).
  double Value() const;
  int RefreshCount() const { return refreshes_; }

  // Designer-set: which kind's crystals this label shows.
  ElementType value;

 private:
  void Connect(ResourceManager& manager);
  void Disconnect();

  ResourceManager* manager_ = nullptr;
  ChangeDelegate* delegate_ = nullptr;
  ChangeDelegate::Token token_ = 0;
  const eng::Localization* loc_ = nullptr;
  char separator_ = '.';
  std::string text_;
  int refreshes_ = 0;
};

}  // namespace qm
