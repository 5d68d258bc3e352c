#pragma once
// The hidden tester mode. Tapping the invisible zones (CheatAction) in the
// order of the configuration's cheat code switches it on; from then on each
// zone's digit is a command ("1": the field's top element of the kind behind
// evolves to the top of the field's line; "2", "3": a random element evolves
// one step), obeyed while some element is still undiscovered. While it is on,
// tiles and elements are bought without paying, and the C key drops a chest.
// The collected taps are never logged.
#include <string>

#include "engine/core/Object.h"

namespace eng {
class Button;
}

namespace qm {

class CoinsManager;
class ElementDataManager;
class EventManager;
class ExperienceManager;
class FieldData;
class GameConfig;

class CheatManager : public eng::Component {
 public:
  static constexpr size_t KEPT_TAPS = 12;
  // A kind counts as complete at this discovery index too.
  static constexpr int32_t COMPLETE_INDEX = 10000;

  eng::Button* evoluteElementBtn = nullptr;
  eng::Button* evoluteRandomElementBtn = nullptr;
  eng::Button* incrementLevelBtn = nullptr;
  std::string CHEAT_CODE;  // from the configuration when the scene starts
  std::string cheatCode;
  bool cheatEnable = false;

  ElementDataManager* elementDataManager = nullptr;
  EventManager* eventManager = nullptr;
  FieldData* fieldData = nullptr;
  CoinsManager* coinsManager = nullptr;
  ExperienceManager* experienceManager = nullptr;

  void Awake() override;
  void Start() override;

  void addCheatCode(const std::string& digit);
  void GiveCoins();
  void EvoluteElement();
  void EvoluteRandomElement();
  void IncrementLevel();

 private:
  bool AllDiscovered() const;
  int32_t DiscoveryOrComplete(bool life) const;
  void Save();
};

}  // namespace qm
