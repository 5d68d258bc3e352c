#pragma once
// The cross-promotion offer, shown on SHOW_CROSS_PROMO_DLG: OK opens the
// promoted game's store page and pays the promotion's coins (once per showing);
// when the player comes back to the game the coins fly to the counter and the
// dialog closes. No closes.
#include <functional>

#include "engine/core/Math.h"
#include "game/ui/MessageBox.h"

namespace eng {
class Button;
class Text;
}  // namespace eng

namespace qm {

class AnalyticsManager;
class FXManager;
class GameConfig;

class MessageBoxCrossPromo : public MessageBox {
 public:
  eng::Button* okBtn = nullptr;
  eng::Text* okLabel = nullptr;
  eng::Button* noBtn = nullptr;
  // Where the coin icons fly (screen pixels, origin bottom-left); empty: the screen's top.
  std::function<eng::Vector2()> targetCoinsPositionForFX;
  GameConfig* config = nullptr;
  FXManager* fxManager = nullptr;

  bool pendingReward() const { return pendingReward_; }

  void Awake() override;
  static MessageBoxCrossPromo& CreateObject(eng::GameObject& windowsManagerObject);

 private:
  void OnShowCrossPromo();
  void OnGotFocus();
  void OnOk();
  bool pendingReward_ = false;
};

}  // namespace qm
