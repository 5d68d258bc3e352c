#pragma once
// The crate dialog. A tapped bonus or gold chest opens it: the gacha panel draws
// the element the chest holds among six candidates of its kind, and the chest on
// the field becomes that element at once (saved, so a kill cannot re-roll it).
// While the element is below the highest element the shop sells, the dialog
// offers to evolve it one step per rewarded video, as often as the player likes;
// each step is saved as it happens. "btnOk", the close button or the back key
// take the element as it is. While the draw runs the dialog cannot be closed.
// A free gold chest never offers evolution.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Math.h"
#include "game/core/ElementTypes.h"
#include "game/services/AdProviderRequest.h"
#include "game/ui/MessageBox.h"

namespace eng {
class Button;
class CanvasGroup;
class Image;
class RectTransform;
class Text;
}  // namespace eng

namespace qm {

class AdProvider;
class AnalyticsManager;
class Element;
class ElementDataManager;
class ElementEvolve;
class FieldData;
class GachaControl;
class GachaPrizeElement;
class SaveLoad;
class WaitAdAnim;

class MessageBoxBonusCrateNewUI : public MessageBox {
 public:
  static constexpr Placements PLACEMENT = Placements::REW_MESSAGE_BOX_BONUS_CRATE;
  static constexpr float DRAW_DELAY = 0.2f;
  static constexpr const char* EVOLVE_EVENT = "evolve_element";

  // --- Designer-set, in declared order.
  eng::GameObject* elementPrefabNew = nullptr;    // the element the player has now
  eng::GameObject* elementPrefabBonus = nullptr;  // the next one, the reward of the next video
  // Builds a fresh preview card under the main window (the card template).
  std::function<eng::GameObject&(eng::GameObject& mainWindow)> elementEvolvePrefab;
  eng::RectTransform* elementNewStartPos = nullptr;
  eng::RectTransform* elementBonusStartPos = nullptr;
  eng::Image* rays = nullptr;
  eng::Button* btnWatchVideo = nullptr;
  eng::Button* btnOk = nullptr;
  eng::RectTransform* arrow = nullptr;
  eng::Vector2 arrowStartPos;
  eng::RectTransform* targetForFinishEvolve = nullptr;
  eng::GameObject* mainWindow = nullptr;  // the evolve offer, with a canvas group
  eng::GameObject* gachaWindow = nullptr;
  GachaControl* gachaControl = nullptr;
  WaitAdAnim* waitAdAnim = nullptr;
  eng::Image* flash = nullptr;  // the white flash over the preview on every step
  eng::Color raysBaseColor{1, 1, 1, 1};
  eng::Text* titleLabel = nullptr;
  eng::Image* panelImage = nullptr;  // the dialog's panel: hidden while the draw's own frame shows  // the dialog's title: empty during the draw, then the offer's
  eng::GameObject* elementPrefabTemp = nullptr;
  Element* elementNew = nullptr;  // the element being opened (the one on the chest's cell)
  float scaleForNewElement = 0.7f;
  GachaPrizeElement* prizeElement = nullptr;
  // Carries the element from the dialog to its cell when it is taken: a picture on
  // a canvas of its own over every dialog, so it stays in sight as the dialog goes.
  eng::Image* flyingElement = nullptr;
  float flyTime = 0.9f;
  float gt = 0.4f;

  // --- Services (from the registry when created, unless set before).
  ElementDataManager* elementDataManager = nullptr;
  AdProvider* adProvider = nullptr;
  FieldData* fieldData = nullptr;
  SaveLoad* saveLoad = nullptr;
  AnalyticsManager* analyticsManager = nullptr;  // "evolve_element" after every step

  bool needRewarded() const { return video_.needRewarded; }
  // The box type of the chest being opened.
  BoxType boxType() const { return boxType_; }
  // The draw runs (from opening until the winning slot has grown): no closing.
  bool Drawing() const { return drawing_; }
  // The evolve offer is up (the draw has been handed over).
  bool Offering() const { return offering_; }
  // Evolution steps won in this showing.
  int32_t steps() const { return steps_; }
  // Whether the element can still evolve for a video.
  bool CanEvolve() const;

  void Awake() override;
  void OnDestroy() override;
  void Show(const DialogParams* param) override;
  // Refused (unless immediate) while the draw runs or a video plays over the dialog.
  void Close(bool immediate) override;
  void OnClickClose() override;

  // A chest on the field was tapped: queue the dialog for it.
  void OnShowGacha(BoxType box);
  void OnClickWatchVideo();

  // Builds the dialog object beneath the window manager's object.
  static MessageBoxBonusCrateNewUI& CreateObject(eng::GameObject& windowsManagerObject);

 private:
  void TakeServices();
  void OnBonusChestOpened() { OnShowGacha(BoxType::BONUS_CHEST); }
  void OnGoldChestOpened() { OnShowGacha(BoxType::GOLD_CHEST); }
  void OnGoldChestFreeOpened() { OnShowGacha(BoxType::GOLD_CHEST_FREE); }
  Element* ChestElement() const;
  void OnDrawn(GachaPrizeElement& prize);
  void StartHideGachaWindow();
  void OnShowEvent();
  void EvolveStep();
  void FailStep();
  void PlayNext();
  void PlayFinish();
  void OpenButton(eng::Button* button);
  void PlaceButtons();
  void HideButton(eng::Button* button);
  void OnRewardedVideoLoaded();
  void ShowCard(eng::GameObject* card, const ElementId& id, float scale);
  void FinishTaking();
  // Flies the taken element's picture from the current card to its cell; false when
  // there is nothing to fly (no card, no field view).
  bool FlyToCell();
  void KillAnimations();

  RewardedVideoRequest video_;
  BoxType boxType_ = BoxType::BONUS_CHEST;
  std::optional<eng::Vector3Int> chestCell_;
  bool drawing_ = false;
  bool offering_ = false;
  bool taking_ = false;
  bool listeningLoaded_ = false;
  bool listening_ = false;
  int32_t steps_ = 0;
  char animTag_ = 0;
  char arrowTag_ = 0;
  char raysTag_ = 0;
  char flyTag_ = 0;
};

}  // namespace qm
