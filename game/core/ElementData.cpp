/*
 * Builds one ElementData line from JSON, either passed in or loaded as an asset. A fault that
 * spoils the whole line, such as an unknown kind, ends the read and is returned through `error`. A
 * fault inside one record is only logged, and reading goes on with what is left.
 */
#include "game/core/ElementData.h"

#include "engine/log/Log.h"

namespace qm {

std::optional<ElementData> ElementData::FromJson(const nlohmann::json& j, const std::string& file,
                                                 eng::DataError* error) {
  auto fail = [&](const std::string& path, const std::string& message) -> std::optional<ElementData> {
    // `error` may be null; the caller then learns of the failure only from the empty result.
    if (error) *error = {file, path, message};
    return std::nullopt;
  };
  if (!j.is_object()) return fail("", "expected an object");
  ElementData out;
  if (!j.contains("type") || j.at("type").is_null()) return fail("/type", "the kind is missing");
  const auto& type = j.at("type");
  // Stays empty for a value that is neither text nor an integer, so 1.0 is refused although 1
  // means Life.
  std::optional<ElementType> kind;
  if (type.is_string())
    kind = ElementTypeFromName(type.get<std::string>());
  else if (type.is_number_integer())
    kind = ElementTypeFromInt(type.get<int64_t>());
  if (!kind) return fail("/type", "unknown kind " + type.dump() + " (expected \"Inanimate\" or \"Life\")");
  out.type = *kind;

  if (!j.contains("elements") || !j.at("elements").is_array()) return fail("/elements", "expected a list");
  eng::JsonReader root(j, file);
  eng::JsonReader list = root.Child("elements");
  for (size_t i = 0; i < j.at("elements").size(); ++i) {
    eng::JsonReader r = list.At(i);
    if (!r.json().is_object()) {
      eng::Log::Error("ELEMENT DATA: " + file + ": " + r.path() + ": expected an object; record skipped");
      // List position is the element index: if record 1 of 0 to 2 is skipped, record 2 becomes
      // element 1.
      continue;
    }
    ElementDataItem item;
    item.key = r.String("key");
    item.spriteDef = r.String("spriteDef");
    item.spriteWomen = r.String("spriteWomen");
    if (!r.ok()) {
      eng::Log::Error("ELEMENT DATA: " + r.error()->ToString());
      r = list.At(i);  // keep what could be read; the faulty field stays empty
    }
    // A missing key or picture is only logged. Dropping the record would shift the index of every
    // element after it.
    if (item.key.empty())
      eng::Log::Error("ELEMENT DATA: " + file + ": " + r.path() + ": the name key is missing");
    if (item.spriteDef.empty())
      eng::Log::Error("ELEMENT DATA: " + file + ": " + r.path() + " (" + item.key +
                      "): no default picture; the empty picture is shown");
    out.elements.push_back(std::move(item));
  }
  return out;
}

std::optional<ElementData> ElementData::FromAsset(const eng::DataAssets& data, const std::string& resourcePath,
                                                  eng::DataError* error) {
  auto j = data.Load(resourcePath, error);
  if (!j) return std::nullopt;
  return FromJson(*j, data.FileOf(resourcePath).string(), error);
}

}  // namespace qm
