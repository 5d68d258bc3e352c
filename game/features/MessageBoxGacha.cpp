#include "game/features/MessageBoxGacha.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widgets.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalDataManager.h"
#include "game/features/GachaControl.h"
#include "game/services/AnalyticsManager.h"
#include "game/ui/CloseButtonActivator.h"
#include "game/ui/DialogBuilder.h"
#include "game/ui/WindowsManager.h"

namespace qm {

namespace {
constexpr eng::Vector2 kPanelSize{620, 660};
}  // namespace

void MessageBoxGacha::Awake() {
  MessageBox::Awake();
  auto* r = gdm ? gdm : GlobalDataManager::Of(engine());
  if (r && !analyticsManager) analyticsManager = r->AnalyticsManager();
  if (gachaControl && gachaControl->mode != GachaControl::Mode::ADS)
    eng::Log::Error("GACHA DIALOG: its panel is not in ads mode");
  if (gachaControl && gachaControl->selectBtn) OnPress(gachaControl->selectBtn, [this] { GetGacha(); });
  if (eventManager && !listening_) {
    eventManager->StartListening(GameEvent_SHOW_GACHA_ADS_MODE, this, &MessageBoxGacha::OnShowAdsMode);
    eventManager->StartListening(GameEvent_GACHA_ADS_COMPLETE, this, &MessageBoxGacha::OnAdsComplete);
    listening_ = true;
  }
}

void MessageBoxGacha::OnDestroy() {
  if (eventManager && listening_) eventManager->StopAllOf(this);
  listening_ = false;
  MessageBox::OnDestroy();
}

bool MessageBoxGacha::Drawing() const { return gachaControl && gachaControl->Drawing(); }

void MessageBoxGacha::OnShowAdsMode() {
  // Asked again while it is open or waiting in the queue: the slots stay as they
  // are (a new shuffle would pull them from under a running draw).
  bool queued = false;
  if (windowsManager)
    for (const WindowQueueObj& q : windowsManager->Queue()) queued = queued || q.messageBox == this;
  if (IsOpened() || queued) {
    eng::Log::Trace("GACHA DIALOG: asked for while already on its way; nothing changes");
    return;
  }
  if (analyticsManager) analyticsManager->SendEvent(OPEN_EVENT);
  if (!windowsManager) {
    eng::Log::Error("GACHA DIALOG: no window manager; the dialog cannot show");
    return;
  }
  windowsManager->Show(*this);
  if (gachaControl) gachaControl->InitModeAds();
}

void MessageBoxGacha::OnAdsComplete() { Hide(); }

void MessageBoxGacha::Show(const DialogParams* param) {
  MessageBox::Show(param);
  SetCloseShown(!Drawing());
}

void MessageBoxGacha::GetGacha() {
  if (!gachaControl || Drawing() || !IsOpened() || IsClosing()) return;
  gachaControl->Gacha(GachaPrizeType::None);
  if (Drawing()) SetCloseShown(false);
}

void MessageBoxGacha::Hide() { Close(false); }

void MessageBoxGacha::Close(bool immediate) {
  if (!immediate && Drawing()) {
    eng::Log::Trace("GACHA DIALOG: a draw is running; the dialog stays open");
    return;
  }
  // Torn down mid-draw: the prize was paid when it was drawn; the rest stops here.
  if (immediate && Drawing()) gachaControl->Cancel();
  MessageBox::Close(immediate);
}

MessageBoxGacha& MessageBoxGacha::CreateObject(eng::GameObject& windowsManagerObject) {
  DialogLayout layout;
  layout.windowSize = kPanelSize;
  layout.titleKey = "gacha_title";
  layout.closeWait = 0;
  auto parts = CreateDialog<MessageBoxGacha>(windowsManagerObject, layout);
  MessageBoxGacha& dlg = parts.dialog;
  eng::GameObject& w = parts.window;
  // The gacha's own frame is the panel: the dialog's picture stays, unseen, to take
  // the presses that miss the buttons.
  if (eng::GameObject* panel = w.FindChild("panel"))
    if (auto* image = panel->GetComponent<eng::Image>()) image->color.a = 0;
  dlg.gachaControl = &GachaControl::CreateObject(w, GachaControl::Mode::ADS, kPanelSize);
  // The title plate and the close button stay above the gacha's frame.
  for (const char* name : {"titleRibbon", "title", "btnClose"})
    if (eng::GameObject* o = w.FindChild(name)) o->SetAsLastSibling();
  return dlg;
}

}  // namespace qm
