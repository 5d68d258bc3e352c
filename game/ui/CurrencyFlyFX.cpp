/*
 * Flies one icon with tweens for movement, growth and fading. DoFly clears what an earlier flight
 * left running, places the icon and starts them all; the last fade to end calls Finish, which runs
 * the callback. OnDisable cuts the flight short and reaches Finish through the scheduler instead.
 */
#include "game/ui/CurrencyFlyFX.h"

#include <cmath>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/time/Scheduler.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/economy/MyRandom.h"

namespace qm {

// Both axes use half the width, so on a 720 x 1280 screen the points span x 0 to 720 but only y
// 280 to 1000.
eng::Vector2 CurrencyFlyFX::RandomAroundCentre(int screenWidth, int screenHeight) {
  // A uniform point of the unit disc: radius from the square root of a uniform draw.
  double r = std::sqrt(MyRandom::GetRandom(RANDOM_STREAM, 0.0, 1.0));
  double a = MyRandom::GetRandom(RANDOM_STREAM, 0.0, 2 * 3.14159265358979);
  float half = static_cast<float>(screenWidth) * 0.5f;
  return {static_cast<float>(screenWidth) * 0.5f + static_cast<float>(r * std::cos(a)) * half,
          static_cast<float>(screenHeight) * 0.5f + static_cast<float>(r * std::sin(a)) * half};
}

// Inverse of SetScreenPosition. It relies on the anchors that method puts at the bottom-left
// corner; with others the result is not a screen point.
eng::Vector2 CurrencyFlyFX::ScreenPosition() const {
  auto* rt = gameObject().GetComponent<eng::RectTransform>();
  eng::Canvas* c = rt ? rt->GetCanvas() : nullptr;
  if (!rt || !c) {
    eng::Vector3 p = gameObject().transform.localPosition;
    return {p.x, p.y};
  }
  float k = c->ScaleFactor();
  return rt->anchoredPosition * k;
}

void CurrencyFlyFX::SetScreenPosition(eng::Vector2 px) {
  auto* rt = gameObject().GetComponent<eng::RectTransform>();
  eng::Canvas* c = rt ? rt->GetCanvas() : nullptr;
  if (!rt || !c) {
    gameObject().transform.localPosition = {px.x, px.y, gameObject().transform.localPosition.z};
    return;
  }
  float k = c->ScaleFactor();
  rt->anchorMin = rt->anchorMax = {0, 0};
  // Canvas units are pixels divided by the scale factor: at factor 2, pixel 300 becomes 150. A
  // factor of zero would divide by zero, so the pixels are then used as they are.
  rt->anchoredPosition = k > 0 ? px * (1.0f / k) : px;
}

// Movement and growth are targeted at the object, the fades at their images, so both kinds of
// target have to be killed.
void CurrencyFlyFX::KillFlight() {
  auto& tm = engine().tweens();
  tm.Kill(&gameObject());
  for (eng::Image* img : m_images) tm.Kill(img);
}

void CurrencyFlyFX::DoFly(eng::Vector2 from, eng::Vector2 to, std::function<void()> endCallback) {
  if (!collected_) {
    collected_ = true;
    gameObject().Visit([&](eng::GameObject& o) {
      for (auto& c : o.components())
        if (auto* img = dynamic_cast<eng::Image*>(c.get())) m_images.push_back(img);
    });
  }
  KillFlight();
  // An end that OnDisable has already scheduled would otherwise run the new flight's callback too
  // early.
  engine().scheduler().CancelAll(this);
  m_callbackCounter = 0;
  m_endCallback = std::move(endCallback);

  const eng::Screen& screen = engine().screen;
  flight_ = MyRandom::GetRandom(RANDOM_STREAM, MIN_FLIGHT, MAX_FLIGHT);
  bend_ = RandomAroundCentre(screen.width, screen.height);
  const float d = flight_;
  eng::GameObject* o = &gameObject();
  o->transform.localScale = {1, 1, 1};
  SetScreenPosition(from);

  // Two movements at once that add up: towards the bend point easing out, and
  // from it to the end easing in, so the path curves through the bend's side.
  struct Path {
    eng::Vector2 from, a, b;
  };
  // Shared by both movement setters, which outlive this call. The full offsets (bend - from) and
  // (to - bend) sum to (to - from), so the icon lands exactly on the end whatever the bend.
  auto path = std::make_shared<Path>(Path{from, {}, {}});
  auto& tm = engine().tweens();
  tm.FromTo(
        [this, path](eng::Vector2 v) {
          path->a = v;
          SetScreenPosition(path->from + path->a + path->b);
        },
        eng::Vector2{}, bend_ - from, d)
      .SetEase(eng::EaseType::OutCubic)
      .SetTarget(o);
  tm.FromTo(
        [this, path](eng::Vector2 v) {
          path->b = v;
          SetScreenPosition(path->from + path->a + path->b);
        },
        eng::Vector2{}, to - bend_, d)
      .SetEase(eng::EaseType::InCirc)
      .SetTarget(o);
  // Growth lasts from d to d + 1 s and the fade from d + 0.5 to d + 1 s, so both end together.
  tm.To([o] { return o->transform.localScale; }, [o](eng::Vector3 s) { o->transform.localScale = s; },
        eng::Vector3{GROW_SCALE, GROW_SCALE, GROW_SCALE}, GROW_TIME)
      .SetDelay(d)
      .SetTarget(o);

  // With no image there is no fade to report the end, so a plain wait of the same length does it.
  if (m_images.empty()) {
    tm.Wait(d + FADE_DELAY + FADE_TIME).SetTarget(o).OnComplete([this] { Finish(); });
    return;
  }
  for (eng::Image* img : m_images) {
    // An earlier flight may have left the image faded out.
    img->color.a = 1;
    tm.To([img] { return img->color.a; }, [img](float a) { img->color.a = a; }, 0.0f, FADE_TIME)
        .SetDelay(d + FADE_DELAY)
        .SetTarget(img)
        .OnComplete([this] {
          // Each fade counts once: with three images, the third one finishes the flight.
          if (++m_callbackCounter >= static_cast<int32_t>(m_images.size())) Finish();
        });
  }
}

void CurrencyFlyFX::Finish() {
  // The member is emptied before the call, so the callback may start a new flight on this icon
  // without its new callback being wiped.
  auto cb = std::move(m_endCallback);
  m_endCallback = nullptr;
  if (cb) cb();
}

void CurrencyFlyFX::OnDisable() {
  // Switched off in mid-flight (its canvas hidden): the flight stops, and its end
  // still comes, on the next frame, so whoever waits for the icons is not left waiting.
  if (!m_endCallback) return;
  KillFlight();
  // Registered under this component, so that DoFly and OnDestroy can cancel it.
  engine().scheduler().After(0, [this] { Finish(); }, eng::TimeKind::Real, this);
}

void CurrencyFlyFX::OnDestroy() {
  KillFlight();
  engine().scheduler().CancelAll(this);
}

}  // namespace qm
