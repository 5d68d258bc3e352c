/*
 * Loads the real main scene and checks that the registry hands out one connected set of objects:
 * the field uses the registry's own bus and config, and the catalogue holds the two lines in a
 * fixed order. It then creates an element without passing services and checks that it finds the
 * same objects.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/prefs/MemoryPreferenceStore.h"
#include "game/core/ElementDataManager.h"
#include "game/core/GlobalDataManager.h"
#include "game/core/Scenes.h"
#include "game/core/SkinController.h"
#include "game/core/StartScene.h"
#include "game/field/Element.h"
#include "game/field/FieldData.h"

namespace qm {
namespace {

TEST(FieldRegistry, MainSceneHasTheFieldTheCatalogueOfTheStandardLookAndTheBoosters) {
  eng::MemoryPreferenceStore prefs;
  eng::ManualWallClock clock;
  eng::Engine engine;
  engine.prefs = &prefs;
  engine.wallClock = &clock;
  // The scene must be registered before it can be loaded by name.
  RegisterGameScenes(engine.scenes);
  ASSERT_TRUE(engine.scenes.LoadSceneNow(StartScene::MAIN_SCENE_NAME));
  auto* registry = GlobalDataManager::Of(engine);
  ASSERT_NE(registry, nullptr);
  ASSERT_NE(registry->FieldData(), nullptr);
  EXPECT_EQ(registry->FieldData()->eventManager, registry->EventManager());
  EXPECT_EQ(registry->FieldData()->config, registry->Config());
  ASSERT_NE(registry->SkinController(), nullptr);
  EXPECT_EQ(registry->SkinController()->skin, SkinController::SKINS::MERGE_EVOLUTION);
  ASSERT_NE(registry->BoosterManager(), nullptr);
  auto* catalogue = registry->ElementDataManager();
  ASSERT_NE(catalogue, nullptr);
  // Must hold before the two entries are indexed below.
  ASSERT_EQ(catalogue->data.size(), 2u);
  EXPECT_EQ(catalogue->data[0].type, ElementType::Inanimate);
  EXPECT_EQ(catalogue->data[1].type, ElementType::Life);
  EXPECT_GT(catalogue->GetElementsCount(ElementType::Life), 10);

  // An element made in this scene takes its services from the registry, and the
  // final pair is the top of both lines.
  Element& e = Element::CreateObject(*engine.scenes.Current());
  e.gameObject().SetActive(true);
  EXPECT_EQ(e.services().fieldData, registry->FieldData());
  EXPECT_EQ(e.services().elementDataManager, catalogue);
  // Indices start at 0, so a line of 20 elements would have its top at 19. The element's second
  // final key must be the key at the top of the Life line.
  const int32_t top = catalogue->GetElementsCount(ElementType::Life) - 1;
  EXPECT_EQ(e.finalElement2, catalogue->GetElementData(ElementId(ElementType::Life, top))->key);
  engine.scenes.UnloadCurrent();
}

}  // namespace
}  // namespace qm
