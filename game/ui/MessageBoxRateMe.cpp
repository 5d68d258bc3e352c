/*
 * Runs the star dialog from the request that opens it to the analytics report that follows a high
 * rating. The show event either queues the dialog or goes straight to the system review, and a
 * star press lands in Rate, which launches the review and closes or plays an answer in place. Show
 * undoes whatever that answer faded or moved, using the star positions that Awake recorded, so
 * Awake has to come first. answering_ blocks presses during the answer, while needSendAnalytics
 * and rateStar carry a high rating over to the next loss of focus.
 */
#include "game/ui/MessageBoxRateMe.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/core/EventManager.h"
#include "game/core/GameConfig.h"
#include "game/core/GlobalDataManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/InAppReview.h"
#include "game/ui/DialogBuilder.h"
#include "game/ui/DialogPalette.h"
#include "game/ui/RateMeCheker.h"
#include "game/ui/TutorialPointer.h"
#include "game/ui/WindowsManager.h"

namespace qm {

namespace {
eng::RectTransform* RectOf(eng::Component* c) { return c ? c->gameObject().GetComponent<eng::RectTransform>() : nullptr; }
}  // namespace

// Both are defined here because the header only forward-declares InAppReview, and the unique_ptr
// needs the full type to delete it.
MessageBoxRateMe::MessageBoxRateMe() = default;
MessageBoxRateMe::~MessageBoxRateMe() = default;

void MessageBoxRateMe::Awake() {
  MessageBox::Awake();
  if (gdm) {
    if (!analyticsManager) analyticsManager = gdm->AnalyticsManager();
    if (!rateMeCheker) rateMeCheker = gdm->rateMeCheker();
    if (!config) config = gdm->Config();
  }
  if (!reviewManager) reviewManager = std::make_unique<InAppReview>(&engine().links);
  // Rebuilt from the current layout, so a repeated Awake replaces the resting positions instead of
  // adding to them.
  baseBtnPos.clear();
  for (size_t i = 0; i < btns.size(); ++i) {
    eng::Button* b = btns[i];
    if (!b) continue;
    const int32_t stars = static_cast<int32_t>(i) + 1;
    // stars is captured by value, so each button keeps its own rating: index 0 gives 1 and index 4
    // gives 5.
    b->AddListener([this, stars] {
      if (IsOpened() && !IsClosing() && !answering_) Rate(stars);
    });
    eng::RectTransform* rt = RectOf(b);
    baseBtnPos.push_back(rt ? rt->anchoredPosition : eng::Vector2{});
  }
  for (eng::Image* heart : {heart1, heart2}) {
    if (!heart) continue;
    eng::Transform* t = &heart->gameObject().transform;
    // Each heart swells to 1.2 in one second and shrinks back in the next, without end. The heart
    // is the tween's target, which is how OnDestroy finds it.
    engine()
        .tweens()
        .To([t] { return t->localScale; }, [t](eng::Vector3 s) { t->localScale = s; }, {1.2f, 1.2f, 1.2f}, 1.0f)
        .SetEase(eng::EaseType::InOutSine)
        .SetLoops(-1, eng::LoopType::Yoyo)
        .SetTarget(heart);
  }
  if (eventManager) {
    eventManager->StartListening(GameEvent_SHOW_RATE_ME_DLG, this, &MessageBoxRateMe::OnShowRateMe);
    eventManager->StartListening(GameEvent_APPLICATION_LOST_FOCUS, this, &MessageBoxRateMe::OnLostFocus);
  }
}

void MessageBoxRateMe::OnDestroy() {
  // The tweens are filed under three kinds of target: the dialog for text fades, each heart, and
  // each star. All of them write through raw pointers, so they have to end before the widgets go.
  engine().tweens().Kill(this);
  if (heart1) engine().tweens().Kill(heart1);
  if (heart2) engine().tweens().Kill(heart2);
  for (eng::Button* b : btns)
    if (b) engine().tweens().Kill(b);
  MessageBox::OnDestroy();
}

// Without a config the dialog is skipped too, and the system review is asked for directly.
void MessageBoxRateMe::OnShowRateMe() {
  if (config && config->kvRatemeDlg) {
    if (windowsManager) windowsManager->Show(*this);
  } else {
    ShowNativeRateMe();
  }
}

void MessageBoxRateMe::SetAlpha(eng::Graphic* g, float a) {
  if (g) g->color.a = a;
}

void MessageBoxRateMe::Show(const DialogParams* param) {
  // A report still waiting for a focus loss from an earlier rating is dropped here.
  needSendAnalytics = false;
  answering_ = false;
  HideTutorialPointer(gdm);
  // Killed before the alphas are reset, or a fade still running would overwrite them on a later
  // frame.
  engine().tweens().Kill(this);
  SetAlpha(title, 1);
  SetAlpha(titleRibbon, 1);
  SetAlpha(rateText, 1);
  if (lowRateText) {
    SetAlpha(lowRateText, 0);
    lowRateText->gameObject().SetActive(false);
  }
  for (size_t i = 0; i < btns.size(); ++i) {
    eng::Button* b = btns[i];
    if (!b) continue;
    // This ends the star's move as well as the fade that follows it, since both have the button as
    // target.
    engine().tweens().Kill(b);
    b->gameObject().SetActive(true);
    if (auto* img = b->gameObject().GetComponent<eng::Image>()) img->color.a = 1;
    if (auto* rt = RectOf(b); rt && i < baseBtnPos.size()) rt->anchoredPosition = baseBtnPos[i];
  }
  MessageBox::Show(param);
}

void MessageBoxRateMe::Rate(int32_t stars) {
  eng::Log::Trace("star: " + std::to_string(stars));
  if (analyticsManager) analyticsManager->RateMeEvent(stars);
  // Four stars take the review path; three get the answer inside the dialog.
  if (stars > 3) {
    // Set before the review flow starts, so that a focus loss it causes already finds the rating
    // to report.
    needSendAnalytics = true;
    rateStar = stars;
    if (rateMeCheker) rateMeCheker->OnRated();
    ShowNativeRateMe();
    Close(false);
  } else {
    PlayLowRateAnswer();
  }
}

void MessageBoxRateMe::PlayLowRateAnswer() {
  answering_ = true;
  auto& tweens = engine().tweens();
  // The plate goes with its title rather than staying empty over the answer.
  for (eng::Graphic* g : std::initializer_list<eng::Graphic*>{title, titleRibbon, rateText}) {
    if (!g) continue;
    tweens.To([g] { return g->color.a; }, [g](float a) { g->color.a = a; }, 0.f, 0.2f).SetTarget(this);
  }
  if (lowRateText) {
    eng::Text* t = lowRateText;
    t->gameObject().SetActive(true);
    t->color.a = 0;
    // The old texts are gone after 0.2 s; the answer waits until 0.4 s, so the two never overlap.
    tweens.To([t] { return t->color.a; }, [t](float a) { t->color.a = a; }, 1.f, 0.2f).SetDelay(0.4f).SetTarget(this);
  }
  if (btns.empty() || baseBtnPos.empty()) return;
  const eng::Vector2 first = baseBtnPos[0];
  for (size_t i = 0; i < btns.size(); ++i) {
    eng::Button* b = btns[i];
    eng::RectTransform* rt = RectOf(b);
    if (!rt) continue;
    const int j = static_cast<int>(i) + 1;
    const bool last = j == STARS;
    // Stars 1 and 2 start at once, star 3 after 0.1 s, star 4 after 0.2 s and star 5 after 0.3 s.
    // With a 0.3 s move, the fifth arrives last, at 0.6 s.
    const float delay = last ? 0.3f : std::max(0.f, (j - 2) * 0.1f);
    eng::Image* img = b->gameObject().GetComponent<eng::Image>();
    auto move = tweens.To([rt] { return rt->anchoredPosition; }, [rt](eng::Vector2 p) { rt->anchoredPosition = p; },
                          first, 0.3f)
                    .SetDelay(delay)
                    .SetTarget(b);
    if (!last && img)
      move.OnComplete([this, img, b] {
        // The fade starts only when the star has arrived. Its target is again the button, so Show
        // and OnDestroy can still stop it.
        engine().tweens().To([img] { return img->color.a; }, [img](float a) { img->color.a = a; }, 0.f, 0.1f)
            .SetTarget(b);
      });
  }
}

void MessageBoxRateMe::ShowNativeRateMe() {
  eng::Log::Trace("ShowNativeRateMeAndroid");
  if (!reviewManager) return;
  // Two steps: the first callback gets the review info, the second reports the launch. An error in
  // the first ends the flow with a log line and nothing is launched.
  reviewManager->RequestReviewFlow([this](int error, std::shared_ptr<ReviewInfo> info) {
    if (error != 0) {
      eng::Log::Trace("error: " + std::to_string(error));
      return;
    }
    // The dialog holds the info while the launch is under way and lets it go in the launch
    // callback, whether that succeeded or not.
    playReviewInfo = std::move(info);
    reviewManager->LaunchReviewFlow(playReviewInfo, [this](int launchError) {
      playReviewInfo.reset();
      if (launchError != 0) eng::Log::Trace("error: " + std::to_string(launchError));
    });
  });
}

void MessageBoxRateMe::OnLostFocus() {
  if (!needSendAnalytics || rateStar <= 3) return;
  // Told once per rating: the flag is what a later focus loss would repeat.
  needSendAnalytics = false;
  if (analyticsManager) analyticsManager->OpenNativeRateMeEvent(rateStar);
}

void MessageBoxRateMe::Close(bool immediate) {
  // Tested before the base class changes the state, so the pointer that Show hid comes back on the
  // call that starts the closing and not on repeated calls.
  if (IsOpened() && !IsClosing()) ShowTutorialPointer(gdm);
  MessageBox::Close(immediate);
}

MessageBoxRateMe& MessageBoxRateMe::CreateObject(eng::GameObject& windowsManagerObject) {
  DialogLayout layout;
  layout.windowSize = {620, 480};
  auto parts = CreateDialog<MessageBoxRateMe>(windowsManagerObject, layout);
  MessageBoxRateMe& dlg = parts.dialog;
  eng::GameObject& w = parts.window;
  // The title is the dialog's own; the hearts beat in the lower corners.
  dlg.title = parts.title;
  dlg.title->SetKey("rate_me_title");
  if (eng::GameObject* ribbon = w.FindChild("titleRibbon")) dlg.titleRibbon = ribbon->GetComponent<eng::Image>();
  dlg.heart1 = &AddImage(w, "heart1", {64, 64}, {-230, -170}, "emoji:2764");
  dlg.heart2 = &AddImage(w, "heart2", {64, 64}, {230, -170}, "emoji:2764");
  dlg.rateText = &AddText(w, "rateText", {520, 90}, {0, 70}, "rate_me_text", 36);
  dlg.rateText->color = palette::INK;
  dlg.lowRateText = &AddText(w, "lowRateText", {520, 160}, {0, 50}, "rate_me_low_text", 36);
  dlg.lowRateText->color = palette::INK;
  dlg.lowRateText->gameObject().SetActive(false);
  for (int i = 0; i < STARS; ++i) {
    // The stars stand 108 apart around the centre, from x = -216 for index 0 to 216 for index 4.
    // They are added left to right because the index in btns decides the rating.
    eng::Button& star = AddButton(w, "btns[" + std::to_string(i) + "]", {96, 96},
                                  {static_cast<float>(i - 2) * 108.f, -60}, "", {1, 1, 1, 1}, "emoji:2b50");
    dlg.btns.push_back(&star);
  }
  return dlg;
}

}  // namespace qm
