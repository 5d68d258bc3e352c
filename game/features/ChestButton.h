#pragma once
// The chest button at the foot of the main screen. It fills up over
// `chestFillTime` seconds (the chest picture rises inside it) and every tap adds
// `chestBoostOnClick`; when it is full the game controller drops a standard
// chest (BoxType_CHEST) onto a random free cell at once and the button starts
// again from empty. The filling pauses while a dialog is shown, while the
// element shop is open and when the configuration says `noChestFill`; a full
// button waits, showing "full", while a dialog or the shop is open or the field
// has no free cell. While a gold chest waits at the head of the crate queue the
// button shows it, full and golden, and its own fill level stands still.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace eng

namespace qm {

class AudioManager;
class EventManager;
class FieldData;
class GameConfig;
class GameManager;
class ProgramAnimation;
class TutorialManager;
class WindowsManager;
struct SoundFX;

class ChestButton : public eng::Component {
 public:
  // --- Designer-set, in declared order.
  eng::RectTransform* chest = nullptr;  // the chest picture that rises as the button fills
  float chestReadyProgress = 0;         // fill level, 0 to 1 (1 is full)
  eng::Text* percentLabel = nullptr;
  std::shared_ptr<ProgramAnimation> wobbleAnimation;  // played on the button on a tap while filling
  const SoundFX* clickSound = nullptr;                // the game's "click" when not set
  eng::Vector2 chestPos;                              // the chest's anchored position (x stays)
  eng::Button* button = nullptr;                      // the button on its object when not set
  eng::Image* chestImg = nullptr;
  eng::Image* chestBkgImg = nullptr;
  std::string mainChestImg, mainChestBkgImg;  // pictures of the standard chest
  std::string goldChestImg, goldChestBkgImg;  // pictures while a gold chest waits in the queue

  // --- Services, from the registry when created (each may stay empty).
  GameConfig* config = nullptr;
  GameManager* gameManager = nullptr;
  FieldData* fieldData = nullptr;
  AudioManager* audioManager = nullptr;
  EventManager* eventManager = nullptr;
  TutorialManager* tutorialManager = nullptr;
  WindowsManager* windowsManager = nullptr;
  eng::Vector2 baseScale{1, 1};

  // Whether the first tutorial is over (the per-cent text shows only then). By
  // default the saved "tutorial_complete" flag answers.
  std::function<bool()> firstTutorialComplete;
  // Whether the element shop screen is open. By default the button follows the
  // shop's GameEvent_CRYSTAL_SHOP_OPENED and GameEvent_CRYSTAL_SHOP_CLOSED.
  std::function<bool()> crystalShopOpened;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // A tap on the button.
  void OnClick();

  // --- What the frame decided (for the tests and the tutorial).
  bool Paused();
  bool ShowsGoldChest() const { return showsGold_; }
  bool ShowsFull() const { return showsFull_; }
  // The fill time in seconds that is used (a configured one that is not a
  // positive number is replaced by the default, with one log line).
  float FillTime();

  static constexpr float DEFAULT_FILL_TIME = 10;
  static constexpr const char* FULL_KEY = "full";
  static constexpr const char* WOBBLE_ANIMATION = "animations/ChestButtonWobble";

 private:
  bool DialogShown();
  bool ShopOpen() const;
  bool HasFreeCell() const;
  bool TutorialDone() const;
  void PlaceChest(float fraction);
  void SetLook(bool gold);
  void OnShopOpened() { shopOpen_ = true; }
  void OnShopClosed() { shopOpen_ = false; }

  bool shopOpen_ = false;
  bool showsGold_ = false;
  bool showsFull_ = false;
  bool listening_ = false;
  bool fillTimeReported_ = false;
};

}  // namespace qm
