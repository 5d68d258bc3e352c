/*
 * Writes the crate queue as JSON text piece by piece and reads it back through a parser, keeping
 * head-first order both ways. Text that is unusable as a whole yields nothing, while a bad entry
 * is dropped and the others still load.
 */
#include "game/field/WaitBox.h"

#include "game/persistence/SaveFormats.h"

namespace qm {

std::string WaitBox::QueueToJson(const std::deque<WaitBox>& queue) {
  std::string out;
  // Two brackets plus a rough 80 characters per crate: three crates reserve 242.
  out.reserve(2 + queue.size() * 80);
  out += '[';
  for (const WaitBox& box : queue) {
    // A length of 1 means only the bracket is written, so the first crate gets no comma; an empty
    // queue gives "[]".
    if (out.size() > 1) out += ',';
    out += "{\"type\":";
    SaveJson::AppendInt(out, static_cast<int32_t>(box.type));
    out += ",\"elementId\":";
    if (box.elementId)
      SaveJson::AppendElementId(out, *box.elementId);
    else
      out += "null";
    out += box.freeGoldBox ? ",\"freeGoldBox\":true}" : ",\"freeGoldBox\":false}";
  }
  out += ']';
  return out;
}

std::optional<std::vector<WaitBox>> WaitBox::QueueFromJson(std::string_view text, std::string& error,
                                                           int* skipped) {
  if (skipped) *skipped = 0;
  auto j = SaveJson::Parse(text, error);
  if (!j) return std::nullopt;
  if (!j->is_array()) {
    error = "expected an array of crates";
    return std::nullopt;
  }
  std::vector<WaitBox> out;
  for (size_t i = 0; i < j->size(); ++i) {
    const auto& e = (*j)[i];
    std::string why;
    WaitBox box;
    bool ok = e.is_object();
    if (!ok) why = "not an object";
    int32_t type = 0;
    if (ok && !SaveJson::ReadInt32(e, "type", type, why, true)) ok = false;
    if (ok) {
      auto t = BoxTypeFromInt(type);
      if (!t) {
        ok = false;
        why = "no box type " + std::to_string(type);
      } else {
        box.type = *t;
      }
    }
    if (ok) {
      auto id = e.find("elementId");
      // A missing elementId and a null one both leave the content undecided.
      if (id != e.end() && !id->is_null()) {
        ElementId eid;
        if (SaveJson::ToElementId(*id, eid, why))
          box.elementId = eid;
        else
          ok = false;
      }
    }
    if (ok) {
      auto free = e.find("freeGoldBox");
      // An absent flag keeps the default false, but a value of another type rejects the entry.
      if (free != e.end() && !free->is_boolean()) {
        ok = false;
        why = "\"freeGoldBox\" is not true or false";
      } else if (free != e.end()) {
        box.freeGoldBox = free->get<bool>();
      }
    }
    if (!ok) {
      // With a counter, only the first bad entry writes the error: if entries 1 and 4 fail, the
      // count is 2 and the text names entry 1. Without one, text already in the error is kept.
      if (skipped && (*skipped)++ == 0) error = "entry " + std::to_string(i) + ": " + why;
      if (!skipped && error.empty()) error = "entry " + std::to_string(i) + ": " + why;
      continue;
    }
    out.push_back(box);
  }
  return out;
}

}  // namespace qm
