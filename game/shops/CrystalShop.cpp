/*
 * Prices and sells elements and field tiles for crystals, and keeps the purchase counts that make
 * each element dearer. BuyElement checks price and free space, queues the element, and only then
 * pays, raises the count, adds experience and raises events. The paid tile purchases work the
 * other way round: the price is taken first, then a cell is activated or added. Init must size the
 * registry before counts are read or raised, because Entry treats anything outside it as unknown.
 * Screen rows are kept as raw pointers and answer the questions about what can be bought or
 * watched for.
 */
#include "game/shops/CrystalShop.h"

#include <algorithm>
#include <cmath>

#include "engine/log/Log.h"
#include "game/core/ElementDataManager.h"
#include "game/core/EventManager.h"
#include "game/core/SkinController.h"
#include "game/economy/ExperienceManager.h"
#include "game/economy/ResourceManager.h"
#include "game/field/Cell.h"
#include "game/field/FieldData.h"
#include "game/field/FieldDrawer.h"
#include "game/field/GameManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/VibrationManager.h"
#include "game/shops/CrystalShopCommodityElement.h"
#include "game/ui/FXManager.h"

namespace qm {

namespace {
constexpr const char* kTag = "CRYSTAL SHOP: ";
}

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
    // Without a catalogue every kind gets an empty row, so counts read 0 and increments are
    // refused. A negative count is clamped to 0, since the cast to size_t would turn it into a
    // huge length.
    int32_t count = elementDataManager ? elementDataManager->GetElementsCount(static_cast<ElementType>(kind)) : 0;
    elementsPurchaseRegistry[kind].assign(static_cast<size_t>(std::max<int32_t>(count, 0)), 0);
  }
  elementCommodities.clear();
  noCrystalsState = NO_CRYSTALS_STATE::NONE;
}

// --- Elements ---------------------------------------------------------------------

CrystalPrice CrystalShop::ElementPrice(const ElementId& elementId, int32_t purchases) {
  // A living element of index 3 bought twice before costs 100 × 2.8² × 1.15² = 1036.84 inanimate
  // crystals. A negative purchase count is treated as 0.
  const double i = elementId.index;
  const double n = std::max(purchases, 0);
  // The lower growth applies to the whole power, not just to the steps above 10. With no purchases
  // a living element goes from about 10578 at index 10 to about 20589 at index 11, so that one
  // step is less than double.
  const double growth = elementId.index <= 10 ? 2.8 : 2.7;
  const bool inanimate = elementId.type == ElementType::Inanimate;
  double value = (inanimate ? INANIMATE_BASE_PRICE : LIFE_BASE_PRICE) * std::pow(growth, i - 1) *
                 std::pow(inanimate ? INANIMATE_PURCHASE_GROWTH : LIFE_PURCHASE_GROWTH, n);
  // An overflowing power and a NaN both end as infinity, which leaves callers a single value to
  // refuse.
  if (!std::isfinite(value)) value = HUGE_VAL;
  return {value, OtherElementType(elementId.type)};
}

CrystalPrice CrystalShop::GetElementPrice(const ElementId& elementId) const {
  return ElementPrice(elementId, GetElementPurchaseCount(elementId));
}

bool CrystalShop::CanAfford(const CrystalPrice& price) const {
  return resourceManager && resourceManager->CanAfford(price);
}

bool CrystalShop::IsUnlockedForBuying(const ElementId& elementId) const {
  return elementDataManager && elementId.index >= 1 && elementDataManager->IsUnlocked(elementId);
}

bool CrystalShop::IsAdvertElement(const ElementId& elementId) const {
  // With 5 as the highest buyable index, element 5 is the advert one and 4 still sells for
  // crystals. Index 1 is excluded, so the first element of a kind is not moved to adverts.
  return elementDataManager && elementId.index > 1 &&
         elementId.index == elementDataManager->GetMaxAvailableForBuy(elementId.type);
}

bool CrystalShop::BuyElement(const ElementId& elementId) {
  // The price is fixed before the count goes up, so the player pays for this purchase and not for
  // the next one.
  const CrystalPrice price = GetElementPrice(elementId);
  if (!price.IsValid()) {
    eng::Log::Info(std::string(kTag) + "element " + std::to_string(elementId.index) + " is priced beyond numbers");
    return false;
  }
  const bool cheats = CheatsOn();
  if (!cheats && !CanAfford(price)) return false;
  // This comes after the affordability test, so outside cheat mode a player who cannot pay is not
  // told that the field is full.
  if (fieldData && !fieldData->HasFreeCell()) {
    if (eventManager) eventManager->TriggerEvent(GameEvent_NO_MORE_SPACE);
    return false;
  }
  // The queue may refuse, so it is asked before anything is paid or counted; a refusal then costs
  // nothing.
  if (!gameManager || !gameManager->AddElementToQueue(elementId)) return false;
  // The result is not checked: affordability was tested above, and in cheat mode the purchase goes
  // through whatever the balance.
  if (resourceManager) resourceManager->SubtractResourceValue(price);
  IncrementPurchases(elementId);
  if (experienceManager) experienceManager->AddExperience(experienceManager->ExperienceToOpenElement(elementId.index));
  if (eventManager) {
    if (!ShopTutorialComplete()) eventManager->TriggerEvent(GameEvent_ELEMENT_PURCHASED_TUTORIAL_SHOP);
    eventManager->TriggerEvent(GameEvent_ELEMENT_PURCHASED);
  }
  if (analyticsManager) analyticsManager->SendBuyElementEvent(elementId);
  return true;
}

// The one bounds check for the registry. A negative kind becomes a huge number in the cast and
// fails the size test. The pointer is good only until the registry is resized or rebuilt.
int32_t* CrystalShop::Entry(const ElementId& elementId) {
  auto kind = static_cast<size_t>(elementId.type);
  if (kind >= elementsPurchaseRegistry.size() || elementId.index < 0) return nullptr;
  auto& row = elementsPurchaseRegistry[kind];
  if (static_cast<size_t>(elementId.index) >= row.size()) return nullptr;
  return &row[static_cast<size_t>(elementId.index)];
}

int32_t CrystalShop::GetElementPurchaseCount(const ElementId& elementId) const {
  // The const_cast only lets this method share Entry's bounds check; the count is read, not
  // written.
  int32_t* e = const_cast<CrystalShop*>(this)->Entry(elementId);
  return e ? *e : 0;
}

bool CrystalShop::IncrementPurchases(const ElementId& elementId) {
  int32_t* e = Entry(elementId);
  if (!e) return false;
  // The count stops at the largest int32_t instead of overflowing, and the call still reports
  // success there.
  if (*e < INT32_MAX) ++*e;
  return true;
}

// --- Tiles ------------------------------------------------------------------------

CrystalPrice CrystalShop::GetNextCellPrice() const {
  // With no field the price is infinite, so the paid purchases refuse it.
  if (!fieldData) return {HUGE_VAL, ElementType::Life};
  const CellType type = fieldData->GetNextCellType();
  const int32_t c = fieldData->GetNumberOfCellsOfType(type);
  // Four cells of the type give 10, six give 10 × 6.55² = 429.025, and three give about 1.53,
  // because the exponent may be negative.
  double value = TILE_BASE_PRICE * std::pow(TILE_GROWTH, static_cast<double>(c) - 4);
  if (!std::isfinite(value)) value = HUGE_VAL;
  return {value, type == CellType::Grass ? ElementType::Inanimate : ElementType::Life};
}

void CrystalShop::ShowNewTile(eng::Vector3Int cell, double redrawDelay) {
  if (fieldDrawer) {
    fieldDrawer->DrawTileBase(cell);
    fieldDrawer->DrawWithDelay(redrawDelay);
  }
  if (fxManager) fxManager->ShowTileAppearFX(cell);
  if (vibrationManager) vibrationManager->Haptic(HapticTypes::HeavyImpact);
}

bool CrystalShop::BuyCell(eng::Vector3Int cellPosition, bool free) {
  // Read before the cell is activated, because the price depends on how many cells are on the
  // field; the same value is used for the refund below.
  const CrystalPrice price = GetNextCellPrice();
  if (!free && !CheatsOn()) {
    if (!price.IsValid() || !resourceManager || !resourceManager->SubtractResourceValue(price)) return false;
  }
  Cell* pay = gameManager ? gameManager->buyCell : nullptr;
  if (!pay || !fieldData) {
    eng::Log::Error(std::string(kTag) + "no pay cell to buy");
    // The price was taken: give it back rather than lose it.
    if (!free && !CheatsOn() && resourceManager) resourceManager->AddResourceValue(price.type, price.value);
    return false;
  }
  // The cell activated is the game manager's pending one; cellPosition only places the drawing and
  // the effect.
  fieldData->ActivateCell(*pay);
  ShowNewTile(cellPosition, 0.5);
  return true;
}

bool CrystalShop::BuyCell(bool free) {
  if (!free && !CheatsOn()) {
    // A paid purchase without a field stops here on the infinite price.
    const CrystalPrice price = GetNextCellPrice();
    if (!price.IsValid() || !resourceManager || !resourceManager->SubtractResourceValue(price)) return false;
  }
  ProcessBuyCell();
  return true;
}

// Takes no payment itself, so a direct call adds a tile for free.
void CrystalShop::ProcessBuyCell() {
  if (!fieldData) return;
  const eng::Vector3Int cell = fieldData->NewCell(false);
  const bool alternativeLook = skinController && skinController->skin == SkinController::SKINS::TAPWRIGHT;
  ShowNewTile(cell, alternativeLook ? 0.5 : 0.3);
}

// --- Rows -------------------------------------------------------------------------

bool CrystalShop::ElementsCanPurchased() const {
  // The hook may add rows to the list, so it has to run before the loop starts.
  if (hooks.needRows) hooks.needRows();
  for (const CrystalShopCommodityElement* row : elementCommodities) {
    const ElementId& id = row->elementId;
    if (!IsUnlockedForBuying(id) || IsAdvertElement(id)) continue;
    // Only crystals are weighed here; a full field does not make the answer false.
    if (CanAfford(GetElementPrice(id))) return true;
  }
  return false;
}

int32_t CrystalShop::NumOfElementsAvailableForAd() const {
  if (hooks.needRows) hooks.needRows();
  int32_t n = 0;
  // Counts the mode each row last settled on, so the number is as fresh as the rows' latest
  // refresh.
  for (const CrystalShopCommodityElement* row : elementCommodities)
    if (row->Mode() == ShopElementMode::FOR_AD) ++n;
  return n;
}

void CrystalShop::RegisterElementCommodity(CrystalShopCommodityElement* elementCommodity) {
  if (!elementCommodity) return;
  if (std::find(elementCommodities.begin(), elementCommodities.end(), elementCommodity) == elementCommodities.end())
    elementCommodities.push_back(elementCommodity);
}

void CrystalShop::UnregisterElementCommodity(CrystalShopCommodityElement* elementCommodity) {
  // A pointer that was never registered is ignored. A row has to leave before it is destroyed, or
  // the loops above would follow a dangling pointer.
  std::erase(elementCommodities, elementCommodity);
}

}  // namespace qm
