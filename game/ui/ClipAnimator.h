#pragma once
// Named animation clips on an object, for the places that fire an animator
// trigger ("appear", "Green", "Merge") or play a character animation on a track
// ("idle", looping). A clip is a set of ProgramAnimation assets played together
// on the clip's target (the animator's own object unless set), optionally
// showing a picture first; it ends when all of its assets have completed, and
// every end is announced to the `onClipComplete` listeners with the clip's name.
//
// Triggers and tracks share the clips: SetTrigger plays a clip once,
// SetAnimation(track, name, loop) plays it on a track (again and again with
// loop) until ClearTrack. A name without a clip is ignored (traced), as an
// animator ignores an unknown trigger.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace qm {

class ProgramAnimation;

class ClipAnimator : public eng::Component {
 public:
  struct Clip {
    std::vector<std::shared_ptr<ProgramAnimation>> animations;
    eng::GameObject* target = nullptr;  // nullptr: the animator's object
    // A picture shown on the target's SpriteRenderer or Image when the clip starts (empty: unchanged).
    std::string sprite;
  };

  std::map<std::string, Clip> clips;
  // Called with the clip's name whenever a clip ends.
  std::vector<std::function<void(const std::string&)>> onClipComplete;

  void AddClip(const std::string& name, Clip clip) { clips[name] = std::move(clip); }
  // An animator on `object` (the one it has, or a new one) whose trigger `name`
  // plays the animation asset at `animationPath` (a clip without it when the
  // asset is missing).
  static ClipAnimator& AddTriggerClip(eng::GameObject& object, const std::string& name,
                                      const std::string& animationPath);
  bool HasClip(const std::string& name) const { return clips.count(name) != 0; }

  // Plays the clip once; a trigger fired again restarts it.
  void SetTrigger(const std::string& name);
  // Plays the clip on `track`, repeating it with `loop`; replaces what the track played.
  void SetAnimation(int track, const std::string& name, bool loop);
  // Stops the track (its clip stops where it is, without an end notice).
  void ClearTrack(int track);
  // The clip the track plays ("" when none).
  std::string TrackAnimation(int track) const;

  // Clip ends announced so far, for inspection.
  int completedClips() const { return completed_; }
  const std::string& lastTrigger() const { return lastTrigger_; }

  void OnDestroy() override;

 private:
  struct Playing {
    std::string name;
    bool loop = false;
    int pending = 0;
    uint64_t play = 0;  // which play the pending completions belong to
  };
  void Start(int track, const std::string& name, bool loop);
  void StopClip(const std::string& name);

  std::map<int, Playing> tracks_;  // trigger plays use track -1 - n (one per clip name)
  std::map<std::string, int> triggerTrack_;
  uint64_t nextPlay_ = 1;
  int completed_ = 0;
  std::string lastTrigger_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qm
