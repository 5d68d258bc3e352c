#pragma once
// The element shop screen: a horizontal strip of rows that slides up from the
// bottom of the main screen. It has its rows once the save is loaded (the
// bonus-chest and multiplier rows, then both kinds' elements by index, then a
// closing row; made when first needed, see OnLoadingCompleted), moves the two offers next to the highest buyable elements each
// time it opens, chooses where to scroll (the newest element, the advert
// element, or where the player left it), and lifts a row while it is pressed.
//
// Objects: "CrystalShopUI" (the panel) with "backBtn" and the scroll view
// "scrollRect" whose strip "content" holds the rows "Element_<Kind>_<index>",
// "MultiplierBoost", "BonusChest" and "ComingSoon", each with its "button".
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "game/shops/ICrystalShopCommodity.h"

namespace eng {
class Button;
class RectTransform;
class ScrollRect;
}  // namespace eng

namespace qm {

class CrystalShopItem;
class Footer;
class EventManager;

class CrystalShopUI : public eng::Component {
 public:
  static constexpr const char* OBJECT_NAME = "CrystalShopUI";
  static constexpr float ROW_WIDTH = 196;
  static constexpr float ROW_HEIGHT = 280;
  static constexpr float ROW_SPACING = 16;
  static constexpr float CLOSING_ROW_WIDTH = 700;
  static constexpr float PANEL_HEIGHT = 372;
  static constexpr float SLIDE_TIME = 0.3f;
  static constexpr float SCROLL_TIME = 0.2f;
  static constexpr float CLOSE_LOCK_TIME = 1.0f;

  // --- Designer-set.
  eng::ScrollRect* scrollRect = nullptr;
  eng::RectTransform* contentRectTransform = nullptr;
  Footer* footer = nullptr;
  eng::GameObject* buttonContainer = nullptr;
  eng::Color color1{0.86f, 0.93f, 1.0f, 1};
  eng::Color color2{1.0f, 0.97f, 0.86f, 1};
  eng::Button* backBtn = nullptr;
  std::string appearSound = "click";
  std::string disappearSound = "click";
  // Sends the tutorial to its idle state (a shop closed before the shop tutorial ended).
  std::function<void()> tutorialToIdle;

  // --- Run time.
  CrystalShopItem* selectedButton = nullptr;
  bool animationComplete = false;
  std::vector<CrystalShopItem*> buttons;  // in display order
  eng::RectTransform* rectTransform = nullptr;
  float lastOpenedPos = 0;
  bool elementIsPurchased = false;
  bool elementIsPurchasedTutShop = false;
  bool newElementOpened = false;
  bool colorTrigger = false;

  // Class-wide: from opening until the slide-down has finished / until closing starts.
  static bool IsOpened;
  static bool IsOpened_DontWait;

  // After the registry, before the controller starts loading.
  int ExecutionOrder() const override { return -700; }
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  // Makes the rows and announces them (CRYSTAL_SHOP_FILED).
  void CreateButtons();
  // The rows, made first if they are still to be made.
  const std::vector<CrystalShopItem*>& Rows();
  // Makes the rows now if they wait to be made (see OnLoadingCompleted).
  void EnsureRows();
  bool RowsMade() const { return rowsMade_; }
  void SortButtons();
  void Show();
  void Close();
  void ScrollToSelected(float duration = SCROLL_TIME);
  void ScrollToMaxItem();
  void ScrollToAdItem();
  // Tutorial: the first row the player can buy for crystals becomes the selection
  // and the strip jumps to it; nothing when there is none.
  void ScrollToAvailableItem();
  CrystalShopItem* GetAvailableItem();
  // Where the strip would scroll to put `row` in the middle of the view.
  float ScrollTargetFor(const CrystalShopItem& row) const;

  // Builds the screen beneath `mainCanvas`, before the scene starts.
  static CrystalShopUI& CreateObject(eng::GameObject& mainCanvas);

 private:
  // Once the save is loaded the rows are announced at once but made only when
  // first needed: the shop opening, the tutorial or the shop asking for them, or
  // a lookup of the scene's objects (Scene::DeferBuild). About 75 rows of some
  // fifteen objects each are not made at every start.
  void OnLoadingCompleted();
  void MakeRows();
  CrystalShopItem& CreateNewButton(const std::string& name, std::unique_ptr<ICrystalShopCommodity> commodity);
  void DestroyButtons();
  void StartScrollRoutine();
  void OnNewElementUnlocked();
  void HideAllNewStickers();
  void TweenStripTo(float x, float duration, bool raiseFinish);
  void Lift(CrystalShopItem& row, bool up);
  CrystalShopServices services_;
  EventManager* events_ = nullptr;
  bool rowsMade_ = false;
  eng::Tween slide_;
  eng::Tween scroll_;
};

}  // namespace qm
