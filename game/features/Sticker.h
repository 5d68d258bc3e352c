#pragma once
// The small badge on a main-screen button that calls the player's eye to it
// ("New", "Free"): a glossy pill in the button's top-right corner with a label.
#include <string>

namespace eng {
class GameObject;
class Text;
}  // namespace eng

namespace qm {

struct Sticker {
  eng::GameObject* object = nullptr;  // "sticker", hidden when built
  eng::Text* label = nullptr;          // "label"
};

// Builds the sticker beneath `button`, showing the translation of `labelKey`.
Sticker AddSticker(eng::GameObject& button, const std::string& labelKey);

}  // namespace qm
