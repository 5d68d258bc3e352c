#include "game/shops/UIPrizeDescription.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/ui/Widgets.h"
#include "game/core/ElementDataManager.h"
#include "game/core/GlobalDataManager.h"
#include "game/economy/DoubleExtension.h"

namespace qm {

namespace {
std::string Decimal(double v) { return DoubleExtension::ToDecimalString(v); }
}  // namespace

void UIPrizeDescription::Setup(const ResultItem& pr) {
  const auto& loc = engine().loc;
  auto setIcon = [this, &pr] {
    if (icon && !pr.sprite.empty()) icon->sprite = pr.sprite;
  };
  auto set = [](eng::Text* t, std::string s) {
    if (t) t->SetText(std::move(s));
  };
  switch (pr.prizeType) {
    case PrizeType::Coins:
      set(txtDescr, "+ " + Decimal(pr.amount));
      break;
    case PrizeType::MultiplyerBooster:
      set(txtDescr, pr.desc1);
      set(txtDescr2, pr.desc2);
      setIcon();
      break;
    case PrizeType::GreenCrystals:
    case PrizeType::OrangeCrystals:
      set(txtDescr, DoubleExtension::ToShortenedString(pr.amount, loc));
      setIcon();
      break;
    case PrizeType::Element: {
      if (!elementDataManager)
        if (auto* r = GlobalDataManager::Of(engine())) elementDataManager = r->ElementDataManager();
      const ElementDataItem* data = elementDataManager ? elementDataManager->GetElementData(pr.elementId) : nullptr;
      const std::string name = data ? loc.Get(data->key) : std::string();
      set(txtDescr, "<size=100>" + name + "\n<size=70>" + loc.Get("level") + " " +
                        std::to_string(pr.elementId.index + 1));
      setIcon();
      break;
    }
    default:
      set(txtDescr, pr.desc1);
      break;
  }
}

}  // namespace qm
