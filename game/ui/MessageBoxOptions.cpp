/*
 * Lets the player switch sound and vibration and ask for the rating dialog. The buttons change the
 * audio and vibration managers directly, and the labels are then rebuilt from the managers'
 * `enabled` flags, so the dialog keeps no copy of the settings. Show refreshes the labels and
 * hides the tutorial pointer; Close brings the pointer back.
 */
#include "game/ui/MessageBoxOptions.h"

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widgets.h"
#include "game/core/EventManager.h"
#include "game/core/GameConfig.h"
#include "game/core/GlobalDataManager.h"
#include "game/services/AudioManager.h"
#include "game/services/VibrationManager.h"
#include "game/ui/DialogBuilder.h"
#include "game/ui/DialogPalette.h"
#include "game/ui/TutorialPointer.h"
#include "game/ui/WindowsManager.h"

namespace qm {

void MessageBoxOptions::Awake() {
  MessageBox::Awake();
  if (!config && gdm) config = gdm->Config();
  // Wraps a member function in a listener that tests the dialog's state at each press. The inner
  // lambda copies `this` and `fn`, so it stays valid after Awake returns and `guard` is gone.
  auto guard = [this](void (MessageBoxOptions::*fn)()) {
    return [this, fn] {
      if (IsOpened() && !IsClosing()) (this->*fn)();
    };
  };
  if (btnAudio) btnAudio->AddListener(guard(&MessageBoxOptions::OnAudio));
  if (btnVibro) btnVibro->AddListener(guard(&MessageBoxOptions::OnVibro));
  if (btnRateMe) btnRateMe->AddListener(guard(&MessageBoxOptions::OnRateMe));
  if (btnOk) btnOk->AddListener([this] {
      if (IsOpened() && !IsClosing()) Close(false);
    });
  // The button is built with the dialog but switched off here.
  if (btnAddCoins) btnAddCoins->gameObject().SetActive(false);
}

void MessageBoxOptions::OnClickShow() {
  if (windowsManager) windowsManager->Show(*this);
}

// Joins two localized texts: key "sound" with `on` true gives the text of "sound", then ": ", then
// the text of "on".
std::string MessageBoxOptions::SwitchText(const char* key, bool on) const {
  const auto& loc = engine().loc;
  return loc.Get(key) + ": " + loc.Get(on ? "on" : "off");
}

void MessageBoxOptions::RefreshLabels() {
  // A missing manager reads as off.
  if (audioButtonLabel) audioButtonLabel->SetText(SwitchText("sound", audioManager && audioManager->enabled));
  if (vibrationButtonLabel)
    vibrationButtonLabel->SetText(SwitchText("vibration", vibrationManager && vibrationManager->enabled));
}

void MessageBoxOptions::Show(const DialogParams* param) {
  // The settings may have changed while the dialog was closed, so the labels are rebuilt before it
  // becomes visible.
  RefreshLabels();
  // Decided anew at each opening; without a configuration the button stays hidden.
  if (btnRateMe) btnRateMe->gameObject().SetActive(config && config->rateme);
  HideTutorialPointer(gdm);
  MessageBox::Show(param);
}

void MessageBoxOptions::OnAudio() {
  if (audioManager) audioManager->ToggleEnabled();
  if (vibrationManager) vibrationManager->Haptic(HapticTypes::LightImpact);
  RefreshLabels();
}

void MessageBoxOptions::OnVibro() {
  if (vibrationManager) {
    vibrationManager->ToggleEnabled();
    vibrationManager->Haptic(HapticTypes::LightImpact);  // felt only when vibration is now on
  }
  RefreshLabels();
}

void MessageBoxOptions::OnRateMe() {
  // The close begins before the rating dialog is requested, so this dialog is already on its way
  // out of the queue.
  Close(false);
  if (eventManager) eventManager->TriggerEvent(GameEvent_SHOW_RATE_ME_DLG);
}

void MessageBoxOptions::Close(bool immediate) {
  // The test has to precede the base Close, which sets the closing flag; this way the pointer is
  // restored once per showing.
  if (IsOpened() && !IsClosing()) ShowTutorialPointer(gdm);
  MessageBox::Close(immediate);
}

MessageBoxOptions& MessageBoxOptions::CreateObject(eng::GameObject& windowsManagerObject) {
  DialogLayout layout;
  layout.titleKey = "options_title";
  layout.windowSize = {560, 620};
  auto parts = CreateDialog<MessageBoxOptions>(windowsManagerObject, layout);
  MessageBoxOptions& dlg = parts.dialog;
  eng::GameObject& w = parts.window;
  // `button` and `label` point at the dialog's own fields, so the loop can store each created
  // widget where the class expects it. A null `label` marks a text that RefreshLabels does not
  // touch.
  struct Row {
    const char* name;
    const char* icon;
    float y;
    eng::Color face;
    eng::Button** button;
    eng::Text** label;
    const char* labelName;
    const char* key;
  };
  // The rows lie 110 apart and the buttons are 92 high, which leaves a gap of 18 between them.
  const Row rows[] = {
      {"btnAudio", "emoji:1f50a", 120, palette::VIDEO, &dlg.btnAudio, &dlg.audioButtonLabel, "audioButtonLabel", ""},
      {"btnVibro", "emoji:1f4f3", 10, palette::VIDEO, &dlg.btnVibro, &dlg.vibrationButtonLabel, "vibrationButtonLabel",
       ""},
      {"btnRateMe", "emoji:2b50", -100, palette::PREMIUM, &dlg.btnRateMe, nullptr, "label", "rate_us"},
  };
  for (const Row& row : rows) {
    eng::Button& b = AddButton(w, row.name, {420, 92}, {0, row.y}, "", row.face);
    *row.button = &b;
    AddImage(b.gameObject(), "icon", {60, 60}, {-160, 0}, row.icon).preserveAspect = true;
    // Shifted 30 to the right to leave room for the icon at -160.
    eng::Text& t = AddText(b.gameObject(), row.labelName, {300, 92}, {30, 0}, row.key, 38);
    t.bold = true;
    if (row.label) *row.label = &t;
  }
  dlg.btnOk = &AddButton(w, "btnOk", {260, 96}, {0, -230}, "ok", palette::ACTION);
  dlg.btnAddCoins = &AddButton(w, "btnAddCoins", {100, 60}, {200, -230}, "", palette::LOCKED);
  return dlg;
}

}  // namespace qm
