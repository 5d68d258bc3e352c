/*
 * Switches between scenes built by registered functions. LoadScene only stores a name;
 * ApplyPending later hands it to LoadSceneNow, which tears down the current scene, runs the
 * builder on a fresh one and then begins it. The persistent scene exists from construction and is
 * shut down after the current one, so objects moved into it outlast a scene change.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"

namespace eng {

SceneManager::SceneManager(Engine* engine)
    : engine_(engine), persistent_(std::make_unique<Scene>("DontDestroyOnLoad", engine)) {}

SceneManager::~SceneManager() {
  UnloadCurrent();
  persistent_->Shutdown();
  persistent_.reset();
}

bool SceneManager::LoadScene(const std::string& name) {
  if (!Has(name)) {
    Log::Error("SCENES: no scene named \"" + name + "\"");
    return false;
  }
  // A later request before ApplyPending overwrites this one, so the last name wins.
  pending_ = name;
  return true;
}

bool SceneManager::LoadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= int(buildOrder_.size())) {
    Log::Error("SCENES: no scene with build index " + std::to_string(buildIndex));
    return false;
  }
  return LoadScene(buildOrder_[buildIndex]);
}

void SceneManager::UnloadCurrent() {
  if (!current_) return;
  // The engine is told first, while the scene's objects still exist.
  engine_->OnSceneUnloading(*current_);
  current_->Shutdown();
  current_.reset();
}

bool SceneManager::LoadSceneNow(const std::string& name) {
  auto it = builders_.find(name);
  if (it == builders_.end()) {
    Log::Error("SCENES: no scene named \"" + name + "\"");
    return false;
  }
  // The name has been found by now, so an unknown one leaves the current scene standing.
  UnloadCurrent();
  current_ = std::make_unique<Scene>(name, engine_);
  it->second(*current_);
  if (Log::TraceEnabled()) {
    size_t objects = 0;
    for (auto& root : current_->roots()) root->Visit([&objects](GameObject&) { ++objects; });
    Log::Trace("SCENES: " + name + " built, " + std::to_string(objects) + " objects");
  }
  if (!persistent_->running()) persistent_->Begin();
  current_->Begin();
  Log::Trace("SCENES: " + name + " woken and started");
  return true;
}

void SceneManager::ApplyPending() {
  if (!pending_) return;
  // Copied and cleared before loading, so a LoadScene call made while the new scene is built or
  // begun stays pending for the next ApplyPending.
  std::string name = *pending_;
  pending_.reset();
  LoadSceneNow(name);
}

void SceneManager::DontDestroyOnLoad(GameObject& root) {
  // A child object is left where it is, without an error.
  if (!current_ || root.parent()) return;
  current_->MoveRootTo(root, *persistent_);
}

}  // namespace eng
