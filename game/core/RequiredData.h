#pragma once
// The designer data the game cannot be played without: the configuration
// record, both looks (skins) and every element line they name. A run on a
// missing or broken catalogue would save progress read against the wrong lines
// (discoveries are stored by line position), so the start stops instead. The
// start scene checks this before it loads the main scene.
#include <optional>

#include "engine/data/DataAssets.h"

namespace qm {

// The first fault in the looks and their element lines: a missing, folder-shaped,
// unreadable or malformed file, a look naming no lines, a line with no elements or
// with a record that is not an object, a kind named twice or not at all. Nothing
// when every look and line can be read whole.
std::optional<eng::DataError> CheckRequiredData(const eng::DataAssets& data);

}  // namespace qm
