/*
 * Offers a bonus for visiting a promoted game and spreads the work over two events. The show event
 * writes the bonus into the OK label and queues the dialog; OK sets pendingReward_ and opens the
 * promotion; the next focus event finds the flag, starts the coin flight and closes the dialog.
 * The flag is what ties a return to the game to an earlier press on OK.
 */
#include "game/ui/MessageBoxCrossPromo.h"

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/core/EventManager.h"
#include "game/core/GameConfig.h"
#include "game/core/GlobalDataManager.h"
#include "game/field/GameManager.h"
#include "game/ui/DialogBuilder.h"
#include "game/ui/DialogPalette.h"
#include "game/ui/FXManager.h"
#include "game/ui/WindowsManager.h"

namespace qm {

void MessageBoxCrossPromo::Awake() {
  MessageBox::Awake();
  if (gdm) {
    if (!config) config = gdm->Config();
    if (!fxManager) fxManager = gdm->FxManager();
  }
  if (okBtn) okBtn->AddListener([this] { OnOk(); });
  if (noBtn) noBtn->AddListener([this] {
      if (IsOpened() && !IsClosing()) Close(false);
    });
  if (eventManager) {
    eventManager->StartListening(GameEvent_SHOW_CROSS_PROMO_DLG, this, &MessageBoxCrossPromo::OnShowCrossPromo);
    eventManager->StartListening(GameEvent_APPLICATION_GOT_FOCUS, this, &MessageBoxCrossPromo::OnGotFocus);
  }
}

void MessageBoxCrossPromo::OnShowCrossPromo() {
  // A new offer starts with no press on record, so OK works again.
  pendingReward_ = false;
  if (okLabel) {
    std::string text = engine().loc.Get("cross_promo_ok_btn");
    const std::string bonus = std::to_string(config ? config->PromoBonusCoins() : 0);
    // The search resumes behind the inserted number, so the replacement is never scanned again.
    // With bonus "50", "Get {0}!" matches at 4, becomes "Get 50!" and the search goes on from 6.
    for (size_t at = text.find("{0}"); at != std::string::npos; at = text.find("{0}", at + bonus.size()))
      text.replace(at, 3, bonus);
    okLabel->SetText(text);
  }
  if (windowsManager) windowsManager->Show(*this);
}

void MessageBoxCrossPromo::OnOk() {
  // One payment per showing: a second press while the store page is open pays nothing.
  if (!IsOpened() || IsClosing() || pendingReward_) return;
  // Set before the promotion opens, so a focus event arriving during that call is already counted.
  pendingReward_ = true;
  if (gameManager) gameManager->OpenPromo();
}

void MessageBoxCrossPromo::OnGotFocus() {
  // The game also regains focus for other reasons; without a press on OK nothing happens.
  if (!pendingReward_) return;
  pendingReward_ = false;
  eng::Engine& e = engine();
  if (fxManager && okBtn) {
    if (auto* rt = okBtn->gameObject().GetComponent<eng::RectTransform>()) {
      eng::Rect r = rt->ScreenRect();
      const float h = static_cast<float>(e.screen.height);
      // Takes the button's centre and flips y, because the effect's positions count from the
      // bottom. On a screen 1000 high, a button at y 700 with height 100 has its centre at 750,
      // which becomes 250.
      eng::Vector2 from{r.x + r.w * 0.5f, h - (r.y + r.h * 0.5f)};
      eng::Vector2 to = targetCoinsPositionForFX ? targetCoinsPositionForFX()
                                                 : eng::Vector2{static_cast<float>(e.screen.width) * 0.5f, h};
      fxManager->CurrencyMoveTo(FXManager::eCurrencyType::Hard, from, to, config ? config->PromoBonusCoins() : 0,
                                nullptr);
    }
  }
  // Outside the effect's conditions, so the dialog closes even when no coins can fly.
  Close(false);
}

MessageBoxCrossPromo& MessageBoxCrossPromo::CreateObject(eng::GameObject& windowsManagerObject) {
  DialogLayout layout;
  layout.titleKey = "cross_promo_title";
  layout.windowSize = {600, 600};
  auto parts = CreateDialog<MessageBoxCrossPromo>(windowsManagerObject, layout);
  MessageBoxCrossPromo& dlg = parts.dialog;
  eng::GameObject& w = parts.window;
  AddImage(w, "gameIcon", {150, 150}, {0, 110}, "emoji:1f3dd").preserveAspect = true;
  AddText(w, "text", {520, 90}, {0, -10}, "cross_promo_text", 34).color = palette::INK;
  dlg.okBtn = &AddButton(w, "okBtn", {320, 100}, {0, -130}, "", palette::PREMIUM);
  AddImage(dlg.okBtn->gameObject(), "coin", {56, 56}, {-120, 0}, "sprites/ui/coin").preserveAspect = true;
  // OnShowCrossPromo writes this label's text, since it contains the configured bonus.
  dlg.okLabel = &AddText(dlg.okBtn->gameObject(), "okLabel", {240, 100}, {24, 0}, "", 40, "");
  dlg.okLabel->bold = true;
  dlg.noBtn = &AddButton(w, "noBtn", {240, 72}, {0, -240}, "cross_promo_no_btn", palette::NAVY);
  return dlg;
}

}  // namespace qm
