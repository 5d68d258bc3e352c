/*
 * Writes the income per second of one crystal kind into a label. Start looks up the managers and
 * subscribes Refresh to the events that matter; Refresh asks Rate for the number and formats it.
 * Nothing runs per frame, so a change that sends none of these events shows up at the next one
 * that does.
 */
#include "game/economy/ProfitRateIndicator.h"

#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/ui/Widgets.h"
#include "game/ui/DialogBuilder.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalDataManager.h"
#include "game/economy/BoostManager.h"
#include "game/economy/DoubleExtension.h"
#include "game/field/FieldData.h"

namespace qm {

void ProfitRateIndicator::Start() {
  if (auto* r = GlobalDataManager::Of(engine())) {
    if (!eventManager) eventManager = r->EventManager();
    if (!fieldData) fieldData = r->FieldData();
    if (!boostManager) boostManager = r->BoosterManager();
  }
  if (eventManager)
    for (GameEvent e : {GameEvent_ELEMENT_UNBOXED, GameEvent_ELEMENT_DESTROYED, GameEvent_MERGE,
                        GameEvent_LOADING_COMPLETED, GameEvent_MULTIPLIER_CHANGED})
      eventManager->StartListening(e, this, &ProfitRateIndicator::Refresh);
  // Fills the label at once, since CreateObject leaves it empty.
  Refresh();
}

void ProfitRateIndicator::OnDestroy() {
  if (eventManager) eventManager->StopAllOf(this);
}

double ProfitRateIndicator::Rate() const {
  // The callback wins over the field model; with neither, the income is 0.
  double income = incomePerSecond ? incomePerSecond(type) : (fieldData ? fieldData->GetProfitPerSecond(type) : 0);
  // Keeps NaN, infinity and negative incomes off the label by showing 0.
  if (!std::isfinite(income) || income < 0) income = 0;
  // An income of 2.5 under a total multiplier of 4 gives 10.
  return income * (boostManager ? boostManager->TotalMultiplier() : 1);
}

void ProfitRateIndicator::Refresh() {
  if (!label) return;
  const auto& loc = engine().loc;
  label->SetText(DoubleExtension::ToShortenedString(Rate(), loc) + loc.Get(PER_SECOND_KEY));
}

ProfitRateIndicator& ProfitRateIndicator::CreateObject(eng::GameObject& parent, ElementType type, eng::Vector2 size,
                                                       eng::Vector2 position) {
  eng::Text& text = AddText(parent, "ProfitRate" + std::string(ElementTypeName(type)), size, position, "",
                            size.y * 0.8f, "");
  text.color = {1, 1, 1, 0.9f};
  auto& indicator = text.gameObject().AddComponent<ProfitRateIndicator>();
  indicator.label = &text;
  indicator.type = type;
  return indicator;
}

}  // namespace qm
