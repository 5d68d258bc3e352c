/*
 * Presents the privacy notice and records its acceptance when the dialog closes. The event queues
 * it, Show hides the tutorial pointer, and Close reports acceptance to the ad provider and brings
 * the pointer back before the base class runs the actual closing.
 */
#include "game/ui/MessageBoxGDRP.h"

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widgets.h"
#include "game/core/EventManager.h"
#include "game/core/GameConfig.h"
#include "game/core/GlobalDataManager.h"
#include "game/services/AdProvider.h"
#include "game/ui/DialogBuilder.h"
#include "game/ui/DialogPalette.h"
#include "game/ui/TutorialPointer.h"
#include "game/ui/WindowsManager.h"

namespace qm {

void MessageBoxGDRP::Awake() {
  MessageBox::Awake();
  if (gdm) {
    if (!adProvider) adProvider = gdm->AdProvider();
    if (!config) config = gdm->Config();
  }
  if (btnOk) btnOk->AddListener([this] {
      if (IsOpened() && !IsClosing()) Close(false);
    });
  // Both links share one handler and lead to the same configured address.
  for (eng::Button* link : {termsOfService, privacyPolicy})
    if (link) link->AddListener([this] {
        if (IsOpened()) OpenPrivacyAddress();
      });
  if (eventManager)
    eventManager->StartListening(GameEvent_GDRP_DLG_NEED_SHOW, ListenerKey::Of(this, "gdrp"), MyEvent::Empty([this] {
                                   if (windowsManager) windowsManager->Show(*this);
                                 }));
}

void MessageBoxGDRP::OpenPrivacyAddress() {
  if (config && !config->urlGDPR.empty()) engine().links.Open(config->urlGDPR);
}

void MessageBoxGDRP::Show(const DialogParams* param) {
  HideTutorialPointer(gdm);
  MessageBox::Show(param);
}

void MessageBoxGDRP::Close(bool immediate) {
  // Tested before the base Close, which changes these flags. The work therefore runs once per
  // showing: a later immediate Close that cuts the animation short finds IsClosing true and skips
  // it. Acceptance hangs on the close itself, not on the OK button, so a Close called from code
  // counts too.
  if (IsOpened() && !IsClosing()) {
    if (adProvider) adProvider->AcceptGDRP();
    ShowTutorialPointer(gdm);
  }
  MessageBox::Close(immediate);
}

MessageBoxGDRP& MessageBoxGDRP::CreateObject(eng::GameObject& windowsManagerObject) {
  DialogLayout layout;
  layout.titleKey = "gdpr_title";
  layout.windowSize = {580, 520};
  // With neither a background nor a close button, OK is the one button here that dismisses the
  // notice.
  layout.backgroundButton = false;
  layout.closeButton = false;
  auto parts = CreateDialog<MessageBoxGDRP>(windowsManagerObject, layout);
  MessageBoxGDRP& dlg = parts.dialog;
  eng::GameObject& w = parts.window;
  AddText(w, "text", {500, 150}, {0, 80}, "gdpr_text", 32).color = palette::INK;
  // An alpha of 0 makes the button's face invisible, so the links look like plain text; the loop
  // below colours their labels to stand out from the window.
  dlg.termsOfService = &AddButton(w, "TermsOfService", {250, 60}, {-130, -40}, "terms_of_service", {1, 1, 1, 0});
  dlg.privacyPolicy = &AddButton(w, "PrivacyPolicy", {250, 60}, {130, -40}, "privacy_policy", {1, 1, 1, 0});
  for (eng::Button* link : {dlg.termsOfService, dlg.privacyPolicy})
    if (auto* label = link->gameObject().FindChild("label"))
      if (auto* t = label->GetComponent<eng::Text>()) t->color = palette::NAVY;
  dlg.btnOk = &AddButton(w, "btnOk", {240, 92}, {0, -170}, "ok", palette::ACTION);
  return dlg;
}

}  // namespace qm
