#pragma once
// The panel that presents a won prize and pays it when the player presses OK
// (the gacha shows one per draw). It picks a content group by the prize's type,
// fills that group's UIPrizeDescription, and on OK pays coins, crystals, a
// temporary multiplier, a time warp or an element in that same frame, flies the
// matching currency icons to their counters, then calls the caller back once.
//
//   resultDialog->Show(item, [this] { NextDraw(); });
//
// A prize with no group to show it (None, GoldChest) is not shown: the caller is
// called back at once. A caller that paid the prize itself when it was decided
// (so that a kill before OK cannot lose it) passes `alreadyPaid`; OK then only
// flies the icons.
#include <functional>

#include "engine/core/Object.h"
#include "game/shops/PrizeType.h"

namespace eng {
class Button;
class Text;
}  // namespace eng

namespace qm {

class AudioManager;
class BoostManager;
class CoinsManager;
class EventManager;
class FXManager;
class GameManager;
class ResourceManager;
class UIPrizeDescription;
class UITimeWarpFutureProfit;
struct SoundFX;

class PrizeAndPurchaseResultDialog : public eng::Component {
 public:
  // --- Designer-set: the content groups (each with its UIPrizeDescription).
  eng::GameObject* timeWarpContainer = nullptr;
  eng::GameObject* coinsContainer = nullptr;
  eng::GameObject* adWatchBoosterContainer = nullptr;
  eng::GameObject* simpleContainer = nullptr;
  eng::GameObject* crystalsContainer = nullptr;
  eng::GameObject* multiplierBoosterContainer = nullptr;
  eng::Button* btnOk = nullptr;
  eng::Text* timerLabel = nullptr;
  eng::GameObject* timeWarpParticles[2] = {nullptr, nullptr};
  UITimeWarpFutureProfit* timeWarpProfits[2] = {nullptr, nullptr};  // in timeWarpContainer, one per kind
  std::string ItemPurchasedFXName = "crate_open";  // the game's effect name
  // Where the flying icons land: the counters' objects on the main screen.
  eng::GameObject* targetCoinsPositionForFX = nullptr;
  eng::GameObject* targetLifeCrystalsPositionForFX = nullptr;
  eng::GameObject* targetInanimateCrystalsPositionForFX = nullptr;

  // --- This showing.
  ResultItem resultItem;
  eng::GameObject* container = nullptr;        // the shown group
  UIPrizeDescription* prizeDescription = nullptr;
  std::function<void()> callback;

  // --- Services (from the registry when created, unless set before).
  EventManager* eventManager = nullptr;
  CoinsManager* coinsManager = nullptr;
  ResourceManager* resourceManager = nullptr;
  BoostManager* boostManager = nullptr;
  GameManager* gameManager = nullptr;
  FXManager* fxManager = nullptr;
  AudioManager* audioManager = nullptr;

  void Awake() override;
  void OnDestroy() override;

  // Shows `item` and keeps `cb` for its OK. A panel already showing a prize pays that
  // one first (as its OK would), so no prize is lost to a second Show.
  void Show(const ResultItem& item, std::function<void()> cb, bool alreadyPaid = false);
  // OK: pays the shown prize (once), hides the panel, then calls the caller back.
  void OnOk();
  // Hides without paying; `immediate` skips the shrink.
  void Hide(bool immediate);
  // A prize is on show and not yet taken.
  bool Showing() const { return showing_; }

  // Pays one prize as OK does (coins with its category and id, crystals, a temporary
  // multiplier, a time warp, an element into the crate queue); for callers that pay
  // at the moment a prize is decided. Returns whether something was paid.
  static bool Pay(const ResultItem& item, CoinsManager* coins, ResourceManager* resources, BoostManager* boost,
                  GameManager* game);

  // Builds the panel "<name>" beneath `parent`, hidden.
  static PrizeAndPurchaseResultDialog& CreateObject(eng::GameObject& parent,
                                                    const std::string& name = "PrizeAndPurchaseResultDialog");

 private:
  void TakeServices();
  void Hook();
  eng::GameObject* GroupFor(ResultItem& item);
  // Icons of a paid prize fly to its counter; `paidNow` when OK paid it in this frame.
  void FlyIcons(const ResultItem& item, bool paidNow);
  void Finish();

  bool showing_ = false;
  bool alreadyPaid_ = false;
  eng::Button* hookedOk_ = nullptr;
};

}  // namespace qm
