/*
 * Appends analytics reports to a file as JSON lines and converts std::any parameter values to text
 * or JSON. WriteEvent and WriteProperty each build one ordered object and pass it to WriteLine,
 * which opens the file anew for each line, so no handle stays open between calls.
 */
#include "game/services/AnalyticsFile.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>

#include "engine/log/Log.h"

namespace qm {

AnalyticsFile::AnalyticsFile(std::filesystem::path dataDir) {
  if (!dataDir.empty()) path_ = dataDir / FILE_NAME;
}

void AnalyticsFile::WriteEvent(const std::string& provider, const std::string& event, nlohmann::ordered_json params) {
  // A null, scalar or array becomes {}, so "params" holds an object on each event line.
  if (!params.is_object()) params = nlohmann::ordered_json::object();
  WriteLine({{"provider", provider}, {"event", event}, {"params", std::move(params)}});
}

void AnalyticsFile::WriteProperty(const std::string& provider, const std::string& property,
                                  nlohmann::ordered_json value) {
  WriteLine({{"provider", provider}, {"property", property}, {"value", std::move(value)}});
}

void AnalyticsFile::WriteLine(const nlohmann::ordered_json& line) {
  if (path_.empty()) return;
  // Text that is not UTF-8 (a designer's key, a network's name) is written with
  // replacement characters rather than losing the line.
  std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  std::ofstream out(path_, std::ios::app | std::ios::binary);
  if (out) out << text << '\n';
  if (out) out.flush();
  // This catches a failed open, write or flush alike. Later lines are still attempted; only the
  // log message is held back.
  if (!out && !failureLogged_) {
    failureLogged_ = true;
    eng::Log::Error("ANALYTICS: cannot write " + path_.string() + "; analytics lines are lost from now on");
  }
}

std::optional<std::string> AnalyticsText(const std::any& value) {
  // any_cast matches the exact stored type, so a uint32_t, for example, passes all these tests and
  // ends as nullopt.
  if (const auto* s = std::any_cast<std::string>(&value)) return *s;
  if (const auto* c = std::any_cast<const char*>(&value)) return std::string(*c ? *c : "");
  if (const auto* i = std::any_cast<int32_t>(&value)) return std::to_string(*i);
  if (const auto* l = std::any_cast<int64_t>(&value)) return std::to_string(*l);
  if (const auto* b = std::any_cast<bool>(&value)) return std::string(*b ? "True" : "False");
  const double* d = std::any_cast<double>(&value);
  const float* f = std::any_cast<float>(&value);
  if (d || f) {
    double v = d ? *d : static_cast<double>(*f);
    std::ostringstream s;
    // With 17 significant digits a double reads back exactly, at the price of 0.1 being written as
    // 0.10000000000000001.
    s.precision(17);
    s << v;
    return s.str();
  }
  return std::nullopt;
}

nlohmann::ordered_json AnalyticsJson(const std::any& value) {
  if (const auto* i = std::any_cast<int32_t>(&value)) return *i;
  if (const auto* l = std::any_cast<int64_t>(&value)) return *l;
  if (const auto* b = std::any_cast<bool>(&value)) return *b;
  // JSON has no NaN or infinity, so such a double becomes null.
  if (const auto* d = std::any_cast<double>(&value)) return std::isfinite(*d) ? nlohmann::ordered_json(*d) : nullptr;
  if (auto text = AnalyticsText(value)) return *text;
  return "";
}

}  // namespace qm
