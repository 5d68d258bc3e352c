/*
 * Shows a number that lags behind a balance by the amounts still held. Hold records a piece, Land
 * starts its clock, Update advances the clocks and drops finished pieces, and Shown subtracts what
 * Held adds up.
 */
#include "game/ui/CounterTicker.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/tween/TweenManager.h"

namespace qm {

int CounterTicker::Hold(double amount) {
  // Written as a negated comparison so that NaN is refused too.
  if (!(amount > 0) || !std::isfinite(amount)) return 0;
  Piece p;
  p.ticket = ++next_;
  p.amount = amount;
  pieces_.push_back(p);
  return p.ticket;
}

void CounterTicker::Land(int ticket) {
  // Only a piece still in the air matches, so a repeated Land, or one after the MAX_HOLD timeout,
  // neither restarts the climb nor pulses again.
  for (Piece& p : pieces_)
    if (p.ticket == ticket && p.ticked < 0) {
      p.ticked = 0;
      Pulse();
      return;
    }
}

double CounterTicker::Held() const {
  double held = 0;
  for (const Piece& p : pieces_) {
    // The held share falls linearly after landing: 100 held and 0.3 s of the 0.6 s gone leaves 50.
    const double left = p.ticked < 0 ? 1.0 : 1.0 - std::min(1.0, double(p.ticked) / TICK_TIME);
    held += p.amount * left;
  }
  return held;
}

std::string CounterTicker::Shown() const {
  const double held = Held();
  if (!(held > 0) || !balance || !format) return plain ? plain() : std::string();
  // A spend can take the balance below the held sum: 30 with 50 held shows 0, not -20.
  return format(std::max(0.0, balance() - held));
}

void CounterTicker::Update() {
  if (pieces_.empty()) return;
  const auto dt = static_cast<float>(engine().time.UnscaledDeltaTime());
  for (Piece& p : pieces_) {
    p.age += dt;
    if (p.ticked >= 0) {
      p.ticked += dt;
    } else if (p.age >= MAX_HOLD) {
      p.ticked = 0;  // its landing never came: the number catches up anyway
      Pulse();
    }
  }
  pieces_.erase(std::remove_if(pieces_.begin(), pieces_.end(), [](const Piece& p) { return p.ticked >= TICK_TIME; }),
                pieces_.end());
}

void CounterTicker::Pulse() {
  if (!icon) return;
  auto& tweens = engine().tweens();
  eng::GameObject* o = icon;
  tweens.Kill(&pulseTag_, true);  // an earlier pulse ends on its rest scale
  const eng::Vector3 s = o->transform.localScale;
  tweens
      .Punch([o] { return o->transform.localScale; }, [o](eng::Vector3 v) { o->transform.localScale = v; },
             eng::Vector3{s.x * PULSE, s.y * PULSE, 0}, PULSE_TIME, 4, 0.5f)
      .SetTarget(&pulseTag_);
}

void CounterTicker::OnDestroy() {
  engine().tweens().Kill(&pulseTag_);
}

}  // namespace qm
