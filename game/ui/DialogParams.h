#pragma once
// The arguments a dialog is opened with: a map from string keys ("start",
// "mode", "goto", "from", "open_collection") to values of any type. A dialog
// opened without arguments gets a null pointer instead of a map.
#include <any>
#include <map>
#include <optional>
#include <string>

namespace qm {

using DialogParams = std::map<std::string, std::any>;

// The text under `key`, whether it was stored as std::string or as a string
// literal; nothing when the map is missing, the key is absent or holds another type.
std::optional<std::string> ParamString(const DialogParams* params, const std::string& key);

// The value under `key` as T (exact type); nullptr when absent or of another type.
template <class T>
const T* ParamAs(const DialogParams* params, const std::string& key) {
  if (!params) return nullptr;
  auto it = params->find(key);
  return it == params->end() ? nullptr : std::any_cast<T>(&it->second);
}

}  // namespace qm
