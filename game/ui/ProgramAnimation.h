#pragma once
// Short designer-made animations (a bounce when a crate lands, a punch when an
// element is tapped, a panel sliding in) kept as data assets under
// assets/animations/ and played on any object with Play(target).
//
// One asset plays on one target at a time: the target, the tween sequence and
// the completion of a play are kept in the asset, and a new play first stops the
// tweens of the previous one (a fall lands the previous fall first, see
// FallAnimation). OnComplete is read when Play is called, so setting it and then
// calling Play gives that play its own completion; it runs once, when the last
// tween of the play has ended, and never for a stopped play.
//
// Tween targets (for TweenManager::Kill/Complete by target): tweens that move,
// scale or turn an object use its GameObject; colour tweens use the Graphic or
// SpriteRenderer; group fades the CanvasGroup.
//
// Asset format (one JSON object per file; every field is optional and keeps the
// default below when absent; vectors are [x, y] or [x, y, z], colours
// [r, g, b] or [r, g, b, a] in 0..1, times in seconds):
//   {"kind": "WobbleAnimation", "scaleBase": [1, 1, 1], "scale": [0.12, -0.08, 0], "duration": 0.4}
// A faulty asset (missing, malformed, unknown kind, wrong type, negative time)
// is written to the error log with its file and JSON path and not loaded.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/data/DataAssets.h"
#include "engine/tween/Tween.h"

namespace eng {
class GameObject;
class TweenManager;
class Image;
class RectTransform;
}  // namespace eng

namespace qm {

class ProgramAnimation {
 public:
  virtual ~ProgramAnimation();
  ProgramAnimation() = default;
  ProgramAnimation(const ProgramAnimation&) = delete;
  ProgramAnimation& operator=(const ProgramAnimation&) = delete;

  // The tween sequence of the current (or last) play.
  eng::Sequence sequence;
  // Called once when a play has finished; optional.
  std::function<void()> OnComplete;
  // Where the asset came from (its resource path), for log lines.
  std::string name;

  // Plays on `target`; nothing when the target is missing or of the wrong kind.
  virtual void Play(eng::GameObject* target) = 0;
  // The kind name as the asset's "kind" writes it.
  virtual const char* Kind() const = 0;

  // Stops the current play where it is; its completion does not run.
  void Stop();
  bool IsPlaying() const { return sequence.IsActive(); }

  // A new asset of the kind named `kind` with default values; nullptr for an unknown kind.
  static std::unique_ptr<ProgramAnimation> Create(std::string_view kind);
  // Reads an asset; nullptr with `error` filled (file and JSON path) on a fault.
  static std::unique_ptr<ProgramAnimation> FromJson(const nlohmann::json& j, const std::string& file,
                                                    eng::DataError* error);
  // Loads the asset at `resourcePath` ("animations/DialogAppear"). Each call makes
  // a fresh asset, so two users never take one play over from each other. A fault
  // is written to the error log ("ANIMATION: " + file: path: message) and gives nullptr.
  static std::unique_ptr<ProgramAnimation> Load(const eng::DataAssets& data, const std::string& resourcePath);
  // As Load, typed: nullptr (logged) also when the asset is of another kind.
  template <class T>
  static std::unique_ptr<T> LoadAs(const eng::DataAssets& data, const std::string& resourcePath) {
    auto a = Load(data, resourcePath);
    if (!a) return nullptr;
    if (auto* t = dynamic_cast<T*>(a.get())) {
      a.release();
      return std::unique_ptr<T>(t);
    }
    ReportWrongKind(data, resourcePath, a->Kind());
    return nullptr;
  }

  // Reads the designer-set fields of this kind (a fault is kept in the reader).
  virtual void Read(eng::JsonReader& r) = 0;

 protected:
  // Kills the previous play and makes the new, empty sequence of a play on
  // `target`, with `tweenTarget` as its tween target (the object itself when
  // null); with `withCompletion` it calls the completion captured now at its end.
  eng::Sequence BeginPlay(eng::GameObject& target, const void* tweenTarget = nullptr, bool withCompletion = true);
  static eng::TweenManager& Tweens(eng::GameObject& target);

 private:
  static void ReportWrongKind(const eng::DataAssets& data, const std::string& resourcePath, const char* kind);
};

// Blinks an image's colour to `endColor` and back, `loops` times (negative: endlessly).
// Its target is an object with an Image (or any Graphic) or a SpriteRenderer.
class ColorBlinkAnimation : public ProgramAnimation {
 public:
  eng::Color endColor{1, 1, 1, 0};
  float duration = 0.2f;
  int32_t loops = 1;
  // Kept during a play.
  eng::Color startColor;
  const void* image = nullptr;  // the graphic or sprite renderer being blinked

  void Play(eng::GameObject* target) override;
  const char* Kind() const override { return "ColorBlinkAnimation"; }
  void Read(eng::JsonReader& r) override;
};

// Drops an object from `height` above its place with a bounce (0.5 s). A play on
// an object that is still falling, by this asset or any other tween on it, first
// lands that fall (its completion runs) and then drops from the landed place.
class FallAnimation : public ProgramAnimation {
 public:
  static constexpr float FALL_TIME = 0.5f;
  float height = 3;
  eng::GameObject* transform = nullptr;
  eng::Vector3 m_endValue;

  void Play(eng::GameObject* target) override;
  const char* Kind() const override { return "FallAnimation"; }
  void Read(eng::JsonReader& r) override;
};

// Punches the local position by `target` (vibrato 5, elasticity 0.3).
class JumpAnimation : public ProgramAnimation {
 public:
  eng::Vector3 target{0, 0.25f, 0};
  float duration = 0.5f;
  eng::GameObject* transform = nullptr;

  void Play(eng::GameObject* targetObject) override;
  const char* Kind() const override { return "JumpAnimation"; }
  void Read(eng::JsonReader& r) override;
};

// Pops an object out of nothing: from scale 0 up to 1.5 while it rises to
// `highestPosition` (local) and settles back to where it stood.
class JumpOutAnimation : public ProgramAnimation {
 public:
  float delay = 0;
  float ascendTime = 0.25f;
  float descendTime = 0.25f;
  eng::Vector3 highestPosition{0, 1, 0};
  eng::Vector3 startPosition;
  eng::GameObject* transform = nullptr;

  void Play(eng::GameObject* target) override;
  const char* Kind() const override { return "JumpOutAnimation"; }
  void Read(eng::JsonReader& r) override;

 protected:
  void PlayJumpOut(eng::GameObject& target, float endScale, bool fadeGroup);
};

// As JumpOutAnimation, up to `endScale`, fading the object's CanvasGroup in over
// `ascendTime` from the start of the play. Its target must carry a CanvasGroup.
class JumpOutScaleAnimation : public JumpOutAnimation {
 public:
  float endScale = 1;

  void Play(eng::GameObject* target) override;
  const char* Kind() const override { return "JumpOutScaleAnimation"; }
  void Read(eng::JsonReader& r) override;
};

// Slides a rect transform's anchored y to `targetPosition` (ease in-out-circ).
class RectTransformVerticalAnimation : public ProgramAnimation {
 public:
  float targetPosition = 0;
  float duration = 0.3f;
  eng::RectTransform* rectTransform = nullptr;

  void Play(eng::GameObject* target) override;
  const char* Kind() const override { return "RectTransformVerticalAnimation"; }
  void Read(eng::JsonReader& r) override;
};

// Slides a rect transform out by its own height: anchored y to +height, or to
// -height with `reverse`.
class RectTransformVerticalHide : public ProgramAnimation {
 public:
  bool reverse = false;
  float duration = 0.3f;
  eng::RectTransform* rectTransform = nullptr;

  void Play(eng::GameObject* target) override;
  const char* Kind() const override { return "RectTransformVerticalHide"; }
  void Read(eng::JsonReader& r) override;
};

// Scales to `scale` over `time`, first jumping to `startScale` unless that is zero.
class ScaleAnimation : public ProgramAnimation {
 public:
  eng::Vector3 startScale;
  eng::Vector3 scale{1, 1, 1};
  float time = 0.2f;
  eng::GameObject* transform = nullptr;

  void Play(eng::GameObject* target) override;
  const char* Kind() const override { return "ScaleAnimation"; }
  void Read(eng::JsonReader& r) override;
};

// Punches the scale by `scale` (vibrato 5, elasticity 0.3). `scaleBase` is the
// rest scale its executor returns to.
class WobbleAnimation : public ProgramAnimation {
 public:
  eng::Vector3 scaleBase{1, 1, 1};
  eng::Vector3 scale{0.12f, -0.08f, 0};
  float duration = 0.4f;
  eng::GameObject* transform = nullptr;

  void Play(eng::GameObject* target) override;
  const char* Kind() const override { return "WobbleAnimation"; }
  void Read(eng::JsonReader& r) override;
};

// Scales to `scale` over `duration`; with `loop` back and forth without end
// (such a play never completes), else once.
class YoyoScaleAnimation : public ProgramAnimation {
 public:
  eng::Vector3 scale{1.1f, 1.1f, 1};
  float duration = 0.5f;
  bool loop = true;
  eng::GameObject* transform = nullptr;

  void Play(eng::GameObject* target) override;
  const char* Kind() const override { return "YoyoScaleAnimation"; }
  void Read(eng::JsonReader& r) override;
};

// Reading helpers shared with the executors and effects: a vector of 2 or 3
// numbers, a colour of 3 or 4 numbers, a time that must not be negative.
namespace anim_json {
eng::Vector3 Vector(eng::JsonReader& r, const char* key, eng::Vector3 def);
eng::Color Colour(eng::JsonReader& r, const char* key, eng::Color def);
float Time(eng::JsonReader& r, const char* key, float def);
}  // namespace anim_json

}  // namespace qm
