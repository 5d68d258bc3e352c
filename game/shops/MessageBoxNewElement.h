#pragma once
// Celebrates a discovery: the element the last merge made, its name, and one
// of the designer's titles, drawn so that two in a row rarely repeat. When a
// collection picture opened with it, the collections dialog follows.
#include <cstdint>

#include "game/ui/MessageBox.h"

namespace eng {
class Button;
class Image;
class Text;
}  // namespace eng

namespace qm {

class ElementDataManager;

class MessageBoxNewElement : public MessageBox {
 public:
  static constexpr const char* RANDOM_TITLE = "new_element_title";
  static constexpr const char* TITLE_KEY = "new_element_title";

  eng::Button* btnOk = nullptr;
  eng::Text* title = nullptr;
  eng::Image* elementIcon = nullptr;
  eng::Text* elementName = nullptr;
  int32_t TITLE_COUNT = 4;
  int32_t lastTitleIndex = 0;
  ElementDataManager* elementDataManager = nullptr;

  void Awake() override;
  void Show(const DialogParams* param) override;
  void Close(bool immediate) override;

  // A title number from 1 to `count`, drawn again (at most four more times) while it equals `last`.
  static int32_t DrawTitle(int32_t count, int32_t last);

  static MessageBoxNewElement& CreateObject(eng::GameObject& windowsManagerObject);

 private:
  void OnNewElementUnlocked();
};

}  // namespace qm
