#include "game/core/Scenes.h"

#include "engine/core/Engine.h"
#include "game/core/ElementDataManager.h"
#include "game/core/GameConfigLoader.h"
#include "game/core/GlobalDataManager.h"
#include "game/core/SkinController.h"
#include "game/core/StartScene.h"
#include "game/field/GameManager.h"
#include "game/field/Pool.h"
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
  // The game controller and the pool its element objects come from.
  auto& gameManagerObject = scene.CreateObject("GameManager");
  auto& gameManager = gameManagerObject.AddComponent<GameManager>();
  gameManager.elementsPool = &gameManagerObject.CreateChild("ElementsPool").AddComponent<Pool>();
}

void RegisterGameScenes(eng::SceneManager& scenes) {
  scenes.Register(StartScene::SCENE_NAME, BuildStartScene);
  scenes.Register(StartScene::MAIN_SCENE_NAME, BuildMainScene);
  scenes.SetBuildOrder({StartScene::SCENE_NAME, StartScene::MAIN_SCENE_NAME});
}

}  // namespace qm
