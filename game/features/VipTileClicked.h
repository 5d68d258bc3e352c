#pragma once
// The tap area of the VIP tile on the field: a press released on the tile
// raises VIP_TILE_CLICKED (not while a dialog is open or the field is locked).
#include "engine/core/Object.h"
#include "engine/input/Input.h"

namespace qm {

class EventManager;
class GameManager;

class VipTileClicked : public eng::Component, public eng::IPointerHandler {
 public:
  EventManager* eventManager = nullptr;
  GameManager* gameManager = nullptr;

  void Awake() override;
  void OnPointerClick(const eng::PointerEventData& e) override;
};

}  // namespace qm
