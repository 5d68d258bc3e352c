#pragma once
// The two crystal balances (one Resource per element kind): adding, paying prices,
// affordability, saving each balance the moment it changes, and the counting of
// offline earnings. A long-lived scene object reached through the registry.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/time/WallClock.h"
#include "game/core/ElementTypes.h"
#include "game/economy/CrystalPrice.h"
#include "game/economy/Resource.h"

namespace qm {

class EventManager;

class ResourceManager : public eng::Component {
 public:
  // Seconds away that pay nothing: offline earnings are counted only after more than this.
  static constexpr double OFFLINE_MIN_SECONDS = 60;
  // Minutes of income paid at most for one absence.
  static constexpr float OFFLINE_MAX_MINUTES = 120;
  // Seconds of income paid per minute counted: half the minute.
  static constexpr double OFFLINE_SECONDS_PER_MINUTE = 30;
  // The VIP benefit every player has doubles the amounts shown and paid.
  static constexpr double OFFLINE_VIP_MULTIPLIER = 2;
  static constexpr const char* LAST_SAVE_TIME_KEY = "last_save_time";
  // Offline earnings counted and not yet taken: {"Inanimate": amount, "Life": amount}.
  static constexpr const char* PENDING_OFFLINE_KEY = "offline_earnings_pending";

  // What the manager needs from the rest of the game; everything may stay empty.
  struct Services {
    EventManager* eventManager = nullptr;    // RESOURCE_VALUE_CHANGED goes here
    eng::IPreferenceStore* prefs = nullptr;  // the balances are written here at once
    const eng::IWallClock* clock = nullptr;  // stamps "last_save_time" after each balance write
    // The field's income per second of a kind without any multiplier; 0 when empty.
    std::function<double(ElementType)> incomePerSecond;
    // Replaces the "last_save_time" stamp written after each balance write (the save
    // store's own UpdateSaveTime, which also keeps the moment in memory).
    std::function<void()> updateSaveTime;
  };

  // A scene object: takes the designer records (or the "resources/..." assets when none
  // were set) and its services from the registry and the engine when it wakes.
  ResourceManager() = default;
  explicit ResourceManager(std::vector<Resource> resources_) : resources(std::move(resources_)) {}
  // Ready at once with what it is given (tests, or a manager built in code).
  ResourceManager(std::vector<Resource> resources_, Services services);

  void Awake() override;

  void SetIncomePerSecond(std::function<double(ElementType)> fn) { services_.incomePerSecond = std::move(fn); }
  void SetUpdateSaveTime(std::function<void()> fn) { services_.updateSaveTime = std::move(fn); }
  bool Ready() const { return ready_; }

  // Balance of `type` += `value` (either sign); tells OnChange and raises RESOURCE_VALUE_CHANGED.
  // A result below 0, not-a-number or infinite is refused with a log line: nothing changes
  // and nothing is raised. Returns whether the balance changed.
  bool AddResourceValue(ElementType type, double value);
  // While a batch is open (BeginBatch .. EndBatch, nested ones count as one), each
  // AddResourceValue changes its balance at once, so every read sees it, but the
  // balance's OnChange (its save and its labels) and RESOURCE_VALUE_CHANGED are
  // told once per changed kind when the outermost batch ends. The profit sweep
  // pays a whole column in one batch: within one frame, so a commit (at the end
  // of a frame at the earliest) never falls between a payment and its save.
  void BeginBatch() { ++batchDepth_; }
  void EndBatch();
  class Batch {
   public:
    explicit Batch(ResourceManager* manager) : manager_(manager) {
      if (manager_) manager_->BeginBatch();
    }
    ~Batch() {
      if (manager_) manager_->EndBatch();
    }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    ResourceManager* manager_;
  };

  // Pays `subtractedValue` when the balance holds it: OnChange, RESOURCE_VALUE_CHANGED, true.
  // Otherwise (or for an amount below 0, not-a-number or infinite) nothing changes, nothing
  // is raised and the result is false.
  bool SubtractResourceValue(ElementType type, double subtractedValue);
  // As above with the price's kind and amount, then RESOURCE_VALUE_CHANGED once more
  // whatever the outcome (so twice on success, once on refusal).
  bool SubtractResourceValue(const CrystalPrice& price);
  // Sets the balance (loading); tells OnChange, raises no bus event. Invalid values are
  // refused as in AddResourceValue.
  bool SetResourceValue(ElementType type, double value);
  double GetResourceValue(ElementType type) const;
  double GetResourceEarningsValue(ElementType type) const;
  // The kind's crystal picture ("" for a kind without a record).
  std::string GetResourceIcon(ElementType type) const;
  // The kind's OnChange list, or nullptr for a kind without a record.
  ChangeDelegate* GetResourceChangeDelegate(ElementType type);
  // True when the balance of the price's kind is at least its amount; false for a price
  // below 0, not-a-number or infinite.
  bool CanAfford(const CrystalPrice& price) const;

  // Every kind's pending amount becomes its offline earnings for `time` seconds away,
  // replacing what was pending. One trace line per kind.
  void CountOfflineEarnings(double time);
  // Adds every pending amount to its balance (OnChange, no bus event) and clears it.
  void ApplyOfflineEarnings();
  // The pending amounts wait in the store until the player takes them, so that a
  // game ended while they are on offer (killed, crashed) offers them again at its
  // next start: Keep writes every kind's pending amount, Forget drops the record once
  // they are paid, and TakeBack adds the record's amounts to what is pending now
  // (true when it held any; a malformed record is logged and dropped).
  void KeepPendingOfflineEarnings();
  void ForgetPendingOfflineEarnings();
  bool TakeBackPendingOfflineEarnings();

  // Writes the balance of `type` under its kind's name, then the save time.
  void SaveResource(ElementType type);
  // Sets every balance from the store: the number text under the kind's name, 0 when
  // missing; unreadable or invalid text is logged and read as 0 (and written back so).
  void LoadResources();

  // --- the rules of offline earnings, as plain functions ---
  // The minutes counted for `secondsAway`: seconds / 60 + 1 in single precision, at most
  // OFFLINE_MAX_MINUTES; 0 for a negative or not-a-number time (a clock moved back pays nothing).
  static float OfflineMinutes(double secondsAway);
  // The pending amount of one kind: income per second × minutes × 30 (before the VIP doubling).
  // An income below 0, not-a-number or infinite counts as 0.
  static double OfflineEarningsFor(double incomePerSecond, double secondsAway);
  // Whether an absence of `secondsAway` pays anything (more than a minute).
  static bool ShouldCountOfflineEarnings(double secondsAway);
  // The amount shown and paid for a pending amount: doubled by the VIP benefit.
  static double OfflineEarningsShown(double pending);

  // Designer-set: one record per kind, in order. Not resized once the manager is set
  // up: hashedResources and the OnChange subscribers point into it.
  std::vector<Resource> resources;
  // Built from `resources` when the manager is set up.
  std::map<ElementType, Resource*> hashedResources;

 private:
  void Init();
  Resource* Find(ElementType type, const char* op);
  const Resource* Find(ElementType type, const char* op) const;
  void RaiseChanged();
  double IncomeOf(ElementType type) const;

  Services services_;
  bool ready_ = false;
  int batchDepth_ = 0;
  std::vector<Resource*> batched_;  // changed while the batch is open, each once
};

}  // namespace qm
