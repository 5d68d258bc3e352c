#pragma once
// A preference store that lives only in memory: for tests and for runs that
// must not touch the player's data. Counts the frame ends and flushes it is
// asked for, so tests can check when the game asks for a save.
#include <map>

#include "engine/prefs/PreferenceStore.h"

namespace eng {

class MemoryPreferenceStore final : public IPreferenceStore {
 public:
  bool HasKey(const std::string& key) const override;
  std::optional<PrefValue> Get(const std::string& key) const override;
  void SetInt(const std::string& key, int64_t value) override;
  void SetString(const std::string& key, const std::string& value) override;
  void DeleteKey(const std::string& key) override;
  void DeleteAll() override;
  void EndFrame() override;
  void Flush() override;
  uint64_t Revision() const override { return revision_; }

  // Every stored value, in key order.
  const std::map<std::string, PrefValue>& Values() const { return values_; }
  int EndFrameCount() const { return endFrames_; }
  int FlushCount() const { return flushes_; }

 private:
  std::map<std::string, PrefValue> values_;
  int endFrames_ = 0;
  int flushes_ = 0;
  uint64_t revision_ = NextPrefRevision();
};

}  // namespace eng
