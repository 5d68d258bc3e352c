#pragma once
// A top-bar counter that waits for the rewards flying to it. A reward is paid
// (and saved) in the frame the player takes it; the counter holds that amount
// back from the number it shows while the reward's icons are in the air, and
// when they land the number ticks up to the balance and the counter's icon
// pulses. Only the display waits: whatever happens in between (a kill, a
// spend, more income), the balance is already the player's.
//
//   int ticket = ticker.Hold(paid);   // in the frame of the payment
//   ...                               // the icons fly
//   ticker.Land(ticket);              // they arrived: tick up
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace qm {

class CounterTicker : public eng::Component {
 public:
  static constexpr float TICK_TIME = 0.6f;  // seconds the number takes to climb after a landing
  // A flight that never reports its landing stops holding the number after this long.
  static constexpr float MAX_HOLD = 5.0f;
  static constexpr float PULSE = 0.25f, PULSE_TIME = 0.35f;

  std::function<double()> balance;                  // the balance the counter shows
  std::function<std::string(double)> format;        // a number as the counter writes it
  std::function<std::string()> plain;               // the counter's own text while nothing is held
  eng::GameObject* icon = nullptr;                  // pulses when rewards land (optional)

  // Holds `amount` back from the number shown until Land(ticket); 0 (no ticket)
  // for an amount that is not a positive number.
  int Hold(double amount);
  // The icons of `ticket` have landed: its amount ticks into the number shown.
  void Land(int ticket);

  // The amount the number shown is behind the balance now.
  double Held() const;
  bool Holding() const { return !pieces_.empty(); }
  // What the counter shows now.
  std::string Shown() const;

  void Update() override;
  void OnDestroy() override;

 private:
  struct Piece {
    int ticket = 0;
    double amount = 0;
    float age = 0;      // seconds since it was held
    float ticked = -1;  // seconds since it landed; below 0 while in the air
  };
  void Pulse();

  std::vector<Piece> pieces_;
  int next_ = 0;
  char pulseTag_ = 0;  // the pulse's own tween target: other animations of the icon go on
};

}  // namespace qm
