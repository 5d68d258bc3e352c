#pragma once
// Reading JSON text, from designer data or from a saved value, with a nesting
// limit: text nested deeper than MAX_JSON_DEPTH levels is malformed, so that a
// hostile or broken file cannot exhaust the stack of the code that copies,
// walks or prints the value. Never throws; a failure fills `error` with a line
// fit for a log ("malformed JSON: ...", "nested deeper than 64 levels").
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng {

inline constexpr int MAX_JSON_DEPTH = 64;

namespace json_text_detail {
struct TooDeep {};

template <class Json>
typename Json::parser_callback_t DepthGuard(int maxDepth) {
  return [maxDepth](int depth, typename Json::parse_event_t event, Json&) {
    // `depth` counts the containers around the one that starts.
    if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
        depth >= maxDepth)
      throw TooDeep{};
    return true;
  };
}

template <class Json, class Parse>
std::optional<Json> Guarded(Parse parse, int maxDepth, std::string& error) {
  try {
    Json j = parse(DepthGuard<Json>(maxDepth));
    if (j.is_discarded()) {
      error = "malformed JSON";
      return std::nullopt;
    }
    return j;
  } catch (const TooDeep&) {
    error = "malformed JSON: nested deeper than " + std::to_string(maxDepth) + " levels";
  } catch (const nlohmann::json::exception& e) {
    error = std::string("malformed JSON: ") + e.what();
  } catch (const std::exception& e) {
    error = std::string("cannot be read: ") + e.what();
  }
  return std::nullopt;
}
}  // namespace json_text_detail

template <class Json = nlohmann::json>
std::optional<Json> ParseJson(std::string_view text, std::string& error, int maxDepth = MAX_JSON_DEPTH) {
  return json_text_detail::Guarded<Json>(
      [&](typename Json::parser_callback_t cb) { return Json::parse(text.begin(), text.end(), cb, true); }, maxDepth,
      error);
}

template <class Json = nlohmann::json>
std::optional<Json> ParseJson(std::istream& in, std::string& error, int maxDepth = MAX_JSON_DEPTH) {
  return json_text_detail::Guarded<Json>([&](typename Json::parser_callback_t cb) { return Json::parse(in, cb, true); },
                                         maxDepth, error);
}

}  // namespace eng

namespace eng {

// The member names of the top-level object of `text`, in the order they are
// written (a repeated name once, at its first place), in linear time: for
// values that must keep the saved order, parse them with ParseJson into a
// plain (sorted) object and walk it in this order, instead of an
// insertion-ordered object whose every insert searches the whole list. Empty
// when `text` is not an object or not valid JSON.
std::vector<std::string> TopLevelKeyOrder(std::string_view text);

}  // namespace eng
