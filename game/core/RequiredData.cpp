/*
 * Walks the original look and then the reskin, stopping at the first fault, so a caller learns of
 * one error per run. Each look yields a list of line paths; CheckLine parses each one and notes
 * its kind in a set that lasts for that look. Parsed lines are dropped once checked.
 */
#include "game/core/RequiredData.h"

#include <set>

#include "game/core/ElementData.h"
#include "game/core/ElementTypes.h"
#include "game/core/SkinController.h"

namespace qm {
namespace {

std::optional<eng::DataError> CheckLine(const eng::DataAssets& data, const std::string& path, const std::string& skin,
                                        std::set<ElementType>& kinds) {
  eng::DataError error;
  auto line = ElementData::FromAsset(data, path, &error);
  if (!line) return error;
  const std::string file = data.FileOf(path).string();
  auto j = data.Load(path);
  // The raw count is taken separately because the parsed line alone cannot show a lost record: 5
  // written and 4 parsed differ, so the line is refused below.
  const size_t written = j && j->contains("elements") ? j->at("elements").size() : 0;
  if (line->elements.empty()) return eng::DataError{file, "/elements", "the line has no elements"};
  if (line->elements.size() != written)
    return eng::DataError{file, "/elements", "a record is not an object (the positions after it would shift)"};
  // A repeated kind is blamed on the look's file, since each line may be sound by itself.
  if (!kinds.insert(line->type).second)
    return eng::DataError{data.FileOf(skin).string(), "/data",
                          "the kind " + std::string(ElementTypeName(line->type)) + " has two lines"};
  return std::nullopt;
}

}  // namespace

std::optional<eng::DataError> CheckRequiredData(const eng::DataAssets& data) {
  for (const char* skin : {SkinController::ORIGINAL_ASSET, SkinController::RESKIN_ASSET}) {
    const std::string file = data.FileOf(skin).string();
    eng::DataError error;
    auto j = data.Load(skin, &error);
    if (!j) return error;
    if (!j->is_object()) return eng::DataError{file, "", "expected an object"};
    auto lines = j->find("data");
    if (lines == j->end() || !lines->is_array() || lines->empty())
      return eng::DataError{file, "/data", "expected the list of element lines"};
    // Fresh for each look, as both looks must name the same kinds.
    std::set<ElementType> kinds;
    for (size_t i = 0; i < lines->size(); ++i) {
      const auto& path = (*lines)[i];
      if (!path.is_string()) return eng::DataError{file, "/data/" + std::to_string(i), "expected a resource path"};
      if (auto bad = CheckLine(data, path.get<std::string>(), skin, kinds)) return bad;
    }
    // Repeats already returned above, so only absence is left: a look with just a Life line fails
    // here on Inanimate.
    for (ElementType kind : {ElementType::Inanimate, ElementType::Life})
      if (!kinds.count(kind))
        return eng::DataError{file, "/data", "no element line of the kind " + std::string(ElementTypeName(kind))};
  }
  return std::nullopt;
}

}  // namespace qm
