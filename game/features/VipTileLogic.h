#pragma once
// The VIP tile: the field's first cell holds no element and fills with coins,
// one every TIME_PER_COIN_IN_SECS seconds of the wall clock counted from the
// last collection (before the first, from the moment this save first ran). A
// money animation over the tile shows once a coin is waiting (checked at load
// and every minute); a tap on the tile asks the coins dialog to claim them or to
// count down to the next coin.
//
// One claim pays at most MAX_COINS_PER_CLAIM (a week of coins), so a clock moved
// far forward cannot pay without limit; a clock moved back earns nothing until
// it has passed the latest moment the game has seen again.
#include <cstdint>

#include "engine/core/Object.h"
#include "game/economy/DateTimeStamp.h"

namespace eng {
class IPreferenceStore;
class IWallClock;
class RectTransform;
class Scene;
}  // namespace eng

namespace qm {

class CoinsManager;
class ElementDataManager;
class EventManager;
class FXManager;
class FieldData;
class FieldDrawer;
class VipTileClicked;
class WindowsManager;

class VipTileLogic : public eng::Component {
 public:
  static constexpr const char* PREF_KEY_LAST_TIME_COLLECT_COINS = "vip_last_time_collect_coins";
  // When VIP began for this save: the first start that ran the tile.
  static constexpr const char* PREF_KEY_VIP_START = "vip_start_time";
  static constexpr float TIME_PER_COIN_IN_SECS = 8640;
  // Seven days of coins at one per 8640 s.
  static constexpr int32_t MAX_COINS_PER_CLAIM = 70;
  static constexpr const char* COINS_CATEGORY = "hard";
  static constexpr const char* COINS_ITEM = "vip_collect";

  // --- Designer-set.
  eng::GameObject* moneyAnimation = nullptr;
  VipTileClicked* vipTileCollider = nullptr;
  eng::RectTransform* targetCoinsPositionForFX = nullptr;

  // --- Services (from the registry when created, unless set before).
  EventManager* eventManager = nullptr;
  FieldData* fieldData = nullptr;
  FieldDrawer* fieldDrawer = nullptr;
  FXManager* fXManager = nullptr;
  CoinsManager* coinsManager = nullptr;
  ElementDataManager* elementDataManager = nullptr;
  eng::IPreferenceStore* prefs = nullptr;
  const eng::IWallClock* clock = nullptr;

  // --- State.
  eng::Vector3 m_vipTilePosition;
  float m_timeForUpdateCoins = 0;
  float m_timeSpan = 60;

  // The coins waiting now (0 .. MAX_COINS_PER_CLAIM).
  int32_t Coins() const;
  // Seconds until the next coin; 0 or less once one is waiting.
  double TimeBeforeNewCoins();
  // The stored collection moment, or the earliest moment when never collected.
  DateTimeStamp LastTimeCollectCoins() const;
  // Pays the waiting coins (none: nothing) and restarts the count from now.
  void ClaimCoins();

  // Coins for `seconds` elapsed since the last collection, held to 0 .. MAX_COINS_PER_CLAIM.
  static int32_t CoinsForElapsed(double seconds);

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  // Refreshes the money animation from the coins waiting.
  void UpdateState();
  // The tile was tapped: raises VIP_TILE_COINS_COLLECTED or VIP_TILE_COINS_NOT_COLLECTED.
  void OnTileClicked();

  // Builds the tile's object "VipTileLogic" with its tap area "VipTileClicked" and
  // money animation "moneyAnimation" beneath it.
  static VipTileLogic& CreateObject(eng::Scene& scene);

 private:
  void TakeServices();
  void OnLoadingCompleted();
  // Moves an element standing on the tile to a free cell (adding one if the field is full).
  void KeepTileClear();
  // When coins accrue from before the first claim (stored the first time it is asked).
  DateTimeStamp VipStart();
  // Now for rewards; `store` when the moment is kept.
  DateTimeStamp Now(bool store = false) const;
  bool listening_ = false;
};

}  // namespace qm
