/*
 * Looks up text arguments so that a missing map, an absent key and a value of another type all
 * give nullopt.
 */
#include "game/ui/DialogParams.h"

namespace qm {

std::optional<std::string> ParamString(const DialogParams* params, const std::string& key) {
  if (!params) return std::nullopt;
  auto it = params->find(key);
  if (it == params->end()) return std::nullopt;
  if (auto* s = std::any_cast<std::string>(&it->second)) return *s;
  // A stored null pointer gives an empty string, since building std::string from null is
  // undefined.
  if (auto* c = std::any_cast<const char*>(&it->second)) return *c ? std::string(*c) : std::string();
  return std::nullopt;
}

}  // namespace qm
