#include "game/core/Scenes.h"

#include "engine/core/Engine.h"
#include "game/core/ElementDataManager.h"
#include "game/core/GameConfigLoader.h"
#include "game/core/GlobalDataManager.h"
#include "game/core/SkinController.h"
#include "game/core/StartScene.h"
#include "game/economy/BoostManager.h"

namespace qm {

void BuildStartScene(eng::Scene& scene) {
  auto& loaderObject = scene.CreateObject("GameConfigLoader");
  auto& loader = loaderObject.AddComponent<GameConfigLoader>();
  auto& start = scene.CreateObject("StartScene").AddComponent<StartScene>();
  start.gameConfigLoader = &loader;
}

void BuildMainScene(eng::Scene& scene) {
  auto& registryObject = scene.CreateObject("GlobalDataManager");
  auto& canvas = scene.CreateObject("StandartCanvas");
  auto& registry = registryObject.AddComponent<GlobalDataManager>();
  registry.standartCanvas = &canvas;
  scene.CreateObject("ElementDataManager").AddComponent<ElementDataManager>();
  scene.CreateObject("BoostManager").AddComponent<BoostManager>();
  scene.CreateObject("SkinController").AddComponent<SkinController>();
}

void RegisterGameScenes(eng::SceneManager& scenes) {
  scenes.Register(StartScene::SCENE_NAME, BuildStartScene);
  scenes.Register(StartScene::MAIN_SCENE_NAME, BuildMainScene);
  scenes.SetBuildOrder({StartScene::SCENE_NAME, StartScene::MAIN_SCENE_NAME});
}

}  // namespace qm
