#pragma once
// The collections dialog: every element of both kinds, one row per index (the
// living element on the left, the inanimate one on the right), each with its
// default picture and, for collection elements, its second picture once
// collected; undiscovered elements show a question mark. Arrows lead from each
// element to the next row's. The header line counts discovered elements and
// collected second pictures against the total. Queued with "start" = "auto"
// (the game, after a new second picture: it scrolls to that element's row) or
// "player" (the footer's button). The rows are made once loading completed, but
// only when first needed: at the first opening, or when something looks the
// scene's objects up before that (Scene::DeferBuild).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/tween/Tween.h"
#include "game/core/ElementTypes.h"
#include "game/ui/MessageBox.h"

namespace eng {
class Image;
class RectTransform;
class ScrollRect;
class Text;
}  // namespace eng

namespace qm {

class CollectionManager;
class ElementDataManager;

// One picture of an element in a row.
class CollectionSkin : public eng::Component {
 public:
  eng::Image* element = nullptr;
  eng::Image* question = nullptr;
  eng::Text* elementName = nullptr;
  eng::GameObject* arrowCenterElem = nullptr;
  eng::GameObject* arrowLeft = nullptr;
  eng::GameObject* arrowRight = nullptr;

  // Shows the picture instead of the question mark.
  void SetIcon(const std::string& sprite);
  // An empty text hides the name.
  void SetName(const std::string& text);
  // Exactly the given arrows are on.
  void SetArrows(bool center, bool left, bool right);
};

// One element of a row: its two pictures and the name between them.
class CollectionElement : public eng::Component {
 public:
  CollectionSkin* skin1 = nullptr;
  CollectionSkin* skin2 = nullptr;
  eng::Text* nameCenter = nullptr;
};

class CollectionRow : public eng::Component {
 public:
  CollectionElement* elementLife = nullptr;
  CollectionElement* elementInanimate = nullptr;
};

class MessageBoxCollections : public MessageBox {
 public:
  static constexpr float ROW_HEIGHT = 190;
  static constexpr const char* INFO_KEY = "collections_element_info";

  // --- Designer-set.
  std::string tileLife = "emoji:1f331";
  std::string tileInanimate = "emoji:1faa8";
  std::string question = "sprites/ui/side/question";
  eng::Text* totalElements = nullptr;
  std::vector<CollectionRow*> collectionsUI;
  eng::RectTransform* contentConteiner = nullptr;
  eng::ScrollRect* scrollRect = nullptr;

  ElementDataManager* elementDataManager = nullptr;
  CollectionManager* collectionManager = nullptr;

  // The counts of the header line: discovered elements plus collected second
  // pictures, out of every element plus the discovered collection elements.
  int32_t opened = 0;
  int32_t total = 0;

  void Awake() override;
  void OnDestroy() override;
  void Show(const DialogParams* param) override;
  void OnClickClose() override;

  // Builds the rows the first time, then refreshes every row.
  void UpdateRows();
  // The rows are built once loading completed: at the first opening, or earlier
  // when something looks the scene's objects up (Scene::DeferBuild).
  void OnLoadingCompleted();
  // Scrolls so that row `index` (an element index) sits in the middle of the view.
  void ScrollToRow(int32_t index);
  // The content's scroll position that shows row `index` in the middle (clamped).
  float RowScrollTarget(int32_t index) const;

  static MessageBoxCollections& CreateObject(eng::GameObject& windowsManagerObject);

 private:
  void TakeServices();
  CollectionRow& MakeRow(const std::string& name, int32_t position);
  void FillElement(CollectionElement& element, const ElementId& id, bool lastRow);
  void Count();
  eng::Tween scrollTween_;
};

}  // namespace qm
