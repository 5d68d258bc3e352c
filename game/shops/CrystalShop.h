#pragma once
// The element shop's logic: it sells elements for the crystals of the other
// kind (each purchase of an element makes it dearer, for good), prices and buys
// the field's new tiles, and keeps the per-element purchase registry that the
// save store writes as "element_purchases". The shop screen's rows register
// their commodities here; the rows' own rules live in the commodities.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "game/core/ElementTypes.h"
#include "game/economy/CrystalPrice.h"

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

  // Price rules.
  static constexpr double INANIMATE_BASE_PRICE = 150;
  static constexpr double LIFE_BASE_PRICE = 100;
  static constexpr double INANIMATE_PURCHASE_GROWTH = 1.07;
  static constexpr double LIFE_PURCHASE_GROWTH = 1.15;
  static constexpr double TILE_BASE_PRICE = 10;
  static constexpr double TILE_GROWTH = 6.55;

  // What the shop asks of services built elsewhere; an empty slot gets the stated default.
  struct Hooks {
    std::function<bool()> cheatsOn;              // the tester cheat mode; default: off
    std::function<bool()> shopTutorialComplete;  // default: complete
    // Makes the screen's rows if they are still to be made, before they are read.
    std::function<void()> needRows;
  };

  CrystalShop(FieldData* fieldData, FieldDrawer* fieldDrawer, FXManager* fxManager, ResourceManager* resourceManager,
              EventManager* eventManager, ElementDataManager* elementDataManager,
              ExperienceManager* experienceManager, VibrationManager* vibrationManager, CheatManager* cheatManager,
              SkinController* skinController, AnalyticsManager* analyticsManager, GameManager* gameManager);

  // Builds the purchase registry: one row per element kind (outer index = the kind's
  // number), as long as that kind's line in the catalogue, all zeros; forgets the
  // registered element rows; no feedback state.
  void Init();

  // --- Elements.
  // The price of the next purchase of an element, in the other kind's crystals.
  // A price too large to be a number is infinite: not for sale.
  CrystalPrice GetElementPrice(const ElementId& elementId) const;
  static CrystalPrice ElementPrice(const ElementId& elementId, int32_t purchases);
  // Buys an element for crystals: it joins the crate queue, its price is paid, its
  // purchase count and the experience grow, ELEMENT_PURCHASED is raised. Nothing
  // when the player cannot pay, the price is not a number, or the controller
  // refuses; NO_MORE_SPACE (and nothing else) with a full field. True when bought.
  bool BuyElement(const ElementId& elementId);
  // Purchases so far of an element (0 outside the registry).
  int32_t GetElementPurchaseCount(const ElementId& elementId) const;
  // One more purchase of an element; false (nothing changes) outside the registry.
  bool IncrementPurchases(const ElementId& elementId);

  // Whether the player can buy an element for crystals, and whether it is the
  // element offered for a rewarded video instead (the highest buyable one, above index 1).
  bool IsUnlockedForBuying(const ElementId& elementId) const;
  bool IsAdvertElement(const ElementId& elementId) const;
  bool CanAfford(const CrystalPrice& price) const;

  // --- Tiles.
  // The next tile's price: 10 × 6.55^(c − 4) with c the cells of its type on the field;
  // a grass tile is paid in inanimate crystals, a ground tile in living ones.
  CrystalPrice GetNextCellPrice() const;
  // Buys the pending pay cell at `cellPosition` (the alternative look).
  bool BuyCell(eng::Vector3Int cellPosition, bool free);
  // Buys the next cell of the growth rule; false when it cannot be paid.
  bool BuyCell(bool free);
  // Adds the next cell and shows it appearing.
  void ProcessBuyCell();

  // --- Rows.
  // True when the player can buy at least one registered element row for crystals
  // now: unlocked, not the advert element, and affordable.
  bool ElementsCanPurchased() const;
  // Registered element rows in FOR_AD mode.
  int32_t NumOfElementsAvailableForAd() const;
  // Registers an element row of the shop screen once; a destroyed row leaves.
  void RegisterElementCommodity(CrystalShopCommodityElement* elementCommodity);
  void UnregisterElementCommodity(CrystalShopCommodityElement* elementCommodity);

  bool CheatsOn() const { return hooks.cheatsOn && hooks.cheatsOn(); }
  bool ShopTutorialComplete() const { return !hooks.shopTutorialComplete || hooks.shopTutorialComplete(); }

  Hooks hooks;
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
  void ShowNewTile(eng::Vector3Int cell, double redrawDelay);
};

}  // namespace qm
