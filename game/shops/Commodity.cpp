/*
 * Turns the JSON list of commodities into records and offers lookups on them. Each entry is
 * checked on its own: a bad one is logged with its path and left out, and the rest still load. The
 * small readers share one convention, in which a missing field keeps its default and a wrong one
 * returns false with a reason, and the loader builds its log line from that reason.
 */
#include "game/shops/Commodity.h"

#include <cmath>
#include <limits>

#include "engine/log/Log.h"
#include "game/economy/Resource.h"

namespace qm {

namespace {

// ParseCommodityType tries only the types listed here, so a new type must be added both here and
// in CommodityTypeName before a config can use it.
constexpr CommodityType ALL_TYPES[] = {
    CommodityType::MULTIPLIER_FOR_COINS, CommodityType::TIMEWARP_FOR_COINS, CommodityType::MULTIPLIER_FOR_AD,
    CommodityType::BONUS_CHEST_FOR_AD,   CommodityType::AD_WATCH_BOOSTER,   CommodityType::REWARDED_COLLECTOR,
};

// Only logs; the caller has to continue with the next record itself.
void Skip(const std::string& file, const std::string& path, const std::string& why) {
  eng::Log::Error("COMMODITIES: " + file + ": " + path + ": " + why + "; the record is skipped");
}

// Reads an optional string member; false (with `why`) when it is not text.
bool ReadString(const nlohmann::json& j, const char* key, std::string& out, std::string& why) {
  auto it = j.find(key);
  // Missing and null both count as not given: out keeps the default it came with, and the read
  // succeeds.
  if (it == j.end() || it->is_null()) return true;
  if (!it->is_string()) {
    why = std::string(key) + ": expected a string";
    return false;
  }
  out = it->get<std::string>();
  return true;
}

// Reads an optional number member that must be finite and not negative.
bool ReadAmount(const nlohmann::json& j, const char* key, double& out, std::string& why) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return true;
  if (!it->is_number()) {
    why = std::string(key) + ": expected a number";
    return false;
  }
  double v = it->get<double>();
  // Tested before out is written, so a refused number never reaches the record.
  if (!std::isfinite(v) || v < 0) {
    why = std::string(key) + ": must be a finite number of 0 or more";
    return false;
  }
  out = v;
  return true;
}

}  // namespace

const char* CommodityTypeName(CommodityType type) {
  switch (type) {
    case CommodityType::MULTIPLIER_FOR_COINS: return "MULTIPLIER_FOR_COINS";
    case CommodityType::TIMEWARP_FOR_COINS: return "TIMEWARP_FOR_COINS";
    case CommodityType::MULTIPLIER_FOR_AD: return "MULTIPLIER_FOR_AD";
    case CommodityType::BONUS_CHEST_FOR_AD: return "BONUS_CHEST_FOR_AD";
    case CommodityType::AD_WATCH_BOOSTER: return "AD_WATCH_BOOSTER";
    case CommodityType::REWARDED_COLLECTOR: return "REWARDED_COLLECTOR";
  }
  return "UNKNOWN";
}

// Accepts the enum's whole number or its exact, case-sensitive name. A fraction such as 1.0 is not
// stored as an integer in JSON and fails. The out pointer may be null when only the test matters,
// and it is untouched when nothing matches.
bool ParseCommodityType(const nlohmann::json& j, CommodityType* out) {
  for (CommodityType t : ALL_TYPES) {
    bool match = false;
    if (j.is_number_integer()) match = j.get<int64_t>() == static_cast<int64_t>(t);
    else if (j.is_string()) match = j.get<std::string>() == CommodityTypeName(t);
    if (match) {
      if (out) *out = t;
      return true;
    }
  }
  return false;
}

// Builds the id from the value for the two coin types: a warp of 14400 s is 14400 / 3600 = 4
// hours, so "time_skip", 4 and "h". Other types return the id passed in.
std::string Commodity::GetStatID(const std::string& iap) const {
  switch (type) {
    case CommodityType::MULTIPLIER_FOR_COINS: return "income_multiple_x" + StoredNumber::Format(value);
    case CommodityType::TIMEWARP_FOR_COINS: return "time_skip" + StoredNumber::Format(value / 3600) + "h";
    default: return iap;
  }
}

// A null list is a normal empty result without a log line, while anything else that isn't an array
// is logged as an error. Records keep the order of the list.
std::vector<Commodity> LoadCommodities(const nlohmann::json& list, const std::string& file) {
  std::vector<Commodity> out;
  if (list.is_null()) return out;
  if (!list.is_array()) {
    eng::Log::Error("COMMODITIES: " + file + ": /commodities: expected an array; the shops sell no commodities");
    return out;
  }
  for (size_t i = 0; i < list.size(); ++i) {
    const nlohmann::json& j = list[i];
    std::string path = "/commodities/" + std::to_string(i);
    if (!j.is_object()) {
      Skip(file, path, "expected an object");
      continue;
    }
    Commodity c;
    auto type = j.find("type");
    if (type == j.end()) {
      Skip(file, path + "/type", "missing");
      continue;
    }
    if (!ParseCommodityType(*type, &c.type)) {
      Skip(file, path + "/type", "unknown commodity type " + type->dump());
      continue;
    }
    std::string why, id;
    // The price is read as a double so that its size can be checked before it is narrowed to
    // float. An index of -1 stands for none given.
    double price = 0, indexInShop = -1;
    // The chain stops at the first failure, so why holds the reason for that one field.
    bool ok = ReadString(j, "id", id, why) && ReadString(j, "androidId", c.androidId, why) &&
              ReadString(j, "icon", c.icon, why) && ReadString(j, "iconInShop", c.iconInShop, why) &&
              ReadString(j, "title_key", c.title_key, why) &&
              ReadString(j, "description_key", c.description_key, why) &&
              ReadString(j, "shopItemPrefab", c.shopItemPrefab, why) && ReadAmount(j, "price", price, why) &&
              ReadAmount(j, "value", c.value, why) && ReadAmount(j, "gift", c.gift, why);
    if (ok && j.contains("indexInShop")) {
      // Given by the coin shop when it sorts its rows; a designer's number is kept when it is whole.
      const auto& v = j.at("indexInShop");
      // Negative whole numbers pass, but a null is refused here, unlike in the fields above.
      if (!v.is_number_integer()) {
        why = "indexInShop: expected a whole number";
        ok = false;
      } else {
        indexInShop = static_cast<double>(v.get<int64_t>());
      }
    }
    // A price that does not fit the record's float would read as infinity.
    if (ok && price > static_cast<double>(std::numeric_limits<float>::max())) {
      why = "price: too large";
      ok = false;
    }
    if (!ok) {
      // Splits the reason at its first colon: "price: too large" in entry 2 logs the path
      // /commodities/2/price and the text "too large". Every reason must therefore keep the form
      // of key, colon, space, text.
      Skip(file, path + "/" + why.substr(0, why.find(':')), why.substr(why.find(':') + 2));
      continue;
    }
    c.SetId(std::move(id));
    c.price = static_cast<float>(price);
    // An index outside the 32-bit range falls back to -1 and the record is kept: 3000000000
    // becomes -1.
    c.indexInShop = indexInShop < INT32_MIN || indexInShop > INT32_MAX ? -1 : static_cast<int32_t>(indexInShop);
    out.push_back(std::move(c));
  }
  return out;
}

// Wraps the entries in one JSON array so that both overloads apply the same checks.
std::vector<Commodity> LoadCommodities(const std::vector<nlohmann::json>& list, const std::string& file) {
  return LoadCommodities(nlohmann::json(list), file);
}

// Returns the first match, or null when there is none. The pointer leads into the caller's list
// and is good only while that vector lives and isn't reallocated.
const Commodity* FindCommodity(const std::vector<Commodity>& list, CommodityType type) {
  for (const Commodity& c : list)
    if (c.type == type) return &c;
  return nullptr;
}

}  // namespace qm
