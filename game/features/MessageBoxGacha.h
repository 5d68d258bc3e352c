#pragma once
// The gacha dialog: six mixed prizes (coins, an element of each kind, a
// multiplier, crystals of each kind) shuffled on an ads-mode gacha panel. The
// player presses "selectBtn" to draw; the won prize is paid the moment it is
// drawn and then shown on the panel's result card, whose OK closes the dialog.
// It opens on GameEvent_SHOW_GACHA_ADS_MODE and cannot be closed while a draw
// runs (the back key and the background wait too).
#include "game/ui/MessageBox.h"

namespace qm {

class AnalyticsManager;
class GachaControl;

class MessageBoxGacha : public MessageBox {
 public:
  static constexpr const char* OPEN_EVENT = "gotcha_reward";

  // --- Designer-set.
  GachaControl* gachaControl = nullptr;  // an ads-mode panel

  // --- Services (from the registry when created, unless set before).
  AnalyticsManager* analyticsManager = nullptr;

  void Awake() override;
  void OnDestroy() override;
  void Show(const DialogParams* param) override;
  // Refused, unless immediate, from the draw until its prize has been taken.
  void Close(bool immediate) override;

  // The draw button: starts a draw.
  void GetGacha();
  // Closes the dialog.
  void Hide();
  // From the draw until the prize's OK.
  bool Drawing() const;

  static MessageBoxGacha& CreateObject(eng::GameObject& windowsManagerObject);

 private:
  void OnShowAdsMode();
  void OnAdsComplete();
  bool listening_ = false;
};

}  // namespace qm
