/*
 * Turns field elements, collection items and the wheel's pending prizes into preference text and
 * back. The list and collection readers drop a bad entry, count it in `skipped` and carry on, so
 * one damaged entry does not cost the others. The prize list has no such skipping: one bad member
 * rejects the whole record. The JSON forms go through SaveJson, the older comma list through
 * ListText.
 */
#include "game/persistence/SaveRecords.h"

#include "engine/data/JsonText.h"

#include "game/field/Cell.h"
#include "game/field/Element.h"
#include "game/persistence/SaveFormats.h"

namespace qm {

// An empty cell yields its position with the default id and BoxType::NONE. Nothing in the record
// marks it as empty, so filter such cells out before building a list.
ElementSaveData ElementSaveData::FromCell(const Cell& cell) {
  ElementSaveData d;
  d.x = cell.position.x;
  d.y = cell.position.y;
  if (cell.element) {
    d.id = cell.element->id;
    d.box = cell.element->Box();
  }
  return d;
}

std::string ElementSaveData::ListToJson(const std::vector<ElementSaveData>& list) {
  std::string out;
  // An entry with one-digit numbers takes 56 characters plus its comma, so 64 leaves room for a
  // few longer numbers; a longer text merely reallocates.
  out.reserve(2 + list.size() * 64);
  out += '[';
  for (const auto& e : list) {
    // Before the first entry the text holds just the bracket, so a size above 1 means an entry
    // precedes this one.
    if (out.size() > 1) out += ',';
    out += "{\"x\":";
    SaveJson::AppendInt(out, e.x);
    out += ",\"y\":";
    SaveJson::AppendInt(out, e.y);
    out += ",\"id\":";
    SaveJson::AppendElementId(out, e.id);
    out += ",\"box\":";
    SaveJson::AppendInt(out, static_cast<int32_t>(e.box));
    out += '}';
  }
  out += ']';
  return out;
}

// A returned list can still come with `error` set, so test `skipped` to learn whether entries were
// lost.
std::optional<std::vector<ElementSaveData>> ElementSaveData::ListFromJson(std::string_view text,
                                                                          std::string& error, int& skipped) {
  skipped = 0;
  auto j = SaveJson::Parse(text, error);
  if (!j) return std::nullopt;
  if (!j->is_array()) {
    error = "expected an array of elements";
    return std::nullopt;
  }
  std::vector<ElementSaveData> out;
  out.reserve(j->size());
  for (size_t i = 0; i < j->size(); ++i) {
    const auto& e = (*j)[i];
    std::string why;
    ElementSaveData d;
    int32_t box = 0;
    bool ok = e.is_object();
    if (!ok) why = "not an object";
    // The chain stops at the first failure, so `why` describes the first bad member.
    ok = ok && SaveJson::ReadInt32(e, "x", d.x, why, true) && SaveJson::ReadInt32(e, "y", d.y, why, true) &&
         SaveJson::ReadInt32(e, "box", box, why, false);
    if (ok) {
      auto id = e.find("id");
      if (id == e.end()) {
        ok = false;
        why = "\"id\" is missing";
      } else {
        ok = SaveJson::ToElementId(*id, d.id, why);
      }
    }
    if (ok) {
      auto b = BoxTypeFromInt(box);
      if (!b) {
        ok = false;
        why = "no box type " + std::to_string(box);
      } else {
        d.box = *b;
      }
    }
    if (!ok) {
      // The index is the position in the stored array, not in the result. If entries 2 and 5 are
      // bad, `error` speaks of entry 2 and `skipped` ends at 2.
      if (skipped++ == 0) error = "entry " + std::to_string(i) + ": " + why;
      continue;
    }
    out.push_back(d);
  }
  return out;
}

// The order of the five numbers must match the offsets read in ListFromV1. The picture has no
// place here and is lost: x 2, y 1, kind 0, index 3, box 0 gives 2, 1, 0, 3, 0.
std::string ElementSaveData::ListToV1(const std::vector<ElementSaveData>& list) {
  std::vector<int32_t> values;
  values.reserve(list.size() * 5);
  for (const auto& e : list) {
    values.push_back(e.x);
    values.push_back(e.y);
    values.push_back(static_cast<int32_t>(e.id.type));
    values.push_back(e.id.index);
    values.push_back(static_cast<int32_t>(e.box));
  }
  return ListText::Format(values);
}

std::vector<ElementSaveData> ElementSaveData::ListFromV1(std::string_view text, int& skipped) {
  skipped = 0;
  std::vector<ElementSaveData> out;
  auto parts = ListText::Split(text);
  if (parts.size() <= 4) return out;
  // An incomplete tail is ignored: 11 parts give the groups at 0 and 5, and the eleventh is
  // dropped.
  for (size_t i = 0; i + 5 <= parts.size(); i += 5) {
    ElementSaveData d;
    d.x = ListText::ParseEntry(parts[i]);
    d.y = ListText::ParseEntry(parts[i + 1]);
    auto kind = ElementTypeFromInt(ListText::ParseEntry(parts[i + 2]));
    d.id.index = ListText::ParseEntry(parts[i + 3]);
    auto box = BoxTypeFromInt(ListText::ParseEntry(parts[i + 4]));
    // The loop still steps over all five parts of a rejected group, so the groups after it stay
    // aligned.
    if (!kind || !box) {
      ++skipped;
      continue;
    }
    d.id.type = *kind;
    d.id.skin = ElementId::SKIN::MAN;
    d.box = *box;
    out.push_back(d);
  }
  return out;
}

// Items are assigned by name, so when two entries share one, the later value replaces the earlier.
std::string CollectionSaveText::ToJson(const CollectionSave& collection) {
  SaveJsonValue out = SaveJsonValue::object();
  for (const auto& [key, item] : collection) {
    SaveJsonValue j = SaveJsonValue::object();
    j["elementId"] = SaveJson::FromElementId(item.elementId);
    j["openedSkins"] = SaveJson::FromIntArray(item.openedSkins);
    out[key] = std::move(j);
  }
  return SaveJson::Dump(out);
}

std::optional<CollectionSave> CollectionSaveText::FromJson(std::string_view text, std::string& error,
                                                           int& skipped) {
  skipped = 0;
  auto parsed = SaveJson::Parse(text, error);
  if (!parsed) return std::nullopt;
  const nlohmann::json& j = *parsed;
  if (!j.is_object()) {
    error = "expected an object of collection items";
    return std::nullopt;
  }
  CollectionSave out;
  // Keep the saved order of the entries (the parsed object is sorted by name).
  for (const std::string& name : eng::TopLevelKeyOrder(text)) {
    std::string why;
    CollectionItemSave item;
    const auto& v = j.at(name);
    bool ok = v.is_object();
    if (!ok) why = "not an object";
    if (ok) {
      auto id = v.find("elementId");
      if (id == v.end()) {
        ok = false;
        why = "\"elementId\" is missing";
      } else {
        ok = SaveJson::ToElementId(*id, item.elementId, why);
      }
    }
    if (ok) {
      auto skins = v.find("openedSkins");
      // An item without "openedSkins" is kept with an empty list; one whose list cannot be read is
      // dropped.
      if (skins != v.end()) ok = SaveJson::ToIntArray(*skins, item.openedSkins, why);
    }
    if (!ok) {
      if (skipped++ == 0) error = "\"" + name + "\": " + why;
      continue;
    }
    out.emplace_back(name, std::move(item));
  }
  return out;
}

std::string FortunePrizeList::ToJson() const {
  SaveJsonValue j = SaveJsonValue::object();
  j["prizeList"] = SaveJson::FromIntArray(prizeList);
  j["winnerPrize"] = winnerPrize;
  return SaveJson::Dump(j);
}

std::optional<FortunePrizeList> FortunePrizeList::FromJson(std::string_view text, std::string& error) {
  auto j = SaveJson::Parse(text, error);
  if (!j) return std::nullopt;
  if (!j->is_object()) {
    error = "expected an object";
    return std::nullopt;
  }
  FortunePrizeList p;
  // A missing or null list reads as no prizes, while a value of another shape fails the whole
  // record.
  if (auto list = j->find("prizeList"); list != j->end() && !list->is_null()) {
    if (!SaveJson::ToIntArray(*list, p.prizeList, error)) {
      error = "\"prizeList\": " + error;
      return std::nullopt;
    }
  }
  if (!SaveJson::ReadInt32(*j, "winnerPrize", p.winnerPrize, error)) return std::nullopt;
  return p;
}

}  // namespace qm
