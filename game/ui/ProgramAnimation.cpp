/*
 * Plays small tween animations on game objects and builds them from JSON data. Load fetches a
 * resource, FromJson creates the class named by its kind, and that class's Read replaces the
 * default settings; a failure on the way gives null and an error that says where. Every Play that
 * accepts its target goes through BeginPlay, which first stops the sequence this instance was
 * running, so one instance animates one object at a time. The sequence handle is the shared state
 * that Stop kills and the next Play replaces.
 */
#include "game/ui/ProgramAnimation.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

namespace qm {

using eng::EaseType;
using eng::GameObject;
using eng::Vector3;

ProgramAnimation::~ProgramAnimation() = default;

void ProgramAnimation::Stop() {
  if (sequence.IsActive()) sequence.Kill();
  sequence = {};
}

eng::TweenManager& ProgramAnimation::Tweens(GameObject& target) { return target.scene().engine().tweens(); }

// Starts an empty sequence for a Play to fill. It is filed under the object unless another tween
// target is given. Pass withCompletion as false when the caller handles OnComplete itself.
eng::Sequence ProgramAnimation::BeginPlay(GameObject& target, const void* tweenTarget, bool withCompletion) {
  Stop();
  auto& tm = Tweens(target);
  sequence = tm.NewSequence().SetTarget(tweenTarget ? tweenTarget : &target);
  // done is a copy, so moving it into the sequence leaves OnComplete in place for the next Play.
  if (withCompletion)
    if (auto done = OnComplete) sequence.OnComplete(std::move(done));
  return sequence;
}

// --- Object accessors --------------------------------------------------------

namespace {

// These getters and setters keep a raw pointer, so the object has to outlive the sequence or the
// sequence has to be stopped first.
auto LocalScaleGet(GameObject* o) {
  return [o] { return o->transform.localScale; };
}
auto LocalScaleSet(GameObject* o) {
  return [o](Vector3 v) { o->transform.localScale = v; };
}
auto LocalPositionGet(GameObject* o) {
  return [o] { return o->transform.localPosition; };
}
auto LocalPositionSet(GameObject* o) {
  return [o](Vector3 v) { o->transform.localPosition = v; };
}

// The colour of whatever a colour animation can act on.
struct ColourSlot {
  eng::Color* colour = nullptr;
  const void* owner = nullptr;
};
// A UI graphic wins over a sprite renderer when an object has both. With neither, the slot is
// empty and the blink does not play.
ColourSlot ColourOf(GameObject& o) {
  if (auto* g = o.GetComponent<eng::Graphic>()) return {&g->color, g};
  if (auto* s = o.GetComponent<eng::SpriteRenderer>()) return {&s->color, s};
  return {};
}

}  // namespace

// --- Kinds -----------------------------------------------------------------------

void ColorBlinkAnimation::Play(GameObject* target) {
  if (!target) return;
  ColourSlot slot = ColourOf(*target);
  if (!slot.colour) return;
  // The colour at the moment of playing is the one each blink returns to.
  startColor = *slot.colour;
  image = slot.owner;
  auto& tm = Tweens(*target);
  eng::Color* c = slot.colour;
  auto set = [c](eng::Color v) { *c = v; };
  auto seq = BeginPlay(*target, slot.owner);
  seq.Append(tm.FromTo(set, startColor, endColor, duration));
  seq.Append(tm.FromTo(set, endColor, startColor, duration));
  // One loop is the way out and the way back, so it lasts twice the duration. A count of 0 still
  // plays once, 3 plays three times, and a negative count never ends. Each loop finishes on
  // startColor, so Restart causes no jump.
  seq.SetLoops(loops < 0 ? -1 : (loops == 0 ? 1 : loops), eng::LoopType::Restart);
}

void FallAnimation::Play(GameObject* target) {
  if (!target) return;
  auto& tm = Tweens(*target);
  // A fall still running lands first, so the new drop starts from the landed
  // place and not from mid-air; every other tween on the object ends too.
  if (sequence.IsActive()) sequence.Complete();
  tm.Complete(target);
  transform = target;
  m_endValue = target->Position();
  const Vector3 end = m_endValue;
  Vector3 lifted = end;
  lifted.y += height;
  target->SetPosition(lifted);
  // Held back from BeginPlay because the object must be put exactly on its end position before the
  // callback hears of the landing.
  auto done = OnComplete;
  auto seq = BeginPlay(*target, nullptr, false);
  // Only y is tweened, so x and z can still be changed by others during the fall; the final step
  // then sets all three.
  seq.Append(tm.To([target] { return target->Position().y; },
                   [target](float y) {
                     Vector3 p = target->Position();
                     p.y = y;
                     target->SetPosition(p);
                   },
                   end.y, FALL_TIME)
                 .SetEase(EaseType::OutBounce));
  seq.OnComplete([target, end, done] {
    target->SetPosition(end);
    if (done) done();
  });
}

void JumpAnimation::Play(GameObject* targetObject) {
  if (!targetObject) return;
  transform = targetObject;
  auto& tm = Tweens(*targetObject);
  auto seq = BeginPlay(*targetObject);
  // target is the member vector here, not the object, which is why the parameter is called
  // targetObject.
  seq.Append(tm.Punch(LocalPositionGet(targetObject), LocalPositionSet(targetObject), target, duration, 5, 0.3f));
}

// Pops the object out of nothing: it grows while moving to highestPosition and then back to where
// it stood. The caller must make sure there is a CanvasGroup before asking for fadeGroup, as the
// group is used unchecked.
void JumpOutAnimation::PlayJumpOut(GameObject& target, float endScale, bool fadeGroup) {
  auto& tm = Tweens(target);
  GameObject* o = &target;
  transform = o;
  startPosition = o->transform.localPosition;
  // Zero scale keeps the object out of sight during the delay.
  o->transform.localScale = {0, 0, 0};
  auto seq = BeginPlay(target);
  if (fadeGroup) {
    auto* group = o->GetComponent<eng::CanvasGroup>();
    // The fade starts at 0 and ignores the delay, and it climbs from whatever alpha the group has
    // now.
    seq.Insert(0, tm.To([group] { return group->alpha; }, [group](float a) { group->alpha = a; }, 1.0f, ascendTime));
  }
  // Insert takes times from the start of the sequence. With a delay of 0.2, an ascent of 0.3 and a
  // descent of 0.5, the object rises from 0.2 to 0.5 s, sinks from 0.5 to 1.0 s, and grows over
  // the whole 0.2 to 1.0 s.
  seq.Insert(delay, tm.To(LocalScaleGet(o), LocalScaleSet(o), Vector3{endScale, endScale, endScale},
                          ascendTime + descendTime)
                        .SetEase(EaseType::OutSine));
  // highestPosition is a local position to reach, not an offset from the start.
  seq.Insert(delay, tm.To(LocalPositionGet(o), LocalPositionSet(o), highestPosition, ascendTime)
                        .SetEase(EaseType::OutSine));
  seq.Insert(delay + ascendTime,
             tm.To(LocalPositionGet(o), LocalPositionSet(o), startPosition, descendTime).SetEase(EaseType::InOutSine));
}

void JumpOutAnimation::Play(GameObject* target) {
  if (!target) return;
  PlayJumpOut(*target, 1.5f, false);
}

void JumpOutScaleAnimation::Play(GameObject* target) {
  // Checked here because the shared code fades the group without testing for it.
  if (!target || !target->GetComponent<eng::CanvasGroup>()) return;
  PlayJumpOut(*target, endScale, true);
}

void RectTransformVerticalAnimation::Play(GameObject* target) {
  auto* rt = target ? target->GetComponent<eng::RectTransform>() : nullptr;
  if (!rt) return;
  rectTransform = rt;
  auto& tm = Tweens(*target);
  auto seq = BeginPlay(*target);
  // targetPosition is the anchored y to end on, wherever the rect starts; x is left alone.
  seq.Append(tm.To([rt] { return rt->anchoredPosition.y; }, [rt](float y) { rt->anchoredPosition.SetY(y); },
                   targetPosition, duration)
                 .SetEase(EaseType::InOutCirc));
}

void RectTransformVerticalHide::Play(GameObject* target) {
  auto* rt = target ? target->GetComponent<eng::RectTransform>() : nullptr;
  if (!rt) return;
  rectTransform = rt;
  // The rect's own height, without the object's scale.
  float sy = target->transform.localScale.y;
  float h = rt->CanvasRect().h;
  // A canvas height of 100 at scale 0.5 gives 200. The absolute value keeps a flipped object's
  // height positive, and a scale of 0 skips the division.
  if (sy != 0) h /= std::abs(sy);
  // The end is an absolute anchored y, so a height of 200 moves the rect to 200, or to -200 when
  // reversed.
  float end = reverse ? -h : h;
  auto& tm = Tweens(*target);
  auto seq = BeginPlay(*target);
  seq.Append(
      tm.To([rt] { return rt->anchoredPosition.y; }, [rt](float y) { rt->anchoredPosition.SetY(y); }, end, duration));
}

void ScaleAnimation::Play(GameObject* target) {
  if (!target) return;
  transform = target;
  // A zero startScale means there is no set start, and the object scales from its present size.
  if (startScale.Length() > 0) target->transform.localScale = startScale;
  auto& tm = Tweens(*target);
  auto seq = BeginPlay(*target);
  seq.Append(tm.To(LocalScaleGet(target), LocalScaleSet(target), scale, time));
}

void WobbleAnimation::Play(GameObject* target) {
  if (!target) return;
  transform = target;
  auto& tm = Tweens(*target);
  auto seq = BeginPlay(*target);
  seq.Append(tm.Punch(LocalScaleGet(target), LocalScaleSet(target), scale, duration, 5, 0.3f));
}

void YoyoScaleAnimation::Play(GameObject* target) {
  if (!target) return;
  transform = target;
  auto& tm = Tweens(*target);
  // OnComplete is not attached for this kind, whether it loops or not.
  auto seq = BeginPlay(*target, nullptr, false);
  seq.Append(tm.To(LocalScaleGet(target), LocalScaleSet(target), scale, duration));
  // Swings between the scale at the start and the target scale until the sequence is stopped.
  if (loop) seq.SetLoops(-1, eng::LoopType::Yoyo);
}

// --- Reading ---------------------------------------------------------------------

namespace anim_json {

// A missing or null key quietly gives the default. A wrong shape also gives the default but
// records a failure, which makes FromJson reject the animation. Two numbers leave z at 0, so [2,
// 3] reads as (2, 3, 0).
Vector3 Vector(eng::JsonReader& r, const char* key, Vector3 def) {
  if (!r.Has(key) || r.json().at(key).is_null()) return def;
  const auto& v = r.json().at(key);
  if (!v.is_array() || v.size() < 2 || v.size() > 3) {
    r.Fail(key, "expected a vector of 2 or 3 numbers");
    return def;
  }
  float out[3] = {0, 0, 0};
  for (size_t i = 0; i < v.size(); ++i) {
    if (!v[i].is_number()) {
      // The path names the bad element, such as scale/1 for the second number.
      r.Fail(std::string(key) + "/" + std::to_string(i), "expected a number");
      return def;
    }
    out[i] = v[i].get<float>();
  }
  return {out[0], out[1], out[2]};
}

eng::Color Colour(eng::JsonReader& r, const char* key, eng::Color def) {
  if (!r.Has(key) || r.json().at(key).is_null()) return def;
  const auto& v = r.json().at(key);
  if (!v.is_array() || v.size() < 3 || v.size() > 4) {
    r.Fail(key, "expected a colour of 3 or 4 numbers");
    return def;
  }
  // Alpha starts at 1, so a colour of three numbers is opaque.
  float out[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < v.size(); ++i) {
    if (!v[i].is_number()) {
      r.Fail(std::string(key) + "/" + std::to_string(i), "expected a number");
      return def;
    }
    out[i] = v[i].get<float>();
  }
  return {out[0], out[1], out[2], out[3]};
}

float Time(eng::JsonReader& r, const char* key, float def) {
  float t = r.Float(key, def);
  // Zero is allowed; the finite test is needed because NaN would pass the comparison with 0.
  if (!std::isfinite(t) || t < 0) {
    r.Fail(key, "expected a time of 0 seconds or more");
    return def;
  }
  return t;
}

}  // namespace anim_json

using namespace anim_json;

void ColorBlinkAnimation::Read(eng::JsonReader& r) {
  endColor = Colour(r, "endColor", endColor);
  duration = Time(r, "duration", duration);
  // Read as 64 bits and range-checked before narrowing, so a huge count is reported instead of
  // wrapping round.
  int64_t l = r.Int("loops", loops);
  if (l > 100000 || l < -1) r.Fail("loops", "expected -1 (endless) or a count of loops");
  else loops = static_cast<int32_t>(l);
}

void FallAnimation::Read(eng::JsonReader& r) { height = r.Float("height", height); }

void JumpAnimation::Read(eng::JsonReader& r) {
  target = Vector(r, "target", target);
  duration = Time(r, "duration", duration);
}

void JumpOutAnimation::Read(eng::JsonReader& r) {
  delay = Time(r, "delay", delay);
  ascendTime = Time(r, "ascendTime", ascendTime);
  descendTime = Time(r, "descendTime", descendTime);
  highestPosition = Vector(r, "highestPosition", highestPosition);
}

void JumpOutScaleAnimation::Read(eng::JsonReader& r) {
  // The base class reads the timings and the position both kinds share.
  JumpOutAnimation::Read(r);
  endScale = r.Float("endScale", endScale);
}

void RectTransformVerticalAnimation::Read(eng::JsonReader& r) {
  targetPosition = r.Float("targetPosition", targetPosition);
  duration = Time(r, "duration", duration);
}

void RectTransformVerticalHide::Read(eng::JsonReader& r) {
  reverse = r.Bool("reverse", reverse);
  duration = Time(r, "duration", duration);
}

void ScaleAnimation::Read(eng::JsonReader& r) {
  startScale = Vector(r, "startScale", startScale);
  scale = Vector(r, "scale", scale);
  time = Time(r, "time", time);
}

void WobbleAnimation::Read(eng::JsonReader& r) {
  scaleBase = Vector(r, "scaleBase", scaleBase);
  scale = Vector(r, "scale", scale);
  duration = Time(r, "duration", duration);
}

void YoyoScaleAnimation::Read(eng::JsonReader& r) {
  scale = Vector(r, "scale", scale);
  duration = Time(r, "duration", duration);
  loop = r.Bool("loop", loop);
}

// The kind must match a class name exactly, including case. A new kind has to be added here before
// data can name it.
std::unique_ptr<ProgramAnimation> ProgramAnimation::Create(std::string_view kind) {
  if (kind == "ColorBlinkAnimation") return std::make_unique<ColorBlinkAnimation>();
  if (kind == "FallAnimation") return std::make_unique<FallAnimation>();
  if (kind == "JumpAnimation") return std::make_unique<JumpAnimation>();
  if (kind == "JumpOutAnimation") return std::make_unique<JumpOutAnimation>();
  if (kind == "JumpOutScaleAnimation") return std::make_unique<JumpOutScaleAnimation>();
  if (kind == "RectTransformVerticalAnimation") return std::make_unique<RectTransformVerticalAnimation>();
  if (kind == "RectTransformVerticalHide") return std::make_unique<RectTransformVerticalHide>();
  if (kind == "ScaleAnimation") return std::make_unique<ScaleAnimation>();
  if (kind == "WobbleAnimation") return std::make_unique<WobbleAnimation>();
  if (kind == "YoyoScaleAnimation") return std::make_unique<YoyoScaleAnimation>();
  return nullptr;
}

std::unique_ptr<ProgramAnimation> ProgramAnimation::FromJson(const nlohmann::json& j, const std::string& file,
                                                             eng::DataError* error) {
  // Fills in the error only if the caller asked for one, and returns the null that every early
  // exit needs.
  auto fail = [&](std::string path, std::string message) -> std::unique_ptr<ProgramAnimation> {
    if (error) *error = {file, std::move(path), std::move(message)};
    return nullptr;
  };
  if (!j.is_object()) return fail("", "expected an object");
  eng::JsonReader r(j, file);
  if (!j.contains("kind")) return fail("/kind", "missing: the kind of animation");
  std::string kind = r.String("kind");
  if (!r.ok()) return fail(r.error()->jsonPath, r.error()->message);
  auto anim = Create(kind);
  if (!anim) return fail("/kind", "unknown kind of animation \"" + kind + "\"");
  // The new object already holds its defaults, so keys left out of the JSON keep them.
  anim->Read(r);
  // Read goes through all its fields before this test. One bad field is enough to drop the
  // animation, even though the others were read.
  if (!r.ok()) {
    if (error) *error = *r.error();
    return nullptr;
  }
  return anim;
}

// Null means the resource could not be loaded or parsed into an animation. The reason is logged
// here, so the caller only has to cope without one.
std::unique_ptr<ProgramAnimation> ProgramAnimation::Load(const eng::DataAssets& data,
                                                         const std::string& resourcePath) {
  eng::DataError err;
  auto j = data.Load(resourcePath, &err);
  if (!j) {
    eng::Log::Error("ANIMATION: " + err.ToString() + "; the animation is skipped");
    return nullptr;
  }
  // The file's path goes along so that a data error can name the file as well as the key.
  auto anim = FromJson(*j, data.FileOf(resourcePath).string(), &err);
  if (!anim) {
    eng::Log::Error("ANIMATION: " + err.ToString() + "; the animation is skipped");
    return nullptr;
  }
  anim->name = resourcePath;
  return anim;
}

// Only logs, in the same form as the loading errors, for an animation that loaded well but is of a
// kind the caller cannot use.
void ProgramAnimation::ReportWrongKind(const eng::DataAssets& data, const std::string& resourcePath,
                                       const char* kind) {
  eng::Log::Error("ANIMATION: " + data.FileOf(resourcePath).string() + ": /kind: a " + kind +
                  " is not the kind of animation wanted here; the animation is skipped");
}

}  // namespace qm
