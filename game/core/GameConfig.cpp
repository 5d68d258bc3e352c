/*
 * Turns the designer's JSON into a typed record and runs a string dictionary beside it that can be
 * changed and saved. FromAsset loads the JSON and passes it to FromJson, which gives either a
 * complete record or nothing. Load must follow on the object that is kept: it seeds the dictionary
 * from four fields, lays the saved text over them and remembers the store that Save writes to.
 * SetParam saves after each change, while the typed getters parse the string on every call and
 * fall back when it does not fit. The fields are not updated from the dictionary.
 */
#include "game/core/GameConfig.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "engine/data/JsonText.h"
#include "engine/log/Log.h"
#include "game/services/JDebug.h"

namespace qm {

const std::string* OrderedStringMap::Find(const std::string& key) const {
  auto it = index_.find(key);
  return it == index_.end() ? nullptr : &items_[it->second].second;
}

void OrderedStringMap::Set(const std::string& key, const std::string& value) {
  // The size before insertion is the position the new item is about to take, so index_ and items_
  // stay in step. A known key keeps its old position: setting a, b and then a again leaves a at 0
  // with the new value.
  auto [it, inserted] = index_.try_emplace(key, items_.size());
  if (inserted)
    items_.emplace_back(key, value);
  else
    items_[it->second].second = value;
}

std::optional<GameConfig> GameConfig::FromAsset(const eng::DataAssets& data, eng::DataError* error) {
  auto j = data.Load(RESOURCE_PATH, error);
  if (!j) return std::nullopt;
  return FromJson(*j, data.FileOf(RESOURCE_PATH).string(), error);
}

std::optional<GameConfig> GameConfig::FromJson(const nlohmann::json& j, const std::string& file,
                                               eng::DataError* error) {
  if (!j.is_object()) {
    if (error) *error = {file, "", "expected a JSON object"};
    return std::nullopt;
  }
  GameConfig c;
  c.file = file;
  eng::JsonReader r(j, file);
  c.profitPeriod = r.Float("profitPeriod", c.profitPeriod);
  c.chestFillTime = r.Float("chestFillTime", c.chestFillTime);
  c.noChestFill = r.Bool("noChestFill", c.noChestFill);
  c.chestBoostOnClick = r.Float("chestBoostOnClick", c.chestBoostOnClick);
  c.mainMenuEnabled = r.Bool("mainMenuEnabled", c.mainMenuEnabled);
  c.showCursorByDefault = r.Bool("showCursorByDefault", c.showCursorByDefault);
  c.rateme = r.Bool("rateme", c.rateme);
  c.ratemeCondition = r.String("ratemeCondition");
  c.kvRatemeDlg = r.Bool("kvRatemeDlg", c.kvRatemeDlg);
  c.promoBonus = static_cast<int32_t>(r.Int("promoBonus", c.promoBonus));
  c.adsEnabled = r.Bool("adsEnabled", c.adsEnabled);
  c.revardedCollectorEnable = r.Bool("revardedCollectorEnable", c.revardedCollectorEnable);
  c.revardedCollectorInScroll = r.Bool("revardedCollectorInScroll", c.revardedCollectorInScroll);
  c.rewardCollectorInterval = static_cast<int32_t>(r.Int("rewardCollectorInterval", c.rewardCollectorInterval));
  c.interstitialAdUnitId_And = r.String("interstitialAdUnitId_And");
  c.bannerAdUnitId_And = r.String("bannerAdUnitId_And");
  c.rewardedAdUnitId_And = r.String("rewardedAdUnitId_And");
  c.SdkKey_And = r.String("SdkKey_And");
  if (r.Has("commodities")) {
    // The shops type the records themselves and skip the bad ones; a list that
    // is not a list only leaves them with nothing to sell.
    const auto& list = j.at("commodities");
    if (!list.is_array()) {
      if (!list.is_null())
        eng::Log::Error("GAME CONFIG: " + file + ": /commodities: expected an array; the shops sell no commodities");
    } else {
      for (const auto& item : list) c.commodities.push_back(item);
    }
  }
  c.analyticsEnabled = r.Bool("analyticsEnabled", c.analyticsEnabled);
  c.appsflyerKeyAndroid = r.String("appsflyerKeyAndroid");
  c.appsflyerAPPAndroidID = r.String("appsflyerAPPAndroidID");
  c.d2dAppIdAndroid = r.String("d2dAppIdAndroid");
  c.cheatCode = r.String("cheatCode");
  c.crossPromoEnable = r.Bool("crossPromoEnable", c.crossPromoEnable);
  c.serverURL = r.String("serverURL");
  c.wheelFortuneVideoPerDay = static_cast<int32_t>(r.Int("wheelFortuneVideoPerDay", c.wheelFortuneVideoPerDay));
  c.wheelFortuneVideoSpan = static_cast<int32_t>(r.Int("wheelFortuneVideoSpan", c.wheelFortuneVideoSpan));
  c.wheelFortuneSpinCost = static_cast<int32_t>(r.Int("wheelFortuneSpinCost", c.wheelFortuneSpinCost));
  c.astronautBonusCoinsCost = static_cast<int32_t>(r.Int("astronautBonusCoinsCost", c.astronautBonusCoinsCost));
  c.urlGDPR = r.String("urlGDPR");
  // The reader's error state is checked once after the reads, and a record with an error is
  // dropped whole.
  if (!r.ok()) {
    if (error) *error = *r.error();
    return std::nullopt;
  }
  // The negated comparison also rejects NaN, which a test for profitPeriod <= 0 would let through.
  if (!(c.profitPeriod > 0)) {
    if (error) *error = {file, "/profitPeriod", "must be a positive number of seconds"};
    return std::nullopt;
  }
  return c;
}

void GameConfig::Load(eng::IPreferenceStore* prefs) {
  prefs_ = prefs;
  // Seeding comes first so that saved values overwrite it; these keys also take the first places
  // in the saved order.
  config.Set(RC_RATE_ME, rateme ? "True" : "False");
  config.Set(RC_RATEME_CONDITION, ratemeCondition);
  config.Set(RC_KV_RATEME, kvRatemeDlg ? "True" : "False");
  config.Set(RC_PROMO_BONUS, std::to_string(promoBonus));
  if (!prefs_) return;
  std::string saved = prefs_->GetString(SAVE_KEY, "");
  if (saved.empty()) return;
  std::string error;
  auto j = eng::ParseJson(saved, error);
  // One value that is not a string discards the whole saved object, since get<std::string>() below
  // would throw on it.
  bool strings = j && j->is_object() && std::all_of(j->begin(), j->end(), [](const auto& v) { return v.is_string(); });
  if (!strings) {
    eng::Log::Error("GAME CONFIG: \"game_config\" is not a JSON object of strings" +
                    (j ? std::string() : " (" + error + ")") + "; saved overrides ignored");
    return;
  }
  // The parsed object keeps its keys sorted; the saved order is the text's.
  for (const std::string& key : eng::TopLevelKeyOrder(saved)) config.Set(key, j->at(key).get<std::string>());
}

std::string GameConfig::DictionaryJson() const {
  // ordered_json keeps the insertion order that Load later restores; plain json would sort the
  // keys.
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  for (auto& [k, v] : config.items()) j[k] = v;
  return j.dump();
}

void GameConfig::Save() {
  std::string text = DictionaryJson();
  JDebug::LogTag(JDebug::TAG_RC, "GameConfig.Save: " + text);
  if (prefs_) prefs_->SetString(SAVE_KEY, text);
}

void GameConfig::SetParam(const std::string& key, const std::string& value) {
  config.Set(key, value);
  Save();
}

void GameConfig::SetParam(const std::string& key, bool value) { SetParam(key, std::string(value ? "True" : "False")); }

int64_t GameConfig::GetLong(const std::string& key) const {
  const std::string* v = config.Find(key);
  if (!v) return 0;
  int64_t out = 0;
  const char* b = v->data();
  const char* e = b + v->size();
  while (b < e && std::isspace(static_cast<unsigned char>(*b))) ++b;
  // from_chars takes a minus but neither a plus nor leading space, so both are skipped by hand: "
  // +42" gives 42.
  if (b < e && *b == '+') ++b;
  auto [ptr, ec] = std::from_chars(b, e, out);
  // The whole text has to be used up: "12x" stops at the x and "12 " at the space, so both give 0,
  // as does a number too large for int64_t.
  if (ec != std::errc() || ptr != e) {
    eng::Log::Error("GAME CONFIG: \"" + key + "\" = \"" + *v + "\" is not a whole number; 0 used");
    return 0;
  }
  return out;
}

int32_t GameConfig::PromoBonusCoins() const {
  const std::string* v = config.Find(RC_PROMO_BONUS);
  int64_t out = -1;
  if (v) {
    auto [p, ec] = std::from_chars(v->data(), v->data() + v->size(), out);
    // from_chars stores 12 for "12x" before it stops, so the result is reset to -1, which fails
    // the range check below just as a missing key does.
    if (ec != std::errc() || p != v->data() + v->size()) out = -1;
  }
  if (out >= 0 && out <= MAX_PROMO_BONUS) return static_cast<int32_t>(out);
  // The fallback is held to the same range: a promoBonus of 20000 pays 10000 and one of -5 pays 0.
  const int32_t own = std::clamp<int32_t>(promoBonus, 0, static_cast<int32_t>(MAX_PROMO_BONUS));
  eng::Log::Error("GAME CONFIG: \"promo_bonus\" = \"" + (v ? *v : std::string()) + "\" is not a whole number from 0 to " +
                  std::to_string(MAX_PROMO_BONUS) + "; " + std::to_string(own) + " coins paid");
  return own;
}

bool GameConfig::GetBool(const std::string& key) const {
  const std::string* v = config.Find(key);
  // A missing key is silently false; only a text that is present but unknown, such as "1", is
  // logged.
  if (!v) return false;
  std::string lower = *v;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  if (lower == "true") return true;
  if (lower != "false") eng::Log::Error("GAME CONFIG: \"" + key + "\" = \"" + *v + "\" is not True or False; false used");
  return false;
}

std::string GameConfig::GetString(const std::string& key) const {
  const std::string* v = config.Find(key);
  return v ? *v : std::string();
}

}  // namespace qm
