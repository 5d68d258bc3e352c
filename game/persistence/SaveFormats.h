#pragma once
// The text forms of the player's saved progress: the comma lists of the field
// ("3,3,3,"), numbers as C-locale text, and the small JSON helpers every saved
// record shares (element ids, integer fields, arrays of integers). Readers never
// throw: they report what was wrong in `error` and the caller falls back.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/core/ElementTypes.h"

namespace qm {

// Integers each followed by a comma: {3, 3, 3} is "3,3,3,".
struct ListText {
  static std::string Format(const std::vector<int32_t>& values);
  // The entries between commas, the empty text after the final comma included
  // ("3,3," gives "3", "3", ""). Empty text gives one empty entry.
  static std::vector<std::string_view> Split(std::string_view text);
  // One entry as a 32-bit integer (spaces around it allowed); 0 when it is not one,
  // with *ok set to false.
  static int32_t ParseEntry(std::string_view entry, bool* ok = nullptr);
};

// Compact JSON with the members in the order they were added.
using SaveJsonValue = nlohmann::ordered_json;

struct SaveJson {
  // Compact text ("{"a":1,"b":[2,3]}"); text that is not valid UTF-8 is replaced, never thrown.
  static std::string Dump(const SaveJsonValue& value);
  // Parses text; nothing (with `error`) when it is not JSON.
  static std::optional<nlohmann::json> Parse(std::string_view text, std::string& error);

  // {"type": 0, "index": 3, "skin": 0}
  static SaveJsonValue FromElementId(const ElementId& id);
  // The same, appended to `out` as compact text (the saves that run on every change
  // build their text directly).
  static void AppendElementId(std::string& out, const ElementId& id);
  static void AppendInt(std::string& out, int64_t value);
  // Reads an element id; false (with `error`) for a missing member, a kind or picture
  // variant that does not exist, or an index that is not a 32-bit integer.
  static bool ToElementId(const nlohmann::json& j, ElementId& out, std::string& error);

  // A whole number that fits 32 (or 64) bits: an integer, or a floating number with no
  // fraction (some writers store 3 as 3.0). False for anything else.
  static bool AsInt32(const nlohmann::json& j, int32_t& out);
  static bool AsInt64(const nlohmann::json& j, int64_t& out);
  // Member `key` of an object as an integer. An absent member keeps `out` as it is and
  // succeeds unless `required`; a present member of the wrong kind fails with `error`.
  static bool ReadInt32(const nlohmann::json& obj, const char* key, int32_t& out, std::string& error,
                        bool required = false);
  static bool ReadInt64(const nlohmann::json& obj, const char* key, int64_t& out, std::string& error,
                        bool required = false);

  // [1, 2, 3]: false (with `error`) unless every entry is a 32-bit integer.
  static bool ToIntArray(const nlohmann::json& j, std::vector<int32_t>& out, std::string& error);
  // [[1, 2], [3]]
  static bool ToIntMatrix(const nlohmann::json& j, std::vector<std::vector<int32_t>>& out, std::string& error);
  static SaveJsonValue FromIntArray(const std::vector<int32_t>& values);
  static SaveJsonValue FromIntMatrix(const std::vector<std::vector<int32_t>>& values);
};

}  // namespace qm
