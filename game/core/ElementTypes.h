#pragma once
// The two kinds of elements and the id of one element: kind, place in the kind's
// evolution line and which of its pictures is shown. A kind is also the currency
// of its own crystals, and its name is the preference key of that balance.
#include <cstdint>
#include <optional>
#include <string_view>

namespace qm {

enum class ElementType : int32_t {
  Inanimate = 0,
  Life = 1,
};

inline constexpr int32_t ELEMENT_TYPE_COUNT = 2;

// "Inanimate" / "Life"; "Unknown" for a value outside the enumeration.
constexpr std::string_view ElementTypeName(ElementType type) {
  switch (type) {
    case ElementType::Inanimate: return "Inanimate";
    case ElementType::Life: return "Life";
  }
  return "Unknown";
}

// Reverse of ElementTypeName; nothing for any other text.
constexpr std::optional<ElementType> ElementTypeFromName(std::string_view name) {
  if (name == "Inanimate") return ElementType::Inanimate;
  if (name == "Life") return ElementType::Life;
  return std::nullopt;
}

// The kind held by a stored integer, or nothing when it is not 0 or 1.
constexpr std::optional<ElementType> ElementTypeFromInt(int64_t value) {
  if (value == 0) return ElementType::Inanimate;
  if (value == 1) return ElementType::Life;
  return std::nullopt;
}

// The other kind (the one whose crystals buy this kind's elements).
constexpr ElementType OtherElementType(ElementType type) {
  return type == ElementType::Inanimate ? ElementType::Life : ElementType::Inanimate;
}

struct ElementId {
  // Which picture of the element is shown: the default or the collection's second one.
  enum class SKIN : int32_t { MAN = 0, WOMAN = 1 };

  ElementType type = ElementType::Inanimate;
  int32_t index = 0;
  SKIN skin = SKIN::MAN;

  constexpr ElementId() = default;
  constexpr ElementId(ElementType type_, int32_t index_, SKIN skin_ = SKIN::MAN)
      : type(type_), index(index_), skin(skin_) {}

  constexpr bool operator==(const ElementId&) const = default;
  // Same kind and index, whatever picture is shown.
  constexpr bool SameElement(const ElementId& other) const {
    return type == other.type && index == other.index;
  }
};

}  // namespace qm
