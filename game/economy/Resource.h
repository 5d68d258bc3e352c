#pragma once
// One crystal balance of the player: the designer's record of a kind's crystals
// (its icon and the pending offline earnings) around the balance itself, which
// tells its subscribers of every change. Also the text form of stored balances.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/core/ElementTypes.h"

namespace eng {
class DataAssets;
}

namespace qm {

// A list of callbacks without arguments, told of every change of a balance.
// A callback added or removed while the list is being called takes effect from
// the next call.
class ChangeDelegate {
 public:
  using Token = uint64_t;

  // Adds `fn` and returns the token that removes it again.
  Token Add(std::function<void()> fn);
  // Removes the callback of `token`; nothing when it is not there.
  void Remove(Token token);
  void Invoke() const;
  bool HasSubscribers() const { return !callbacks_.empty(); }
  size_t Count() const { return callbacks_.size(); }

 private:
  std::vector<std::pair<Token, std::function<void()>>> callbacks_;
  Token next_ = 1;
};

class Resource {
 public:
  Resource() = default;
  explicit Resource(ElementType type_, std::string icon_ = {}) : type(type_), icon(std::move(icon_)) {}

  ElementType type = ElementType::Inanimate;
  // Picture of the crystal, a resource path under assets/ ("sprites/ui/crystal_life").
  std::string icon;
  // Offline earnings counted for this kind and not yet paid; 0 when nothing waits.
  double offlineEarnings = 0;
  // A designer number kept with the record; nothing in the game reads it.
  double offlineTimeMultiplier = 1;
  // Subscribers told of every change of the balance.
  ChangeDelegate OnChange;

  double value() const { return value_; }
  // Sets the balance and tells OnChange. A balance below 0, not-a-number or infinite
  // is refused with a log line naming `why`: the balance stays and nobody is told.
  bool SetValue(double v, std::string_view why = "set");
  // As SetValue, but nobody is told (yet): for a batch of changes told once at its end.
  bool SetValueUntold(double v, std::string_view why = "set");

  // A balance the game accepts: finite and not below 0.
  static bool IsValidBalance(double v);

  // The record of one designer file ({"type": "Life", "icon": "...", "offlineTimeMultiplier": 1}),
  // or nothing with a log line naming `file` and the faulty field.
  static std::optional<Resource> FromJson(const nlohmann::json& j, const std::string& file);
  // The records at "resources/Inanimate" and "resources/Life"; a file that is missing or
  // malformed is logged and left out (the manager then fills the kind in).
  static std::vector<Resource> LoadAssets(const eng::DataAssets& data);
  static std::string AssetPath(ElementType type);

 private:
  double value_ = 0;
};

// Balances as stored text: C-locale decimal, the shortest text that reads back to
// the same number ("1234.5", "1e+20"), whatever the player's number format.
struct StoredNumber {
  static std::string Format(double value);
  // The number in `text` (surrounding spaces allowed). Empty text gives nothing silently;
  // anything else that is not one finite number gives nothing with a log line naming `what`.
  static std::optional<double> Parse(std::string_view text, std::string_view what);
};

}  // namespace qm
