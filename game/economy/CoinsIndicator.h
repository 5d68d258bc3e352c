#pragma once
// The text of the coin counter: the coin balance in the short number form, shown
// when the scene starts and again on every COINS_VALUE_CHANGED. Drawing is the
// widget's business; it shows Text().
#include <string>

#include "engine/core/Object.h"

namespace eng {
class Localization;
}

namespace qm {

class CoinsManager;
class EventManager;

class CoinsIndicator : public eng::Component {
 public:
  // A scene label: takes the bus and the coins through the registry when it starts.
  CoinsIndicator() = default;
  // A label wired at once (tests, or a label built in code): listens from now on and
  // shows the balance right away.
  CoinsIndicator(EventManager& eventManager, CoinsManager& coins, char decimalSeparator = '.');
  ~CoinsIndicator() override;

  void Start() override;
  void OnDestroy() override;

  void Refresh();
  const std::string& Text() const { return text_; }
  // The balance behind the text (0 while not connected).
  double Value() const;
  int RefreshCount() const { return refreshes_; }

 private:
  void Connect(EventManager& eventManager, CoinsManager& coins);
  void Disconnect();

  EventManager* eventManager_ = nullptr;
  CoinsManager* coins_ = nullptr;
  const eng::Localization* loc_ = nullptr;
  char separator_ = '.';
  std::string text_;
  int refreshes_ = 0;
};

}  // namespace qm
