#pragma once
// The effects of the field and the screen: the tile that pops up where a cell
// was bought, the star-burst of a merge, and currency icons flying from where
// they were earned to their counter.
//
//   fx->CurrencyMoveTo(FXManager::eCurrencyType::Hard, from, coinCounterPx, 5, [] { /* landed */ });
//
// A reward paid to the player flies to the top bar's counter of its currency,
// which shows the amount only when the icons land (CounterTicker):
//
//   coinsManager->AddValue(5, ...);                                   // paid first, and saved
//   fx->CurrencyFlyToCounter(FXManager::eCurrencyType::Hard, claimButtonPx, 5);
//
// Screen points are pixels with the origin at the bottom-left, y up (as
// FieldDrawer::CellScreenPosition gives them).
#include <functional>
#include <optional>

#include "engine/core/Object.h"

namespace eng {
class Canvas;
}

namespace qm {

class ClipAnimator;
class CounterTicker;
class FieldDrawer;
class GameManager;
class Pool;
class SkinController;

class FXManager : public eng::Component {
 public:
  enum class eCurrencyType : int32_t { Hard = 0, Life = 1, Inanimate = 2 };

  static constexpr const char* RANDOM_STREAM = "currency_fx";
  static constexpr float TILE_APPEAR_DROP = 1.5f;  // the animator's foot is this far below the cell
  static constexpr const char* TRIGGER_GREEN = "Green";
  static constexpr const char* TRIGGER_BROWN = "Brown";
  static constexpr const char* TRIGGER_MERGE = "Merge";

  // Designer-set.
  ClipAnimator* tileAppearFX_MergeEvolution = nullptr;
  ClipAnimator* tileAppearFX_Tapwright = nullptr;
  Pool* mergeFXPool = nullptr;
  Pool* coinsFXPool = nullptr;
  Pool* lifeFXPool = nullptr;
  Pool* inanimateFXPool = nullptr;
  eng::Canvas* canvasFX = nullptr;

  // Services.
  GameManager* gameManager = nullptr;
  FieldDrawer* fieldDrawer = nullptr;
  SkinController* skinController = nullptr;
  ClipAnimator* tileAppearFX = nullptr;  // the animator of the look in use

  // Takes its services from the registry (those not set already).
  void Awake() override;
  // Picks the tile-appear animator of the current look and switches the other off.
  void Start() override;

  // The tile-appear animator at cell (x, y): "Green" on odd x + y, "Brown" on even.
  void ShowTileAppearFX(eng::Vector3Int cell);
  // A merge burst from the pool on the cell.
  void ShowMergeFX(eng::Vector3Int cell);
  // Flies `amount` icons of `currency` (more than 9: 10 to 19 at random) from
  // `from` to `to`; `callback` runs when the last has landed. 0 or less flies
  // nothing and never calls back. Returns the number of icons sent.
  int CurrencyMoveTo(eCurrencyType currency, eng::Vector2 from, eng::Vector2 to, int amount,
                     std::function<void()> callback);
  // As above, every icon starting at its own random point around the screen's centre.
  int CurrencyMoveTo(eCurrencyType currency, eng::Vector2 to, int amount, std::function<void()> callback);

  Pool* PoolOf(eCurrencyType currency) const;

  // The counter a currency's rewards fly to: the object they land on and the
  // ticker that holds the shown number back until they have landed.
  void SetCounter(eCurrencyType currency, eng::GameObject* target, CounterTicker* ticker);
  // Flies icons for `amount` (already paid) of `currency` from `from` (around
  // the screen's centre without it) to `to` (the currency's counter without
  // it); the counter's number climbs by the amount when they land. Nothing for
  // an amount that is not positive or nowhere to fly to. Returns the number of
  // icons sent.
  int CurrencyFlyToCounter(eCurrencyType currency, std::optional<eng::Vector2> from, double amount,
                           std::optional<eng::Vector2> to = std::nullopt);

  // The centre of a UI object as a screen point for the effects (nothing without a rect).
  static std::optional<eng::Vector2> ScreenPointOf(const eng::GameObject* uiObject);

  // Builds the effects object "FXManager" at the scene root: the two tile-appear
  // animators, the merge pool, the three icon pools and the effects canvas.
  static FXManager& CreateObject(eng::Scene& scene);

 private:
  int Fly(eCurrencyType currency, const eng::Vector2* from, eng::Vector2 to, int amount,
          std::function<void()> callback);

  struct Counter {
    eng::GameObject* target = nullptr;
    CounterTicker* ticker = nullptr;
  };
  Counter counters_[3];
};

}  // namespace qm
