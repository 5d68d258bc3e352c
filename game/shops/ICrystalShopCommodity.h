#pragma once
// What stands behind one row of the element shop: an element, the bonus chest,
// the temporary multiplier or the closing row. The row hands itself to Init,
// forwards taps to Buy and calls Destroy when it goes, which removes every
// subscription Init made. The services every commodity may need come in one bundle.
#include <cstdint>
#include <vector>

namespace eng {
class Engine;
}

namespace qm {

class AdProvider;
class AnalyticsManager;
class BoostManager;
class CrystalShop;
class CrystalShopItem;
class ElementDataManager;
class EventManager;
class FieldData;
class GameConfig;
class GameManager;
class ResourceManager;
class SaveLoad;
class Commodity;

// The row states: what its button, price and icons show.
enum class ShopElementMode : int32_t { LOCKED = 0, FOR_AD = 1, FREE = 2, NORMAL = 3 };

struct CrystalShopServices {
  eng::Engine* engine = nullptr;  // localisation, scheduler, tweens
  CrystalShop* shop = nullptr;
  ResourceManager* resources = nullptr;
  ElementDataManager* catalogue = nullptr;
  EventManager* events = nullptr;
  GameManager* gameManager = nullptr;
  FieldData* fieldData = nullptr;
  AdProvider* ads = nullptr;
  BoostManager* boosts = nullptr;
  AnalyticsManager* analytics = nullptr;
  GameConfig* config = nullptr;
  const std::vector<Commodity>* commodities = nullptr;
  SaveLoad* saveLoad = nullptr;  // the stored counts of the bonus chest and the multiplier
};

class ICrystalShopCommodity {
 public:
  virtual ~ICrystalShopCommodity() = default;
  virtual void Init(CrystalShopItem& item) = 0;
  virtual void Buy() = 0;
  virtual void Destroy() = 0;
  // Whether the row sells an element for crystals (its taps may flash instead).
  virtual bool IsElement() const { return false; }
};

}  // namespace qm
