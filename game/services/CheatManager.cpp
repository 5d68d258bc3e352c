/*
 * Collects the digits handed to addCheatCode() until their tail equals the configured code, then
 * raises GameEvent_CHEAT_ENABLE; later digits become commands that evolve field elements. The
 * commands work on managers fetched in Awake() and do nothing when one they need is null. An
 * evolution that finds its element ends in Save(), which calls the field's save hook if one is
 * set.
 */
#include "game/services/CheatManager.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "game/core/ElementDataManager.h"
#include "game/core/EventManager.h"
#include "game/core/GameConfig.h"
#include "game/core/GlobalDataManager.h"
#include "game/economy/CoinsManager.h"
#include "game/economy/ExperienceManager.h"
#include "game/field/Element.h"
#include "game/field/FieldData.h"

namespace qm {

void CheatManager::Awake() {
  if (auto* r = GlobalDataManager::Of(engine())) {
    if (!elementDataManager) elementDataManager = r->ElementDataManager();
    if (!eventManager) eventManager = r->EventManager();
    if (!fieldData) fieldData = r->FieldData();
    if (!coinsManager) coinsManager = r->CoinsManager();
    if (!experienceManager) experienceManager = r->ExperienceManager();
    // A code already set on the component wins over the configuration's.
    if (CHEAT_CODE.empty() && r->Config()) CHEAT_CODE = r->Config()->cheatCode;
  }
}

void CheatManager::Start() {
  if (evoluteElementBtn) evoluteElementBtn->gameObject().SetActive(false);
  if (evoluteRandomElementBtn) evoluteRandomElementBtn->gameObject().SetActive(false);
  if (incrementLevelBtn) incrementLevelBtn->interactable = false;
}

int32_t CheatManager::DiscoveryOrComplete(bool life) const {
  const ElementType type = life ? ElementType::Life : ElementType::Inanimate;
  const int32_t highest = elementDataManager->GetMaxUnlocked(type);
  // Indices run from 0: the kind is complete at its last index.
  const bool complete = highest >= elementDataManager->GetElementsCount(type) - 1 || highest == COMPLETE_INDEX;
  // With 10 elements, highest 9 gives COMPLETE_INDEX, while 8 is returned as it is.
  return complete ? COMPLETE_INDEX : highest;
}

bool CheatManager::AllDiscovered() const {
  return DiscoveryOrComplete(false) == COMPLETE_INDEX && DiscoveryOrComplete(true) == COMPLETE_INDEX;
}

void CheatManager::addCheatCode(const std::string& digit) {
  if (!cheatEnable) {
    cheatCode += digit;
    // Dropping the oldest digits bounds the string and keeps its tail comparable, so CHEAT_CODE
    // can match only if it is no longer than KEPT_TAPS.
    if (cheatCode.size() > KEPT_TAPS) cheatCode.erase(0, cheatCode.size() - KEPT_TAPS);
    if (!CHEAT_CODE.empty() && cheatCode.size() >= CHEAT_CODE.size() &&
        cheatCode.compare(cheatCode.size() - CHEAT_CODE.size(), CHEAT_CODE.size(), CHEAT_CODE) == 0) {
      cheatEnable = true;
      cheatCode.clear();
      if (eventManager) eventManager->TriggerEvent(GameEvent_CHEAT_ENABLE);
    }
    // The digit that completes the code ends here, so it does not also run as a command.
    return;
  }
  if (!elementDataManager || !fieldData || AllDiscovered()) return;
  if (digit == "1") {
    // COMPLETE_INDEX makes a finished kind compare as the larger, so the unfinished one is picked:
    // inanimate complete (10000) and life at 7 picks Life. A tie picks Inanimate.
    const int32_t a = DiscoveryOrComplete(false), b = DiscoveryOrComplete(true);
    Element* top = fieldData->GetMaximumElementOfType(b < a ? ElementType::Life : ElementType::Inanimate);
    if (!top) return;
    top->EvolutionToMax();
    Save();
  } else if (digit == "2" || digit == "3") {
    EvoluteRandomElement();
  }
}

void CheatManager::Save() {
  if (fieldData && fieldData->hooks.saveElements) fieldData->hooks.saveElements();
}

void CheatManager::GiveCoins() {
  if (coinsManager) coinsManager->AddValue(50);
}

void CheatManager::EvoluteElement() {
  if (!elementDataManager || !fieldData) return;
  // Compares the raw indices, without COMPLETE_INDEX for a finished kind, and a tie picks Life
  // here: 5 and 5 evolves a living element.
  const bool life = elementDataManager->GetMaxUnlocked(ElementType::Inanimate) >=
                    elementDataManager->GetMaxUnlocked(ElementType::Life);
  if (Element* top = fieldData->GetMaximumElementOfType(life ? ElementType::Life : ElementType::Inanimate)) {
    top->Evolution();
    Save();
  }
}

void CheatManager::EvoluteRandomElement() {
  if (!fieldData) return;
  if (Element* e = fieldData->GetRandomElement()) {
    e->Evolution();
    Save();
  }
}

void CheatManager::IncrementLevel() {
  if (!experienceManager) return;
  // Rounding up makes a fractional remainder enough for the level: 20 needed with 12.5 held leaves
  // 7.5, so 8 is added.
  const float needed = std::ceil(experienceManager->ExperienceToLevelUp() - experienceManager->Experience());
  if (needed > 0) experienceManager->AddExperience(needed);
}

}  // namespace qm
