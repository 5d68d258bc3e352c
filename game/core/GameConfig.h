#pragma once
// The designer's configuration record of the game, loaded once at start-up,
// plus its run-time string dictionary `config`, which remote configuration can
// override; the overrides are stored under "game_config" and applied again at
// every start.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/data/DataAssets.h"
#include "engine/prefs/PreferenceStore.h"

namespace qm {

// A string dictionary that remembers insertion order (it is saved in that order);
// finding and setting a key take constant time, whatever its size.
class OrderedStringMap {
 public:
  const std::string* Find(const std::string& key) const;
  void Set(const std::string& key, const std::string& value);
  bool Contains(const std::string& key) const { return Find(key) != nullptr; }
  size_t size() const { return items_.size(); }
  const std::vector<std::pair<std::string, std::string>>& items() const { return items_; }

 private:
  std::vector<std::pair<std::string, std::string>> items_;
  std::unordered_map<std::string, size_t> index_;  // key -> position in items_
};

class GameConfig {
 public:
  static constexpr const char* RESOURCE_PATH = "configs/Quillmoor_IdleConfig";
  static constexpr const char* SAVE_KEY = "game_config";
  static constexpr const char* RC_RATE_ME = "rateme";
  static constexpr const char* RC_RATEME_CONDITION = "rateme_condition";
  static constexpr const char* RC_KV_RATEME = "kv_rateme";
  static constexpr const char* RC_PROMO_BONUS = "promo_bonus";

  // Designer fields, in declaration order.
  float profitPeriod = 1;
  float chestFillTime = 10;
  bool noChestFill = false;
  float chestBoostOnClick = 0.1f;
  bool mainMenuEnabled = false;
  bool showCursorByDefault = false;
  bool rateme = false;
  std::string ratemeCondition;
  bool kvRatemeDlg = false;
  int32_t promoBonus = 0;
  bool adsEnabled = true;
  bool revardedCollectorEnable = false;
  bool revardedCollectorInScroll = false;
  int32_t rewardCollectorInterval = 18000;
  std::string interstitialAdUnitId_And;
  std::string bannerAdUnitId_And;
  std::string rewardedAdUnitId_And;
  std::string SdkKey_And;
  // The shops' commodity records as the designer wrote them; typed by the shops
  // (LoadCommodities), which skip the bad ones.
  std::vector<nlohmann::json> commodities;
  bool analyticsEnabled = false;
  std::string appsflyerKeyAndroid;
  std::string appsflyerAPPAndroidID;
  std::string d2dAppIdAndroid;
  bool crossPromoEnable = false;
  std::string serverURL;
  int32_t wheelFortuneVideoPerDay = 3;
  int32_t wheelFortuneVideoSpan = 8;
  int32_t wheelFortuneSpinCost = 2;
  int32_t astronautBonusCoinsCost = 2;
  std::string urlGDPR;
  // The tap sequence of the tester cheat mode (digits of its tap zones); empty: no cheat mode.
  std::string cheatCode;
  OrderedStringMap config;
  // The asset file the record was read from (named by loaders' log lines).
  std::string file;

  // Read-only views of the Android settings.
  const std::string& MAXSdkKey() const { return SdkKey_And; }
  const std::string& MaxInterstitialAdUnit() const { return interstitialAdUnitId_And; }
  const std::string& MaxRewardAdUnit() const { return rewardedAdUnitId_And; }
  const std::string& MaxBannerAdUnit() const { return bannerAdUnitId_And; }
  const std::string& appsflyerKey() const { return appsflyerKeyAndroid; }
  const std::string& AppsFlyerAppID() const { return appsflyerAPPAndroidID; }
  const std::string& d2dAppId() const { return d2dAppIdAndroid; }

  // Reads the record from designer data; nothing (with `error`) when the asset is
  // missing or malformed.
  static std::optional<GameConfig> FromAsset(const eng::DataAssets& data, eng::DataError* error);
  static std::optional<GameConfig> FromJson(const nlohmann::json& j, const std::string& file, eng::DataError* error);

  // Fills the dictionary from the fields, then applies the saved overrides.
  void Load(eng::IPreferenceStore* prefs);
  // Writes the whole dictionary to "game_config".
  void Save();
  void SetParam(const std::string& key, const std::string& value);
  void SetParam(const std::string& key, const char* value) { SetParam(key, std::string(value)); }
  void SetParam(const std::string& key, bool value);
  int64_t GetLong(const std::string& key) const;
  // The coins the cross-promotion pays: "promo_bonus" when it is a whole number from
  // 0 to MAX_PROMO_BONUS, else the record's own `promoBonus` (logged). The dictionary
  // keeps whatever the remote service sent.
  static constexpr int64_t MAX_PROMO_BONUS = 10000;
  int32_t PromoBonusCoins() const;
  bool GetBool(const std::string& key) const;
  std::string GetString(const std::string& key) const;

  std::string DictionaryJson() const;

 private:
  eng::IPreferenceStore* prefs_ = nullptr;
};

}  // namespace qm
