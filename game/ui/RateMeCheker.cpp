/*
 * Decides whether to ask for a rating by comparing the current discovery level with a configured
 * list and with the level last asked at, kept in the preferences. Init fills the list and refills
 * it when remote values arrive. IsRateMeTime only reads, while OnNewElementClosed records the
 * level and raises the dialog event without checking, so the check has to come first.
 */
#include "game/ui/RateMeCheker.h"

#include <algorithm>
#include <charconv>

#include "engine/log/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/core/ElementDataManager.h"
#include "game/core/EventManager.h"
#include "game/core/GameConfig.h"
#include "game/services/KVFirebaseRemoteConfig.h"

namespace qm {

RateMeCheker::RateMeCheker(GameConfig* config, ElementDataManager* elements, EventManager* events,
                           eng::IPreferenceStore* prefs)
    : config_(config), elements_(elements), events_(events), prefs_(prefs) {}

RateMeCheker::~RateMeCheker() {
  if (events_) events_->StopAllOf(this);
}

std::vector<int32_t> RateMeCheker::ParseLevels(const std::string& text) {
  std::vector<int32_t> out;
  size_t start = 0;
  // The bound includes text.size(), so an empty part after a trailing comma is seen too: "5,"
  // gives 5, then start is 2, equal to the size, and the empty part is logged and skipped.
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    std::string part = text.substr(start, comma - start);
    const auto first = part.find_first_not_of(" \t");
    const auto last = part.find_last_not_of(" \t");
    part = first == std::string::npos ? std::string() : part.substr(first, last - first + 1);
    int32_t value = 0;
    auto [p, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
    // The whole part must be consumed, so "12a" is rejected although from_chars reads 12 from it.
    if (!part.empty() && ec == std::errc() && p == part.data() + part.size())
      out.push_back(value);
    else
      eng::Log::Error("RATE ME: \"" + part + "\" in the rate-me condition is not a whole number; skipped");
    start = comma + 1;
  }
  return out;
}

void RateMeCheker::ReadConditions() {
  // An empty condition keeps the levels read before.
  if (config_ && !config_->ratemeCondition.empty()) elementsLevels = ParseLevels(config_->ratemeCondition);
}

void RateMeCheker::Init(KVFirebaseRemoteConfig* remoteConfig) {
  ReadConditions();
  if (remoteConfig) remoteConfig->AddListener([this] { ReadConditions(); });
}

int32_t RateMeCheker::DiscoveryLevel() const {
  if (!elements_) return -1;
  return std::max(elements_->GetMaxUnlocked(ElementType::Life), elements_->GetMaxUnlocked(ElementType::Inanimate));
}

bool RateMeCheker::IsRateMeTime() const {
  if (!config_ || !config_->rateme || IsRated() || elementsLevels.empty()) return false;
  const int32_t m = DiscoveryLevel();
  const int64_t last = prefs_ ? prefs_->GetInt(PREFS_NAME_LAST_RATE_ELEMENT, -1) : -1;
  // Without a stored level, last is -1.
  return std::find(elementsLevels.begin(), elementsLevels.end(), m) != elementsLevels.end() && last != m;
}

void RateMeCheker::OnNewElementClosed() {
  if (prefs_) prefs_->SetInt(PREFS_NAME_LAST_RATE_ELEMENT, DiscoveryLevel());
  if (events_) events_->TriggerEvent(GameEvent_SHOW_RATE_ME_DLG);
}

void RateMeCheker::OnRated() {
  if (prefs_) prefs_->SetInt(PREFS_NAME_RATED, 1);
}

bool RateMeCheker::IsRated() const { return prefs_ && prefs_->GetInt(PREFS_NAME_RATED, 0) == 1; }

}  // namespace qm
