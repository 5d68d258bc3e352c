/*
 * Runs the wheel's segments, its spin and the panel for the won prize. A segment keeps a pointer
 * to its prize and, for crystals, writes the worth of the moment back into it, so the panel can
 * show the same text later. The spinner holds a single rotation that Apply lays on the face and
 * the segments, and it reports a spin's start and end by events. The panel raises the claim event
 * on OK, then shrinks away at once or after a time warp's count-down.
 */
#include "game/features/WheelFortuneParts.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/core/EventManager.h"
#include "game/economy/DoubleExtension.h"
#include "game/economy/MyRandom.h"
#include "game/economy/TimeUtils.h"

namespace qm {

// --- Segment ------------------------------------------------------------------

void UIWheelFortuneElement::Setup(WheelFortunePrize* prize) {
  // The segment does not own the prize, which has to outlive its use here. With null, the old
  // picture and text stay.
  prize_ = prize;
  if (m_element && prize) m_element->sprite = prize->icon;
  UpdateDescription();
}

void UIWheelFortuneElement::UpdateDescription() {
  if (!prize_) return;
  std::string text;
  switch (prize_->PrizeType) {
    case eFortunePrizeType::OrangeCrystals:
    case eFortunePrizeType::GreenCrystals: {
      const ElementType kind =
          prize_->PrizeType == eFortunePrizeType::OrangeCrystals ? ElementType::Inanimate : ElementType::Life;
      const double worth = IncomeWorth(boostManager, kind, prize_->duration);
      prize_->value = static_cast<float>(worth);
      // The text is made from the double, since the float above keeps only about seven digits.
      prize_->valueDescription = DoubleExtension::ToShortenedString(worth, engine().loc);
      text = prize_->valueDescription;
      break;
    }
    case eFortunePrizeType::TimeWarpBooster: text = prize_->durationDescription; break;
    default: text = prize_->valueDescription; break;
  }
  if (m_text) m_text->SetText(text);
}

// --- Spinner ------------------------------------------------------------------

void WheelFortuneSpinner::SetRotation(float angle) {
  // A spin still running would overwrite the new angle on its next step.
  tween_.Kill();
  rotation_ = angle;
  Apply();
}

void WheelFortuneSpinner::Apply() {
  if (wheelFace) wheelFace->gameObject().transform.localRotation = rotation_;
  constexpr float kRad = 3.14159265358979f / 180.0f;
  for (UIWheelFortuneElement* s : segments) {
    if (!s) continue;
    // A sum of 0 lies at the top and angles grow counter-clockwise: with radius 170, a sum of 90
    // gives (-170, 0), the left side.
    const float a = (rotation_ + s->angle) * kRad;
    if (auto* rt = s->gameObject().GetComponent<eng::RectTransform>())
      rt->anchoredPosition = {-radius * std::sin(a), radius * std::cos(a)};
    s->gameObject().transform.localRotation = 0;
    if (s->m_element) s->m_element->gameObject().transform.localRotation = rotation_ + s->angle;
  }
}

void WheelFortuneSpinner::DoSpin(float endAngle) {
  tween_.Kill();
  if (eventManager) eventManager->TriggerEvent(GameEvent_WHEEL_FORTUNE_START_ROTATION);
  const int turns = MyRandom::GetRandom(RANDOM_STREAM, 3, 6);
  // For 4 turns and a segment at 60 this is 1380; 1380 + 60 is 1440, four whole turns, which puts
  // that segment at the top.
  const float end = EndRotation(turns, endAngle);
  tween_ = engine()
               .tweens()
               .To([this] { return rotation_; },
                   [this](float r) {
                     rotation_ = r;
                     Apply();
                   },
                   end, SPIN_TIME)
               .SetEase(eng::EaseType::InOutCubic)
               .SetTarget(this)
               .OnComplete([this, end] {
                 // Exactly on the segment, then the same place within one turn, so
                 // that the next spin turns forward again.
                 rotation_ = std::fmod(end, 360.0f);
                 // fmod keeps the sign of its first operand, so a negative remainder is lifted by
                 // one turn; 1380 simply becomes 300.
                 if (rotation_ < 0) rotation_ += 360.0f;
                 Apply();
                 if (eventManager) eventManager->TriggerEvent(GameEvent_WHEEL_FORTUNE_SPIN_COMPLETE);
               });
}

void WheelFortuneSpinner::OnDestroy() { tween_.Kill(); }

// --- Prize panel --------------------------------------------------------------

void UIWheelFortunePrizeDialog::Show(const WheelFortunePrize& prize) {
  // The address is kept and read again by OnClickOk and Update, so the prize must live until the
  // panel is done with it.
  prize_ = &prize;
  if (btnOk) {
    // A listener left from an earlier showing would make one tap claim twice.
    btnOk->RemoveAllListeners();
    btnOk->AddListener([this] { OnClickOk(); });
    btnOk->gameObject().SetActive(true);
  }
  if (iconRoot) iconRoot->sprite = prize.iconBig;
  if (txtTitle) txtTitle->SetText(engine().loc.Get(prize.title_key));
  if (txtDescr) {
    std::string text = prize.valueDescription;
    if (prize.PrizeType == eFortunePrizeType::TimeWarpBooster) text = prize.durationDescription;
    if (prize.PrizeType == eFortunePrizeType::MultiplyerBooster)
      text = prize.valueDescription + "\n" + prize.durationDescription;
    txtDescr->SetText(text);
  }
  if (timerLabel) timerLabel->gameObject().SetActive(false);
  timeWarpAnimation = false;
  gameObject().SetActive(true);
  // A hide still shrinking would otherwise switch the panel off again when it completes.
  tween_.Kill();
  gameObject().transform.localScale = {0, 0, 1};
  eng::GameObject* go = &gameObject();
  tween_ = engine()
               .tweens()
               .To([go] { return go->transform.localScale.x; },
                   [go](float s) { go->transform.localScale = {s, s, 1}; }, 1.0f, 0.15f)
               .SetEase(eng::EaseType::OutBack)
               .SetTarget(go);
}

void UIWheelFortunePrizeDialog::OnClickOk() {
  if (!Shown() || timeWarpAnimation) return;
  if (prize_ && prize_->PrizeType == eFortunePrizeType::TimeWarpBooster) {
    // The warp is paid with the claim; the clock of its hours runs down meanwhile.
    if (eventManager) eventManager->TriggerEvent(GameEvent_WHEEL_FORTUNE_ON_CLAIM_PRIZE);
    timeWarpAnimation = true;
    timer = prize_->duration;
    if (btnOk) btnOk->gameObject().SetActive(false);
    if (timerLabel) timerLabel->gameObject().SetActive(true);
    ShowTimer();
    if (eventManager) eventManager->TriggerEvent(GameEvent_TIME_WARP_PROCESS);
    return;
  }
  if (eventManager) eventManager->TriggerEvent(GameEvent_WHEEL_FORTUNE_ON_CLAIM_PRIZE);
  Hide(false);
}

void UIWheelFortunePrizeDialog::ShowTimer() {
  if (timerLabel) timerLabel->SetText(TimeUtils::ClockText(timer, engine().loc));
}

void UIWheelFortunePrizeDialog::Update() {
  if (!timeWarpAnimation || !prize_) return;
  // The clock runs faster for longer warps so that each takes the same time: 3600 s over 2.2 s is
  // about 1636 clock seconds per real second.
  const double rate = prize_->duration / ANIMATION_TIME;
  timer -= rate * engine().time.DeltaTime();
  if (timer <= 0) {
    timer = 0;
    ShowTimer();
    timeWarpAnimation = false;
    Hide(false);
    return;
  }
  ShowTimer();
}

void UIWheelFortunePrizeDialog::Hide(bool immediate) {
  // The panel stays active while it shrinks, so the button is disconnected first to keep a second
  // tap from claiming again.
  if (btnOk) btnOk->RemoveAllListeners();
  timeWarpAnimation = false;
  tween_.Kill();
  eng::GameObject* go = &gameObject();
  if (immediate || !go->activeSelf()) {
    go->SetActive(false);
    return;
  }
  tween_ = engine()
               .tweens()
               .To([go] { return go->transform.localScale.x; },
                   [go](float s) { go->transform.localScale = {s, s, 1}; }, 0.0f, 0.15f)
               .SetTarget(go)
               .OnComplete([go] { go->SetActive(false); });
}

// The tween's steps hold a bare pointer to this panel's object, so they must not outlive it.
void UIWheelFortunePrizeDialog::OnDestroy() { tween_.Kill(); }

}  // namespace qm
