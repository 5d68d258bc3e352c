/*
 * Computes easing curves and the punch and jump shapes as pure functions of progress, with no
 * state kept between calls. Ease settles both ends, NaN and Linear itself and sends the rest to
 * Evaluate in double precision, so the formulas there only see t strictly between 0 and 1 and need
 * not hit the end values exactly. A NaN parameter selects the default of its family. One name
 * table serves the lookups in both directions.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace eng {
namespace {

constexpr double kPi = 3.14159265358979323846;

double OutBounce(double t) {
  constexpr double n1 = 7.5625;
  constexpr double d1 = 2.75;
  if (t < 1 / d1) return n1 * t * t;
  if (t < 2 / d1) {
    t -= 1.5 / d1;
    return n1 * t * t + 0.75;
  }
  if (t < 2.5 / d1) {
    t -= 2.25 / d1;
    return n1 * t * t + 0.9375;
  }
  t -= 2.625 / d1;
  return n1 * t * t + 0.984375;
}

// Amplitude and phase shift of the elastic families: an amplitude below 1 would
// not reach the end value, so it counts as 1 (phase a quarter period).
std::pair<double, double> ElasticShape(float p1, double period) {
  double a = std::isnan(p1) ? 1.0 : static_cast<double>(p1);
  if (!(a > 1.0)) return {1.0, period / 4};
  // This shift makes a * sin(-s * 2 * pi / period) equal -1, so OutElastic starts from -1 + 1 = 0
  // for larger amplitudes too.
  return {a, period / (2 * kPi) * std::asin(1 / a)};
}

double Flash(double t, float p1, float p2) {
  double count = std::isnan(p1) ? kFlashCount : std::round(static_cast<double>(p1));
  if (!(count >= 1)) count = 1;
  if (count > 1e6) count = 1e6;
  double strength = std::isnan(p2) ? kFlashStrength : std::clamp(static_cast<double>(p2), -1.0, 1.0);
  // Strength 1 gives an envelope falling from 1 to 0, strength -1 one rising from 0 to 1.
  double envelope = strength >= 0 ? 1 - strength * t : 1 + strength * (1 - t);
  // Squared below, the sine makes one hump per count: a count of 4 peaks at t = 0.125, 0.375,
  // 0.625 and 0.875.
  double wave = std::sin(kPi * count * t);
  return envelope * wave * wave;
}

double Evaluate(EaseType type, double t, float p1, float p2) {
  const double back = std::isnan(p1) ? static_cast<double>(kBackOvershoot) : static_cast<double>(p1);
  switch (type) {
    case EaseType::Linear: return t;
    case EaseType::InSine: return 1 - std::cos(t * kPi / 2);
    case EaseType::OutSine: return std::sin(t * kPi / 2);
    case EaseType::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
    case EaseType::InQuad: return t * t;
    case EaseType::OutQuad: return 1 - (1 - t) * (1 - t);
    // The InOut power curves run the In curve at double speed and half height up to 0.5, then its
    // mirror image: here 0.25 gives 0.125 and 0.75 gives 0.875.
    case EaseType::InOutQuad: return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
    case EaseType::InCubic: return t * t * t;
    case EaseType::OutCubic: return 1 - std::pow(1 - t, 3);
    case EaseType::InOutCubic: return t < 0.5 ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3) / 2;
    case EaseType::InQuart: return std::pow(t, 4);
    case EaseType::OutQuart: return 1 - std::pow(1 - t, 4);
    case EaseType::InOutQuart: return t < 0.5 ? 8 * std::pow(t, 4) : 1 - std::pow(-2 * t + 2, 4) / 2;
    case EaseType::InQuint: return std::pow(t, 5);
    case EaseType::OutQuint: return 1 - std::pow(1 - t, 5);
    case EaseType::InOutQuint: return t < 0.5 ? 16 * std::pow(t, 5) : 1 - std::pow(-2 * t + 2, 5) / 2;
    case EaseType::InExpo: return std::pow(2, 10 * t - 10);
    case EaseType::OutExpo: return 1 - std::pow(2, -10 * t);
    case EaseType::InOutExpo:
      return t < 0.5 ? std::pow(2, 20 * t - 10) / 2 : (2 - std::pow(2, -20 * t + 10)) / 2;
    case EaseType::InCirc: return 1 - std::sqrt(1 - t * t);
    case EaseType::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
    case EaseType::InOutCirc:
      return t < 0.5 ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                     : (std::sqrt(1 - std::pow(-2 * t + 2, 2)) + 1) / 2;
    // The negative term wins at small t and pulls the curve below 0: the default overshoot gives
    // about 0.338 - 0.425 = -0.088 at t = 0.5.
    case EaseType::InBack: return (back + 1) * t * t * t - back * t * t;
    case EaseType::OutBack: {
      double u = t - 1;
      return 1 + (back + 1) * u * u * u + back * u * u;
    }
    case EaseType::InOutBack: {
      // Each half has only half the height, so the overshoot is raised to keep the dip as deep:
      // 1.70158 becomes about 2.595 and the dip stays near 0.1.
      double c2 = back * 1.525;
      return t < 0.5 ? (std::pow(2 * t, 2) * ((c2 + 1) * 2 * t - c2)) / 2
                     : (std::pow(2 * t - 2, 2) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
    }
    case EaseType::InElastic: {
      // The period is a divisor inside the sine, so a zero, negative or NaN one falls back to the
      // default.
      double period = std::isnan(p2) || !(p2 > 0) ? kElasticPeriod : static_cast<double>(p2);
      auto [a, s] = ElasticShape(p1, period);
      double u = t - 1;
      return -(a * std::pow(2, 10 * u) * std::sin((u - s) * 2 * kPi / period));
    }
    case EaseType::OutElastic: {
      double period = std::isnan(p2) || !(p2 > 0) ? kElasticPeriod : static_cast<double>(p2);
      auto [a, s] = ElasticShape(p1, period);
      return a * std::pow(2, -10 * t) * std::sin((t - s) * 2 * kPi / period) + 1;
    }
    case EaseType::InOutElastic: {
      double period = std::isnan(p2) || !(p2 > 0) ? kElasticPeriodInOut : static_cast<double>(p2);
      auto [a, s] = ElasticShape(p1, period);
      double u = 2 * t - 1;
      double wave = std::sin((u - s) * 2 * kPi / period);
      // Both branches meet at 0.5 when u is 0: the wave is -1 / a there, which gives 0.5 on the
      // left and -0.5 + 1 on the right.
      return u < 0 ? -0.5 * a * std::pow(2, 10 * u) * wave : 0.5 * a * std::pow(2, -10 * u) * wave + 1;
    }
    case EaseType::InBounce: return 1 - OutBounce(1 - t);
    case EaseType::OutBounce: return OutBounce(t);
    case EaseType::InOutBounce:
      return t < 0.5 ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    case EaseType::Flash: return Flash(t, p1, p2);
  }
  return t;
}

// An ease without an entry here would come back from EaseName as Linear and could not be parsed.
constexpr std::array<std::pair<EaseType, std::string_view>, 32> kNames{{
    {EaseType::Linear, "Linear"},
    {EaseType::InSine, "InSine"},       {EaseType::OutSine, "OutSine"},       {EaseType::InOutSine, "InOutSine"},
    {EaseType::InQuad, "InQuad"},       {EaseType::OutQuad, "OutQuad"},       {EaseType::InOutQuad, "InOutQuad"},
    {EaseType::InCubic, "InCubic"},     {EaseType::OutCubic, "OutCubic"},     {EaseType::InOutCubic, "InOutCubic"},
    {EaseType::InQuart, "InQuart"},     {EaseType::OutQuart, "OutQuart"},     {EaseType::InOutQuart, "InOutQuart"},
    {EaseType::InQuint, "InQuint"},     {EaseType::OutQuint, "OutQuint"},     {EaseType::InOutQuint, "InOutQuint"},
    {EaseType::InExpo, "InExpo"},       {EaseType::OutExpo, "OutExpo"},       {EaseType::InOutExpo, "InOutExpo"},
    {EaseType::InCirc, "InCirc"},       {EaseType::OutCirc, "OutCirc"},       {EaseType::InOutCirc, "InOutCirc"},
    {EaseType::InBack, "InBack"},       {EaseType::OutBack, "OutBack"},       {EaseType::InOutBack, "InOutBack"},
    {EaseType::InElastic, "InElastic"}, {EaseType::OutElastic, "OutElastic"}, {EaseType::InOutElastic, "InOutElastic"},
    {EaseType::InBounce, "InBounce"},   {EaseType::OutBounce, "OutBounce"},   {EaseType::InOutBounce, "InOutBounce"},
    {EaseType::Flash, "Flash"},
}};

}  // namespace

float Ease(EaseType type, float t, float p1, float p2) {
  if (!(t > 0)) return 0.0f;  // also NaN
  if (t >= 1) return type == EaseType::Flash ? 0.0f : 1.0f;
  if (type == EaseType::Linear) return t;  // the sequences' and punches' curve, asked every frame
  return static_cast<float>(Evaluate(type, static_cast<double>(t), p1, p2));
}

std::string_view EaseName(EaseType type) {
  for (const auto& [ease, name] : kNames)
    if (ease == type) return name;
  return "Linear";
}

std::optional<EaseType> EaseFromName(std::string_view name) {
  for (const auto& [ease, text] : kNames)
    if (text == name) return ease;
  return std::nullopt;
}

float PunchOffset(float t, int vibrato, float elasticity) {
  if (!(t > 0) || t >= 1) return 0.0f;
  const int swings = std::max(1, vibrato);
  const double e = std::isnan(elasticity) ? 1.0 : std::clamp(static_cast<double>(elasticity), 0.0, 1.0);
  // With vibrato 4 and elasticity 0.5, t = 0.375 gives u = 1.5, k = 1 and within = 0.5; the height
  // of 0.75 becomes -0.375, taken at the peak of the sine.
  const double u = static_cast<double>(t) * swings;
  const int k = std::min(swings - 1, static_cast<int>(u));
  const double within = u - k;
  // Each swing is a half sine; its height falls linearly over the punch, and the
  // swings back past the start are scaled by the elasticity.
  double height = 1.0 - static_cast<double>(k) / swings;
  if (k % 2 == 1) height *= -e;
  return static_cast<float>(height * std::sin(kPi * within));
}

float JumpArc(float t, int jumps) {
  if (!(t > 0) || t >= 1) return 0.0f;
  const int n = std::max(1, jumps);
  const double u = static_cast<double>(t) * n;
  const double within = u - std::floor(u);
  // The parabola is 0 at both ends of a hop and 1 in its middle: with 2 jumps, t = 0.25 gives
  // height 1 and t = 0.5 is back at 0.
  return static_cast<float>(4 * within * (1 - within));
}

}  // namespace eng
