/*
 * Streams JSON text through the parser's event interface and collects the member names of the
 * outermost object without building a value. The handler counts open containers and appends a name
 * to the caller's vector only while that count is 1. The function below then empties the vector if
 * the parse failed or the outermost value was not an object.
 */
#include "engine/data/JsonText.h"

#include <unordered_set>

namespace eng {
namespace {

// Collects the names at depth 1 and nothing else.
struct KeyOrderSax {
  std::vector<std::string>* keys;
  std::unordered_set<std::string> seen;
  int depth = 0;
  bool topIsObject = false;

  bool null() { return true; }
  bool boolean(bool) { return true; }
  bool number_integer(nlohmann::json::number_integer_t) { return true; }
  bool number_unsigned(nlohmann::json::number_unsigned_t) { return true; }
  bool number_float(nlohmann::json::number_float_t, const std::string&) { return true; }
  bool string(std::string&) { return true; }
  bool binary(nlohmann::json::binary_t&) { return true; }
  bool start_object(std::size_t) {
    if (depth == 0) topIsObject = true;
    // Returning false stops the parse, so opening a 65th nested container makes the whole text
    // fail.
    return ++depth <= MAX_JSON_DEPTH;
  }
  bool end_object() {
    --depth;
    return true;
  }
  bool start_array(std::size_t) { return ++depth <= MAX_JSON_DEPTH; }
  bool end_array() {
    --depth;
    return true;
  }
  bool key(std::string& name) {
    // The vector keeps the written order and the set filters repeats: {"b":1,"a":{"c":2},"b":3}
    // gives b, a.
    if (depth == 1 && seen.insert(name).second) keys->push_back(name);
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception&) { return false; }
};

}  // namespace

std::vector<std::string> TopLevelKeyOrder(std::string_view text) {
  std::vector<std::string> keys;
  KeyOrderSax sax{&keys, {}, 0, false};
  bool ok = nlohmann::json::sax_parse(text.begin(), text.end(), &sax, nlohmann::json::input_format_t::json, true);
  if (!ok || !sax.topIsObject) keys.clear();
  return keys;
}

}  // namespace eng
