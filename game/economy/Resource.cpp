/*
 * Guards a crystal balance, loads the designer records and converts balances to and from text.
 * SetValue goes through SetValueUntold, which refuses bad values, and tells subscribers after
 * storing, so they read the new balance. LoadAssets reads one file per kind and lets FromJson
 * check it; a bad file costs that one record and not the other. What Format writes, Parse reads
 * back to the same number.
 */
#include "game/economy/Resource.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "engine/data/DataAssets.h"
#include "engine/log/Log.h"

namespace qm {

ChangeDelegate::Token ChangeDelegate::Add(std::function<void()> fn) {
  // Tokens count up and are not reused, so an old token cannot remove a later callback.
  Token t = next_++;
  callbacks_.emplace_back(t, std::move(fn));
  return t;
}

void ChangeDelegate::Remove(Token token) {
  for (auto it = callbacks_.begin(); it != callbacks_.end(); ++it) {
    if (it->first == token) {
      // erase invalidates the iterator, so the loop must end here; tokens are unique, so no second
      // match is missed.
      callbacks_.erase(it);
      return;
    }
  }
}

void ChangeDelegate::Invoke() const {
  if (callbacks_.empty()) return;
  // Work on the list as it was: a callback may add or remove callbacks.
  const auto snapshot = callbacks_;
  // A callback removed during this round is still called from the snapshot, so what it uses must
  // live until the round ends.
  for (const auto& [token, fn] : snapshot)
    if (fn) fn();
}

bool Resource::IsValidBalance(double v) { return std::isfinite(v) && v >= 0; }

bool Resource::SetValue(double v, std::string_view why) {
  if (!SetValueUntold(v, why)) return false;
  // Subscribers are told even when v equals the old balance.
  if (OnChange.HasSubscribers()) OnChange.Invoke();
  return true;
}

bool Resource::SetValueUntold(double v, std::string_view why) {
  if (!IsValidBalance(v)) {
    eng::Log::Error(std::string("RESOURCE: ") + std::string(ElementTypeName(type)) + " " + std::string(why) +
                    " refused: the balance would become " + StoredNumber::Format(v) + "; it stays " +
                    StoredNumber::Format(value_));
    return false;
  }
  // -0.0 passes the validity check and compares equal to 0, so it is replaced here.
  value_ = v == 0 ? 0.0 : v;  // no "-0" in the store
  return true;
}

std::string Resource::AssetPath(ElementType type) { return "resources/" + std::string(ElementTypeName(type)); }

std::optional<Resource> Resource::FromJson(const nlohmann::json& j, const std::string& file) {
  auto fail = [&](const std::string& what) {
    eng::Log::Error("RESOURCE: " + file + ": " + what);
    return std::optional<Resource>();
  };
  if (!j.is_object()) return fail("expected an object");
  Resource r;
  if (!j.contains("type")) return fail("/type: missing");
  const auto& t = j.at("type");
  std::optional<ElementType> kind;
  // The kind may be a name or a whole number; a fraction form such as 1.0 is refused.
  if (t.is_string()) kind = ElementTypeFromName(t.get<std::string>());
  else if (t.is_number_integer()) kind = ElementTypeFromInt(t.get<int64_t>());
  if (!kind) return fail("/type: expected \"Inanimate\" or \"Life\"");
  r.type = *kind;
  if (j.contains("icon")) {
    if (!j.at("icon").is_string()) return fail("/icon: expected a string");
    r.icon = j.at("icon").get<std::string>();
  }
  if (j.contains("offlineTimeMultiplier")) {
    const auto& m = j.at("offlineTimeMultiplier");
    // The type is tested first because get<double>() throws on a string.
    if (!m.is_number() || !std::isfinite(m.get<double>())) return fail("/offlineTimeMultiplier: expected a number");
    r.offlineTimeMultiplier = m.get<double>();
  }
  return r;
}

std::vector<Resource> Resource::LoadAssets(const eng::DataAssets& data) {
  std::vector<Resource> out;
  for (ElementType type : {ElementType::Inanimate, ElementType::Life}) {
    eng::DataError error;
    auto j = data.Load(AssetPath(type), &error);
    if (!j) {
      eng::Log::Error("RESOURCE: " + error.ToString());
      continue;
    }
    auto r = Resource::FromJson(*j, data.FileOf(AssetPath(type)).string());
    if (!r) continue;
    // Without this test a Life record in the Inanimate file would yield two Life records and no
    // Inanimate one.
    if (r->type != type) {
      eng::Log::Error("RESOURCE: " + data.FileOf(AssetPath(type)).string() + ": /type: the file of " +
                      std::string(ElementTypeName(type)) + " names " + std::string(ElementTypeName(r->type)));
      continue;
    }
    out.push_back(std::move(*r));
  }
  return out;
}

std::string StoredNumber::Format(double value) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, value);
  if (res.ec != std::errc()) return "0";
  // to_chars writes no terminating zero, so the string is cut at res.ptr.
  return std::string(buf, res.ptr);
}

std::optional<double> StoredNumber::Parse(std::string_view text, std::string_view what) {
  auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  // A separate view, so the log line still shows the sign. "+5" reads as 5; "+-5" keeps its plus
  // and is refused.
  std::string_view digits = text;
  // from_chars takes no leading '+'; a stored number never has one, but allow it.
  if (digits.size() > 1 && digits.front() == '+' && digits[1] != '-') digits.remove_prefix(1);
  double v = 0;
  auto res = std::from_chars(digits.data(), digits.data() + digits.size(), v);
  // The end pointer catches trailing text: "12abc" stops after 12. from_chars accepts "inf" and
  // "nan", hence isfinite. Negative numbers pass; SetValue is what refuses them.
  if (res.ec != std::errc() || res.ptr != digits.data() + digits.size() || !std::isfinite(v)) {
    eng::Log::Error(std::string(what) + ": unreadable number text \"" + std::string(text) + "\"");
    return std::nullopt;
  }
  return v;
}

}  // namespace qm
