#pragma once
// The element shop's logic: it sells elements for the crystals of the other kind,
// a temporary multiplier and a bonus chest, and prices and buys the field's new
// tiles. This part holds the per-element purchase registry (how often each element
// was bought, which makes it dearer) that the save store writes as
// "element_purchases"; the selling rules join it with the shop screen.
#include <cstdint>
#include <vector>

#include "game/core/ElementTypes.h"

namespace qm {

class FieldData;
class FieldDrawer;
class FXManager;
class ResourceManager;
class EventManager;
class ElementDataManager;
class ExperienceManager;
class VibrationManager;
class CheatManager;
class SkinController;
class AnalyticsManager;
class GameManager;
class CrystalShopCommodityElement;
class CrystalShopCommodityBonusChest;
class CrystalShopCommodityMultiplierBoost;

class CrystalShop {
 public:
  enum class NO_CRYSTALS_STATE : int32_t { NONE = 0, FLASH = 1, BUBBLE = 2 };

  CrystalShop(FieldData* fieldData, FieldDrawer* fieldDrawer, FXManager* fxManager, ResourceManager* resourceManager,
              EventManager* eventManager, ElementDataManager* elementDataManager,
              ExperienceManager* experienceManager, VibrationManager* vibrationManager, CheatManager* cheatManager,
              SkinController* skinController, AnalyticsManager* analyticsManager, GameManager* gameManager);

  // Builds the purchase registry: one row per element kind (outer index = the kind's
  // number), as long as that kind's line in the catalogue, all zeros; forgets the
  // registered element rows; no feedback state.
  void Init();

  // Purchases so far of an element (0 outside the registry).
  int32_t GetElementPurchaseCount(const ElementId& elementId) const;
  // One more purchase of an element; false (nothing changes) outside the registry.
  bool IncrementPurchases(const ElementId& elementId);

  // Registers an element row of the shop screen once.
  void RegisterElementCommodity(CrystalShopCommodityElement* elementCommodity);

  std::vector<std::vector<int32_t>> elementsPurchaseRegistry;
  std::vector<CrystalShopCommodityElement*> elementCommodities;
  CrystalShopCommodityBonusChest* commodityBonusChest = nullptr;
  CrystalShopCommodityMultiplierBoost* commodityMultiplierBoost = nullptr;
  NO_CRYSTALS_STATE noCrystalsState = NO_CRYSTALS_STATE::NONE;

  FieldData* fieldData = nullptr;
  FieldDrawer* fieldDrawer = nullptr;
  FXManager* fxManager = nullptr;
  ResourceManager* resourceManager = nullptr;
  EventManager* eventManager = nullptr;
  ElementDataManager* elementDataManager = nullptr;
  ExperienceManager* experienceManager = nullptr;
  VibrationManager* vibrationManager = nullptr;
  CheatManager* cheatManager = nullptr;
  SkinController* skinController = nullptr;
  AnalyticsManager* analyticsManager = nullptr;
  GameManager* gameManager = nullptr;

 private:
  int32_t* Entry(const ElementId& elementId);
};

}  // namespace qm
