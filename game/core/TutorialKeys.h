#pragma once
// The tutorial's stored progress and the one way to read it, shared by the
// tutorial and by everything that behaves differently before the first
// tutorial has ended (elements, the field view, the chest button).
//
// All three keys hold 1 or 0. A stored value that is neither is read with one
// log line: "tutorial_complete" then counts as complete only when a saved field
// exists, and "tutorial04" and "tutorial05" count as not set.
#include <string>

namespace eng {
class IPreferenceStore;
}

namespace qm {

struct TutorialKeys {
  static constexpr const char* FIRST_COMPLETE = "tutorial_complete";
  static constexpr const char* SHOP_STARTED = "tutorial04";
  static constexpr const char* SHOP_COMPLETE = "tutorial05";
  // The save store's record of the field's rows: present once a field was saved.
  static constexpr const char* SAVED_FIELD = "field_rows";

  // "tutorial_complete" holds 1 (with the rule above for other values).
  static bool FirstComplete(const eng::IPreferenceStore* prefs);
  // The key holds 1 ("tutorial04", "tutorial05"; other values count as 0).
  static bool IsSet(const eng::IPreferenceStore* prefs, const std::string& key);
};

}  // namespace qm
