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

// What an element currently is: a plain element or one of the crates that hold
// one. Stored by number in the saved elements, so the numbers never change.
enum class BoxType : int32_t {
  NONE = 0,               // a plain element
  BOX = 1,                // a box holding a bought or won element
  CHEST = 2,              // a standard crate from the chest button
  BONUS_CHEST = 3,        // opens the bonus crate dialog
  CROSS_PROMO_CHEST = 4,  // the cross-promotion chest
  RESERVED_5 = 5,         // never produced; drawn as the cross-promotion chest
  GOLD_CHEST = 6,
  GOLD_CHEST_FREE = 7,
};

// The box type held by a stored integer, or nothing for any other number.
constexpr std::optional<BoxType> BoxTypeFromInt(int64_t value) {
  if (value < 0 || value > 7) return std::nullopt;
  return static_cast<BoxType>(value);
}

constexpr std::string_view BoxTypeName(BoxType box) {
  switch (box) {
    case BoxType::NONE: return "NONE";
    case BoxType::BOX: return "BOX";
    case BoxType::CHEST: return "CHEST";
    case BoxType::BONUS_CHEST: return "BONUS_CHEST";
    case BoxType::CROSS_PROMO_CHEST: return "CROSS_PROMO_CHEST";
    case BoxType::RESERVED_5: return "RESERVED_5";
    case BoxType::GOLD_CHEST: return "GOLD_CHEST";
    case BoxType::GOLD_CHEST_FREE: return "GOLD_CHEST_FREE";
  }
  return "Unknown";
}

}  // namespace qm
