/*
 * Converts between saved text and the values the game keeps: comma lists, element ids, and arrays
 * or tables of 32-bit integers. The JSON readers are layered: ReadInt32, ToIntArray and through it
 * ToIntMatrix rest on AsInt32, which narrows what AsInt64 accepts. A JSON reader writes `out` only
 * once the whole value has passed, so the caller's old value survives a failed read.
 */
#include "game/persistence/SaveFormats.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "engine/data/JsonText.h"

namespace qm {

std::string ListText::Format(const std::vector<int32_t>& values) {
  std::string out;
  out.reserve(values.size() * 3);
  // The longest 32-bit value, -2147483648, takes 11 characters, so the conversion cannot run out
  // of room and its error code needs no check.
  char buf[16];
  for (int32_t v : values) {
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, res.ptr);
    out.push_back(',');
  }
  return out;
}

// The pieces are views into `text`, not copies, so they may be used only while the caller's text
// lives. Neighbouring commas give an empty piece: "3,,4" becomes "3", "", "4".
std::vector<std::string_view> ListText::Split(std::string_view text) {
  std::vector<std::string_view> out;
  size_t start = 0;
  while (true) {
    size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) {
      out.push_back(text.substr(start));
      return out;
    }
    out.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
}

int32_t ListText::ParseEntry(std::string_view entry, bool* ok) {
  auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!entry.empty() && isSpace(entry.front())) entry.remove_prefix(1);
  while (!entry.empty() && isSpace(entry.back())) entry.remove_suffix(1);
  // from_chars does not accept a leading plus, so one is dropped here: "+5" reads as 5. In "+-5"
  // it stays, which makes the parse fail instead of giving -5.
  if (!entry.empty() && entry.front() == '+' && entry.size() > 1 && entry[1] != '-') entry.remove_prefix(1);
  int32_t v = 0;
  auto res = std::from_chars(entry.data(), entry.data() + entry.size(), v);
  // Checking that the parse stopped at the very end rejects "12x", which from_chars alone would
  // read as 12.
  bool good = !entry.empty() && res.ec == std::errc() && res.ptr == entry.data() + entry.size();
  if (ok) *ok = good;
  return good ? v : 0;
}

std::string SaveJson::Dump(const SaveJsonValue& value) {
  // An indent of -1 puts everything on one line; the replace handler turns bad UTF-8 into U+FFFD
  // where the default would throw.
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<nlohmann::json> SaveJson::Parse(std::string_view text, std::string& error) {
  std::string why;
  auto j = eng::ParseJson(text, why);
  // Only the nesting message is passed on from the parser; other failures become one fixed phrase.
  // `error` is left alone on success.
  if (!j) error = why.find("nested deeper") != std::string::npos ? why : "not valid JSON";
  return j;
}

SaveJsonValue SaveJson::FromElementId(const ElementId& id) {
  SaveJsonValue j = SaveJsonValue::object();
  j["type"] = static_cast<int32_t>(id.type);
  j["index"] = id.index;
  j["skin"] = static_cast<int32_t>(id.skin);
  return j;
}

void SaveJson::AppendInt(std::string& out, int64_t value) {
  char buf[24];
  auto res = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, res.ptr);
}

void SaveJson::AppendElementId(std::string& out, const ElementId& id) {
  out += "{\"type\":";
  AppendInt(out, static_cast<int32_t>(id.type));
  out += ",\"index\":";
  AppendInt(out, id.index);
  out += ",\"skin\":";
  AppendInt(out, static_cast<int32_t>(id.skin));
  out += '}';
}

bool SaveJson::ToElementId(const nlohmann::json& j, ElementId& out, std::string& error) {
  if (!j.is_object()) {
    error = "an element id must be an object";
    return false;
  }
  // A missing skin leaves the 0 set here, while a missing type or index ends the read.
  int32_t type = 0, index = 0, skin = 0;
  if (!ReadInt32(j, "type", type, error, true) || !ReadInt32(j, "index", index, error, true) ||
      !ReadInt32(j, "skin", skin, error, false))
    return false;
  auto kind = ElementTypeFromInt(type);
  if (!kind) {
    error = "no element kind " + std::to_string(type);
    return false;
  }
  if (skin != 0 && skin != 1) {
    error = "no picture variant " + std::to_string(skin);
    return false;
  }
  out = ElementId(*kind, index, static_cast<ElementId::SKIN>(skin));
  return true;
}

bool SaveJson::AsInt64(const nlohmann::json& j, int64_t& out) {
  if (j.is_number_integer()) {
    // Non-negative integers are held unsigned after parsing, and one above 2^63 - 1 would turn
    // negative in the conversion to int64_t.
    if (j.is_number_unsigned() && j.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
      return false;
    out = j.get<int64_t>();
    return true;
  }
  if (j.is_number_float()) {
    double d = j.get<double>();
    // 2^63 is the first double past the 64-bit range.
    if (!std::isfinite(d) || d != std::trunc(d) || d < -9223372036854775808.0 || d >= 9223372036854775808.0)
      return false;
    // The cast is defined only because the range was checked first; 3.0 gives 3, and 3.5 has
    // already been refused.
    out = static_cast<int64_t>(d);
    return true;
  }
  return false;
}

bool SaveJson::AsInt32(const nlohmann::json& j, int32_t& out) {
  int64_t v = 0;
  if (!AsInt64(j, v) || v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
    return false;
  out = static_cast<int32_t>(v);
  return true;
}

bool SaveJson::ReadInt32(const nlohmann::json& obj, const char* key, int32_t& out, std::string& error,
                         bool required) {
  // find also returns end() when `obj` is not an object, so such a value is treated as a missing
  // member.
  auto it = obj.find(key);
  if (it == obj.end()) {
    if (required) error = std::string("\"") + key + "\" is missing";
    return !required;
  }
  if (!AsInt32(*it, out)) {
    error = std::string("\"") + key + "\" is not a 32-bit whole number";
    return false;
  }
  return true;
}

bool SaveJson::ReadInt64(const nlohmann::json& obj, const char* key, int64_t& out, std::string& error,
                         bool required) {
  auto it = obj.find(key);
  if (it == obj.end()) {
    if (required) error = std::string("\"") + key + "\" is missing";
    return !required;
  }
  if (!AsInt64(*it, out)) {
    error = std::string("\"") + key + "\" is not a 64-bit whole number";
    return false;
  }
  return true;
}

bool SaveJson::ToIntArray(const nlohmann::json& j, std::vector<int32_t>& out, std::string& error) {
  if (!j.is_array()) {
    error = "expected an array of whole numbers";
    return false;
  }
  std::vector<int32_t> values;
  values.reserve(j.size());
  for (size_t i = 0; i < j.size(); ++i) {
    int32_t v = 0;
    if (!AsInt32(j[i], v)) {
      error = "entry " + std::to_string(i) + " is not a 32-bit whole number";
      return false;
    }
    values.push_back(v);
  }
  out = std::move(values);
  return true;
}

bool SaveJson::ToIntMatrix(const nlohmann::json& j, std::vector<std::vector<int32_t>>& out, std::string& error) {
  if (!j.is_array()) {
    error = "expected an array of arrays of whole numbers";
    return false;
  }
  std::vector<std::vector<int32_t>> rows;
  rows.reserve(j.size());
  for (size_t i = 0; i < j.size(); ++i) {
    std::vector<int32_t> row;
    std::string rowError;
    if (!ToIntArray(j[i], row, rowError)) {
      // A bad value at the start of the third row reads "row 2: entry 0 is not a 32-bit whole
      // number", since both counts start at 0.
      error = "row " + std::to_string(i) + ": " + rowError;
      return false;
    }
    rows.push_back(std::move(row));
  }
  out = std::move(rows);
  return true;
}

SaveJsonValue SaveJson::FromIntArray(const std::vector<int32_t>& values) {
  SaveJsonValue j = SaveJsonValue::array();
  for (int32_t v : values) j.push_back(v);
  return j;
}

SaveJsonValue SaveJson::FromIntMatrix(const std::vector<std::vector<int32_t>>& values) {
  SaveJsonValue j = SaveJsonValue::array();
  for (const auto& row : values) j.push_back(FromIntArray(row));
  return j;
}

}  // namespace qm
