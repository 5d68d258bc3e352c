#include "game/shops/CrystalShop.h"

#include <algorithm>

#include "game/core/ElementDataManager.h"

namespace qm {

CrystalShop::CrystalShop(FieldData* fieldData_, FieldDrawer* fieldDrawer_, FXManager* fxManager_,
                         ResourceManager* resourceManager_, EventManager* eventManager_,
                         ElementDataManager* elementDataManager_, ExperienceManager* experienceManager_,
                         VibrationManager* vibrationManager_, CheatManager* cheatManager_,
                         SkinController* skinController_, AnalyticsManager* analyticsManager_,
                         GameManager* gameManager_)
    : fieldData(fieldData_),
      fieldDrawer(fieldDrawer_),
      fxManager(fxManager_),
      resourceManager(resourceManager_),
      eventManager(eventManager_),
      elementDataManager(elementDataManager_),
      experienceManager(experienceManager_),
      vibrationManager(vibrationManager_),
      cheatManager(cheatManager_),
      skinController(skinController_),
      analyticsManager(analyticsManager_),
      gameManager(gameManager_) {}

void CrystalShop::Init() {
  elementsPurchaseRegistry.assign(ELEMENT_TYPE_COUNT, {});
  for (int32_t kind = 0; kind < ELEMENT_TYPE_COUNT; ++kind) {
    int32_t count = elementDataManager ? elementDataManager->GetElementsCount(static_cast<ElementType>(kind)) : 0;
    elementsPurchaseRegistry[kind].assign(static_cast<size_t>(std::max<int32_t>(count, 0)), 0);
  }
  elementCommodities.clear();
  noCrystalsState = NO_CRYSTALS_STATE::NONE;
}

int32_t* CrystalShop::Entry(const ElementId& elementId) {
  auto kind = static_cast<size_t>(elementId.type);
  if (kind >= elementsPurchaseRegistry.size() || elementId.index < 0) return nullptr;
  auto& row = elementsPurchaseRegistry[kind];
  if (static_cast<size_t>(elementId.index) >= row.size()) return nullptr;
  return &row[static_cast<size_t>(elementId.index)];
}

int32_t CrystalShop::GetElementPurchaseCount(const ElementId& elementId) const {
  int32_t* e = const_cast<CrystalShop*>(this)->Entry(elementId);
  return e ? *e : 0;
}

bool CrystalShop::IncrementPurchases(const ElementId& elementId) {
  int32_t* e = Entry(elementId);
  if (!e) return false;
  if (*e < INT32_MAX) ++*e;
  return true;
}

void CrystalShop::RegisterElementCommodity(CrystalShopCommodityElement* elementCommodity) {
  if (!elementCommodity) return;
  if (std::find(elementCommodities.begin(), elementCommodities.end(), elementCommodity) == elementCommodities.end())
    elementCommodities.push_back(elementCommodity);
}

}  // namespace qm
