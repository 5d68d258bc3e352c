/*
 * Fills a card's picture, name and level from the catalogue entry of one element id. Init first
 * fetches the catalogue and skins if none were handed in, then looks the id up and writes just the
 * widgets that are set.
 */
#include "game/field/ElementEvolve.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/ui/Widgets.h"
#include "game/core/ElementDataManager.h"
#include "game/core/GlobalDataManager.h"
#include "game/core/SkinController.h"

namespace qm {

void ElementEvolve::TakeServices() {
  // After Bind no lookup runs, even when it passed null; a lookup that found no catalogue is tried
  // again by the next Init.
  if (bound_ || catalogue_) return;
  if (auto* registry = GlobalDataManager::Of(engine())) {
    catalogue_ = registry->ElementDataManager();
    skins_ = registry->SkinController();
  }
  if (!catalogue_) catalogue_ = engine().scenes.FindObjectOfType<ElementDataManager>(true);
  if (!skins_) skins_ = engine().scenes.FindObjectOfType<SkinController>(true);
}

bool ElementEvolve::Init(const ElementId& id) {
  TakeServices();
  const ElementDataItem* item = catalogue_ ? catalogue_->GetElementData(id) : nullptr;
  if (!item) {
    eng::Log::Error("ELEMENT EVOLVE: no element " + std::string(ElementTypeName(id.type)) + " " +
                    std::to_string(id.index));
    return false;
  }
  if (icon) {
    const std::string& sprite = item->GetSprite(id);
    icon->sprite = !sprite.empty() ? sprite : (skins_ ? skins_->currentSkin.emptySprite : std::string());
  }
  if (elementName) elementName->SetText(engine().loc.Get(item->key));
  // Indexes start at 0, so index 4 is shown as level 5.
  if (elementLevel) elementLevel->SetText(engine().loc.Get(LEVEL_KEY) + " " + std::to_string(id.index + 1));
  return true;
}

}  // namespace qm
