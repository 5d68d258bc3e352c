#pragma once
// Scenes by name. Loading a scene by name replaces the current one at the end of
// the frame; objects marked to survive scene changes live in a persistent scene
// that every lookup searches too.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Scene.h"

namespace eng {

class SceneManager {
 public:
  using Builder = std::function<void(Scene&)>;

  explicit SceneManager(Engine* engine);
  ~SceneManager();

  void Register(const std::string& name, Builder builder) { builders_[name] = std::move(builder); }
  bool Has(const std::string& name) const { return builders_.count(name) != 0; }
  // The index a scene was registered with (0 for the first), as build settings count.
  void SetBuildOrder(std::vector<std::string> names) { buildOrder_ = std::move(names); }
  bool LoadScene(int buildIndex);

  // Asks for `name` to replace the current scene at the end of this frame.
  bool LoadScene(const std::string& name);
  // Replaces the current scene now (start-up, tests).
  bool LoadSceneNow(const std::string& name);
  // Applies a pending load; called by the engine at the end of a frame.
  void ApplyPending();
  bool HasPending() const { return pending_.has_value(); }

  Scene* Current() const { return current_.get(); }
  Scene& Persistent() { return *persistent_; }
  // Keeps `root` (a root object of the current scene) across scene changes.
  void DontDestroyOnLoad(GameObject& root);

  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    if (current_)
      if (T* t = current_->FindObjectOfType<T>(includeInactive)) return t;
    return persistent_->FindObjectOfType<T>(includeInactive);
  }

  // Destroys the current scene (e.g. at quit).
  void UnloadCurrent();

 private:
  Engine* engine_;
  std::map<std::string, Builder> builders_;
  std::vector<std::string> buildOrder_;
  std::unique_ptr<Scene> current_;
  std::unique_ptr<Scene> persistent_;
  std::optional<std::string> pending_;
};

}  // namespace eng
