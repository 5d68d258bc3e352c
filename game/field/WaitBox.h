#pragma once
// One crate waiting in the game controller's queue to drop onto the field, and
// the saved form of the whole queue ("box_queue": a JSON array, head first).
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/ElementTypes.h"

namespace qm {

struct WaitBox {
  BoxType type = BoxType::BOX;
  // The element the crate must hold; absent when its content is decided as it drops.
  std::optional<ElementId> elementId;
  bool freeGoldBox = false;  // always false

  WaitBox() = default;
  explicit WaitBox(BoxType type_, std::optional<ElementId> id = std::nullopt) : type(type_), elementId(id) {}
  bool operator==(const WaitBox&) const = default;

  // [{"type":1,"elementId":{"type":0,"index":3,"skin":0},"freeGoldBox":false},
  //  {"type":6,"elementId":null,"freeGoldBox":false}]
  static std::string QueueToJson(const std::deque<WaitBox>& queue);
  // Reads a saved queue. Nothing (with `error`) when the text is not a JSON array; an
  // entry that is not a crate (an unknown box type, a broken element id) is left out and
  // counted in `skipped`, with the first such fault in `error`.
  static std::optional<std::vector<WaitBox>> QueueFromJson(std::string_view text, std::string& error,
                                                           int* skipped = nullptr);
};

}  // namespace qm
