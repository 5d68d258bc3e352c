#pragma once
// A returning player's saved field, written the way the save store keeps it:
// side x side cells (grass and ground in a checkerboard, the VIP tile in the
// corner) with an element on every other cell, the first tutorial done.
#include <string>

#include "engine/prefs/PreferenceStore.h"

namespace qmtest {

inline void WriteSavedField(eng::IPreferenceStore& prefs, int side) {
  std::string rows, types, elements = "[";
  for (int x = 0; x < side; ++x) rows += std::to_string(side) + ",";
  for (int x = 0; x < side; ++x)
    for (int y = 0; y < side; ++y) {
      types += (x == 0 && y == 0) ? "2," : std::to_string((x + y) % 2) + ",";
      if (x == 0 && y == 0) continue;
      elements += "{\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y) + ",\"id\":{\"type\":" +
                  std::to_string((x + y) % 2) + ",\"index\":" + std::to_string((x * 3 + y) % 8) +
                  ",\"skin\":0},\"box\":0},";
    }
  elements.back() = ']';
  prefs.SetInt("tutorial_complete", 1);
  prefs.SetInt("save_sersion", 2);
  prefs.SetString("field_rows", rows);
  prefs.SetString("field_types", types);
  prefs.SetString("max_unlocked", "[8,8]");
  prefs.SetString("elements_v2", elements);
}

}  // namespace qmtest
