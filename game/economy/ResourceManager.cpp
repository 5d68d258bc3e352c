/*
 * Holds the balance records, indexes them by kind and routes each change to the store and to
 * listeners. Setup in Init subscribes SaveResource to every indexed record, so code that changes a
 * balance tells the record's OnChange and does not save by itself. Adding and paying also raise a
 * bus event, while loading and applying offline earnings do not. Offline earnings stay in a
 * separate pending amount per record: counting replaces it, taking back a stored record adds to
 * it, and applying moves it into the balance.
 */
#include "game/economy/ResourceManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalDataManager.h"
#include "game/economy/DateTimeStamp.h"
#include "game/persistence/SaveFormats.h"

namespace qm {

namespace {
constexpr const char* PREFIX = "RESOURCE MANAGER: ";

// The name is also the preference key of the balance and the field name in the pending record, so
// a changed name would no longer find values already stored.
std::string KindName(ElementType type) {
  std::string_view n = ElementTypeName(type);
  if (n == "Unknown") return "kind " + std::to_string(static_cast<int32_t>(type));
  return std::string(n);
}
}  // namespace

ResourceManager::ResourceManager(std::vector<Resource> resources_, Services services)
    : resources(std::move(resources_)), services_(std::move(services)) {
  Init();
}

void ResourceManager::Awake() {
  // A manager built with its services is already set up. Running Init again would subscribe
  // SaveResource a second time to the same records.
  if (ready_) return;
  eng::Engine& e = engine();
  if (auto* registry = GlobalDataManager::Of(e)) {
    // Services set before waking are kept; the registry and the engine only fill the gaps.
    if (!services_.eventManager) services_.eventManager = registry->EventManager();
  } else {
    eng::Log::Error(std::string(PREFIX) + "no registry in the scene; balances change without events");
  }
  if (!services_.prefs) services_.prefs = e.prefs;
  if (!services_.clock) services_.clock = e.wallClock;
  if (resources.empty()) resources = Resource::LoadAssets(e.data);
  Init();
}

// The order matters: index the records, add the missing kinds, index again if the vector grew, and
// subscribe last, when the records no longer move.
void ResourceManager::Init() {
  hashedResources.clear();
  for (auto& r : resources) {
    if (ElementTypeName(r.type) == "Unknown") {
      eng::Log::Error(std::string(PREFIX) + "a resource record of " + KindName(r.type) + " is ignored");
      continue;
    }
    if (hashedResources.count(r.type)) {
      eng::Log::Error(std::string(PREFIX) + "a second resource record of " + KindName(r.type) +
                      " is ignored; the first one counts");
      continue;
    }
    hashedResources[r.type] = &r;
  }
  // Every kind needs its record: a missing one is a designer mistake, but the game can
  // still count that kind's crystals, only without an icon. The vector must not grow
  // once pointers into it are kept, so fill the gaps first, then index again.
  bool added = false;
  for (ElementType type : {ElementType::Inanimate, ElementType::Life}) {
    if (hashedResources.count(type)) continue;
    eng::Log::Error(std::string(PREFIX) + "no resource record of " + KindName(type) + "; using an empty one");
    resources.emplace_back(type);
    added = true;
  }
  if (added) {
    // Growing the vector may have moved its records, so the pointers of the first pass are
    // dropped. This pass logs nothing because the first has already reported unknown and repeated
    // kinds; the first record of a kind still wins.
    hashedResources.clear();
    for (auto& r : resources)
      if (ElementTypeName(r.type) != "Unknown" && !hashedResources.count(r.type)) hashedResources[r.type] = &r;
  }
  for (auto& [type, r] : hashedResources) {
    // A plain copy, because before C++20 a lambda cannot capture a structured binding.
    ElementType kind = type;
    r->OnChange.Add([this, kind] { SaveResource(kind); });
  }
  ready_ = true;
}

// `op` only names the caller in the log line. Callers must handle nullptr, and they turn it into
// false, 0, an empty string or no action.
Resource* ResourceManager::Find(ElementType type, const char* op) {
  auto it = hashedResources.find(type);
  if (it != hashedResources.end()) return it->second;
  eng::Log::Error(std::string(PREFIX) + op + ": no resource of " + KindName(type));
  return nullptr;
}

const Resource* ResourceManager::Find(ElementType type, const char* op) const {
  return const_cast<ResourceManager*>(this)->Find(type, op);
}

void ResourceManager::RaiseChanged() {
  if (services_.eventManager) services_.eventManager->TriggerEvent(GameEvent_RESOURCE_VALUE_CHANGED);
}

bool ResourceManager::AddResourceValue(ElementType type, double value) {
  Resource* r = Find(type, "AddResourceValue");
  if (!r) return false;
  if (!std::isfinite(value)) {
    eng::Log::Error(std::string(PREFIX) + "AddResourceValue of " + KindName(type) + " refused: amount " +
                    StoredNumber::Format(value));
    return false;
  }
  // Inside a batch the balance changes at once but its record is only noted, and just once. Two
  // additions of 5 to a balance of 10 leave 20 and one entry in batched_, so EndBatch tells
  // OnChange once.
  if (batchDepth_ > 0) {
    if (!r->SetValueUntold(r->value() + value, "AddResourceValue")) return false;
    if (std::find(batched_.begin(), batched_.end(), r) == batched_.end()) batched_.push_back(r);
    return true;
  }
  if (!r->SetValue(r->value() + value, "AddResourceValue")) return false;
  RaiseChanged();
  return true;
}

void ResourceManager::EndBatch() {
  // An EndBatch without an open batch is ignored. With two batches open, the first call lowers the
  // depth to 1 and returns; the second reaches 0 and tells the changes.
  if (batchDepth_ <= 0 || --batchDepth_ > 0) return;
  if (batched_.empty()) return;
  std::vector<Resource*> changed;
  // The list is emptied before anyone is told, so a subscriber that opens a batch of its own fills
  // a fresh list and does not disturb the loop below.
  changed.swap(batched_);
  for (Resource* r : changed)
    if (r->OnChange.HasSubscribers()) r->OnChange.Invoke();
  RaiseChanged();
}

bool ResourceManager::SubtractResourceValue(ElementType type, double subtractedValue) {
  Resource* r = Find(type, "SubtractResourceValue");
  if (!r) return false;
  if (!Resource::IsValidBalance(subtractedValue)) {
    // Paying a negative amount would be a gift; not-a-number would poison the balance.
    eng::Log::Error(std::string(PREFIX) + "SubtractResourceValue of " + KindName(type) + " refused: amount " +
                    StoredNumber::Format(subtractedValue));
    return false;
  }
  // An exact match is enough: a balance of 50 pays a price of 50 and ends at 0. Too small a
  // balance is an ordinary refusal and is not logged.
  if (r->value() < subtractedValue) return false;
  if (!r->SetValue(r->value() - subtractedValue, "SubtractResourceValue")) return false;
  RaiseChanged();
  return true;
}

bool ResourceManager::SubtractResourceValue(const CrystalPrice& price) {
  bool paid = SubtractResourceValue(price.type, price.value);
  RaiseChanged();
  return paid;
}

bool ResourceManager::SetResourceValue(ElementType type, double value) {
  Resource* r = Find(type, "SetResourceValue");
  if (!r) return false;
  return r->SetValue(value, "SetResourceValue");
}

double ResourceManager::GetResourceValue(ElementType type) const {
  const Resource* r = Find(type, "GetResourceValue");
  return r ? r->value() : 0;
}

double ResourceManager::GetResourceEarningsValue(ElementType type) const {
  const Resource* r = Find(type, "GetResourceEarningsValue");
  return r ? r->offlineEarnings : 0;
}

std::string ResourceManager::GetResourceIcon(ElementType type) const {
  const Resource* r = Find(type, "GetResourceIcon");
  return r ? r->icon : std::string();
}

// The pointer leads into a record in `resources`, so it is valid only while this manager lives and
// the vector is not resized.
ChangeDelegate* ResourceManager::GetResourceChangeDelegate(ElementType type) {
  Resource* r = Find(type, "GetResourceChangeDelegate");
  return r ? &r->OnChange : nullptr;
}

bool ResourceManager::CanAfford(const CrystalPrice& price) const {
  if (!price.IsValid()) return false;
  const Resource* r = Find(price.type, "CanAfford");
  return r && r->value() >= price.value;
}

double ResourceManager::IncomeOf(ElementType type) const {
  if (!services_.incomePerSecond) return 0;
  return services_.incomePerSecond(type);
}

void ResourceManager::CountOfflineEarnings(double time) {
  // A bad time is only logged here. The loop still runs, and since OfflineMinutes gives 0 for it,
  // every indexed kind's pending amount becomes 0.
  if (std::isnan(time) || time < 0) {
    eng::Log::Error(std::string(PREFIX) + "CountOfflineEarnings: time away " + StoredNumber::Format(time) +
                    " s is not a real absence; nothing is earned");
  }
  const float m = OfflineMinutes(time);
  for (auto& r : resources) {
    // Skips records that Init left out. Comparing addresses matters for a repeated kind, whose key
    // is in the map but points to the first record.
    if (hashedResources.count(r.type) == 0 || hashedResources.at(r.type) != &r) continue;
    const double income = IncomeOf(r.type);
    if (!std::isfinite(income) || income < 0) {
      eng::Log::Error(std::string(PREFIX) + "CountOfflineEarnings: income per second of " + KindName(r.type) +
                      " is " + StoredNumber::Format(income) + "; counted as 0");
    }
    // This replaces the old amount, so TakeBackPendingOfflineEarnings has to come after counting,
    // or what it added is lost. With an income of 2 per second and 600 seconds away, 11 minutes
    // are counted and 2 × 11 × 30 = 660 is pending.
    r.offlineEarnings = OfflineEarningsFor(income, time);
    eng::Log::Trace("offlineEarnings time: " + StoredNumber::Format(m) + "   rew: " + StoredNumber::Format(income) +
                    "   Earnings: " + StoredNumber::Format(r.offlineEarnings) + "  " + KindName(r.type));
  }
}

void ResourceManager::ApplyOfflineEarnings() {
  for (auto& [type, r] : hashedResources) {
    if (r->offlineEarnings == 0) continue;
    // The pending amount is cleared only when the balance accepted it; after a refusal it stays
    // pending.
    if (r->SetValue(r->value() + r->offlineEarnings, "ApplyOfflineEarnings")) r->offlineEarnings = 0;
  }
}

void ResourceManager::KeepPendingOfflineEarnings() {
  if (!services_.prefs) return;
  SaveJsonValue record = SaveJsonValue::object();
  for (const auto& [type, r] : hashedResources)
    if (r->offlineEarnings > 0) record[KindName(type)] = r->offlineEarnings;
  // With nothing pending the key is deleted, so an older record cannot be offered again.
  if (record.empty())
    services_.prefs->DeleteKey(PENDING_OFFLINE_KEY);
  else
    services_.prefs->SetString(PENDING_OFFLINE_KEY, SaveJson::Dump(record));
}

void ResourceManager::ForgetPendingOfflineEarnings() {
  if (services_.prefs) services_.prefs->DeleteKey(PENDING_OFFLINE_KEY);
}

// A readable record stays in the store after this call. A second call would add the same amounts
// again, so the record has to be rewritten by KeepPendingOfflineEarnings or dropped by
// ForgetPendingOfflineEarnings.
bool ResourceManager::TakeBackPendingOfflineEarnings() {
  if (!services_.prefs || !services_.prefs->HasKey(PENDING_OFFLINE_KEY)) return false;
  const std::string text = services_.prefs->GetString(PENDING_OFFLINE_KEY);
  std::string error;
  auto record = SaveJson::Parse(text, error);
  if (!record || !record->is_object()) {
    eng::Log::Error(std::string(PREFIX) + "the offline earnings kept in \"" + PENDING_OFFLINE_KEY +
                    "\" are unreadable (" + (record ? "not an object" : error) + "); they are dropped");
    ForgetPendingOfflineEarnings();
    return false;
  }
  bool any = false;
  for (auto& [type, r] : hashedResources) {
    auto it = record->find(KindName(type));
    if (it == record->end()) continue;
    // A value that is not a number becomes -1, so the check below refuses it together with
    // negative amounts. One bad entry does not stop the other kinds from being read.
    const double amount = it->is_number() ? it->get<double>() : -1;
    if (!std::isfinite(amount) || amount < 0) {
      eng::Log::Error(std::string(PREFIX) + "the offline earnings kept for " + KindName(type) + " (" + it->dump() +
                      ") are not an amount; they are dropped");
      continue;
    }
    r->offlineEarnings += amount;
    any = any || amount > 0;
  }
  return any;
}

void ResourceManager::SaveResource(ElementType type) {
  const Resource* r = Find(type, "SaveResource");
  if (!r) return;
  if (services_.prefs) services_.prefs->SetString(KindName(type), StoredNumber::Format(r->value()));
  // The hook takes over the time stamp completely; the manager writes its own only when no hook is
  // set and both store and clock are present.
  if (services_.updateSaveTime) {
    services_.updateSaveTime();
  } else if (services_.prefs && services_.clock) {
    services_.prefs->SetString(LAST_SAVE_TIME_KEY, DateTimeStamp::NowLocal(*services_.clock).ToString());
  }
}

void ResourceManager::LoadResources() {
  if (!services_.prefs) {
    eng::Log::Error(std::string(PREFIX) + "LoadResources: no preference store");
    return;
  }
  for (auto& [type, r] : hashedResources) {
    const std::string key = KindName(type);
    double value = 0;
    auto stored = services_.prefs->Get(key);
    // The store can hold a balance as an integer or as text; a missing key leaves the value at 0.
    if (stored && std::holds_alternative<int64_t>(*stored)) {
      value = static_cast<double>(std::get<int64_t>(*stored));
    } else if (stored) {
      value = StoredNumber::Parse(std::get<std::string>(*stored), "RESOURCE MANAGER: \"" + key + "\"").value_or(0);
    }
    if (!Resource::IsValidBalance(value)) {
      eng::Log::Error(std::string(PREFIX) + "stored balance of " + key + " is " + StoredNumber::Format(value) +
                      "; read as 0");
      value = 0;
    }
    // Telling OnChange here runs SaveResource, which writes the balance back and also renews the
    // save time. Code that needs the previous save time must read it before loading.
    r->SetValue(value, "LoadResources");
  }
}

float ResourceManager::OfflineMinutes(double secondsAway) {
  if (std::isnan(secondsAway) || secondsAway < 0) return 0;
  // The added 1 means that 0 seconds count as 1 minute and 600 seconds as 11; the cap of 120 is
  // reached at 7140 seconds. Capping before the conversion to float keeps huge or infinite times
  // in range.
  const double minutes = std::min(secondsAway / 60.0 + 1.0, static_cast<double>(OFFLINE_MAX_MINUTES));
  return std::min(static_cast<float>(minutes), OFFLINE_MAX_MINUTES);
}

double ResourceManager::OfflineEarningsFor(double incomePerSecond, double secondsAway) {
  if (!std::isfinite(incomePerSecond) || incomePerSecond < 0) incomePerSecond = 0;
  return incomePerSecond * static_cast<double>(OfflineMinutes(secondsAway)) * OFFLINE_SECONDS_PER_MINUTE;
}

// Exactly 60 seconds pay nothing, and a not-a-number time compares false and pays nothing either.
bool ResourceManager::ShouldCountOfflineEarnings(double secondsAway) { return secondsAway > OFFLINE_MIN_SECONDS; }

double ResourceManager::OfflineEarningsShown(double pending) { return pending * OFFLINE_VIP_MULTIPLIER; }

}  // namespace qm
