#pragma once
// The records of what the shops sell besides elements and tiles: coin-bought
// income multipliers and time warp, the ad-watch booster, the rewarded gift
// collector, and the element shop's two advert-paid offers. They are designer
// data: the configuration record's list `commodities`, in designer order,
// typed here by LoadCommodities.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace qm {

// The numbers are the stored values.
enum class CommodityType : int32_t {
  MULTIPLIER_FOR_COINS = 0,
  TIMEWARP_FOR_COINS = 1,
  MULTIPLIER_FOR_AD = 5,
  BONUS_CHEST_FOR_AD = 6,
  AD_WATCH_BOOSTER = 7,
  REWARDED_COLLECTOR = 9,
};

// The member's name ("MULTIPLIER_FOR_COINS"); "UNKNOWN" for a number outside the list.
const char* CommodityTypeName(CommodityType type);
// The type of a stored number or a member name; false when it names none.
bool ParseCommodityType(const nlohmann::json& j, CommodityType* out);

class Commodity {
 public:
  CommodityType type = CommodityType::MULTIPLIER_FOR_COINS;
  std::string androidId;        // a platform identifier; when set it is the identifier
  std::string icon;             // picture of the element-shop rows
  std::string iconInShop;       // picture of the coin-shop row
  std::string title_key;
  std::string description_key;
  float price = 0;              // coins (multipliers, time warp, ad-watch booster)
  double value = 0;             // multiplier added, time-warp seconds, factor shown, most gifts in a row
  double gift = 0;              // coins per gift of the rewarded gift collector
  int32_t indexInShop = -1;     // set by the coin shop when it sorts its rows
  std::string shopItemPrefab;   // the coin-shop row template; empty: no coin-shop row

  Commodity() = default;
  Commodity(CommodityType type_, std::string id_) : type(type_), id(std::move(id_)) {}

  // `androidId` when it is not empty, otherwise the record's own id.
  const std::string& GetID() const { return androidId.empty() ? id : androidId; }
  float GetPrice() const { return price; }
  // The item id reported with coin spending: "income_multiple_x2" for a
  // multiplier of 2, "time_skip4h" for 14400 s of time warp, `iap` unchanged
  // for every other type.
  std::string GetStatID(const std::string& iap) const;

  void SetId(std::string id_) { id = std::move(id_); }

 private:
  std::string id;
};

// Types the designer's records. A list that is not an array, a record that is
// not an object, of an unknown type, with a field of the wrong type, or with a
// negative or non-finite price, value or gift is logged with `file` and the
// record's JSON path and skipped; the rest keep their designer order.
std::vector<Commodity> LoadCommodities(const nlohmann::json& list, const std::string& file);
std::vector<Commodity> LoadCommodities(const std::vector<nlohmann::json>& list, const std::string& file);

// The first record of `type`, or nullptr.
const Commodity* FindCommodity(const std::vector<Commodity>& list, CommodityType type);

}  // namespace qm
