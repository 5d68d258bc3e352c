#pragma once
// The options dialog behind the main screen's gear: the sound and vibration
// switches (each label says whether it is on), a way to rate the game when
// rating is switched on, and OK. The switches are stored at once and read at
// the next start.
#include "game/ui/MessageBox.h"

namespace eng {
class Button;
class Text;
}  // namespace eng

namespace qm {

class GameConfig;

class MessageBoxOptions : public MessageBox {
 public:
  eng::Button* btnAudio = nullptr;
  eng::Text* audioButtonLabel = nullptr;
  eng::Button* btnVibro = nullptr;
  eng::Text* vibrationButtonLabel = nullptr;
  eng::Button* btnRateMe = nullptr;
  eng::Button* btnOk = nullptr;
  eng::Button* btnAddCoins = nullptr;  // a test button, hidden
  GameConfig* config = nullptr;

  void Awake() override;
  void Show(const DialogParams* param) override;
  void Close(bool immediate) override;

  // Queues the dialog (the options button's click).
  void OnClickShow();
  // The label texts of the switches.
  void RefreshLabels();

  static MessageBoxOptions& CreateObject(eng::GameObject& windowsManagerObject);

 private:
  void OnAudio();
  void OnVibro();
  void OnRateMe();
  std::string SwitchText(const char* key, bool on) const;
};

}  // namespace qm
