#pragma once
// The field's small helpers of buying tiles:
// - PayCell, on the marker of the alternative look's pay cell: a tap (unless
//   element clicks are locked) opens the buy-tile dialog for a video;
// - BuyTileAvailable (alternative look only): the first time the player can
//   afford the next cell while the field is full, a pay cell appears, and from
//   then on one always stands on the field ("buy_tile_cell_visible");
// - TileAvailableIndicator, on the Tile button: it jumps every five seconds
//   while the next cell is affordable and the field is full.
#include "engine/core/Object.h"
#include "engine/input/Input.h"

namespace eng {
class IPreferenceStore;
}

namespace qm {

class CrystalShop;
class EventManager;
class FieldData;
class FieldDrawer;
class GameManager;
class SkinController;
class WindowsManager;
struct Cell;

class PayCell : public eng::Component, public eng::IPointerHandler {
 public:
  Cell* cell = nullptr;
  GameManager* gameManager = nullptr;
  void Awake() override;
  void OnPointerClick(const eng::PointerEventData& e) override;
  // The tap: the buy-tile dialog with "start" = "player" and "mode" = "ad".
  void OnClick();
};

class BuyTileAvailable : public eng::Component {
 public:
  static constexpr const char* KEY = "buy_tile_cell_visible";
  bool buyTileCellVisible = false;

  void Awake() override;
  void OnDestroy() override;
  void CheckAvailability();

 private:
  EventManager* events_ = nullptr;
  FieldData* field_ = nullptr;
  FieldDrawer* drawer_ = nullptr;
  CrystalShop* shop_ = nullptr;
  SkinController* skins_ = nullptr;
  eng::IPreferenceStore* prefs_ = nullptr;
};

class TileAvailableIndicator : public eng::Component {
 public:
  static constexpr float WAIT = 5;
  eng::GameObject* plus = nullptr;  // the button's picture; its own object when not set
  eng::Vector3 baseScale{1, 1, 1};
  float waitTime = 0;

  void Awake() override;
  void Update() override;

 private:
  FieldData* field_ = nullptr;
  CrystalShop* shop_ = nullptr;
};

}  // namespace qm
