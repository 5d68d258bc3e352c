/*
 * Makes the button on its object open the coin shop through UIFooterButtons::Open, looking up the
 * window manager at the click if none is set.
 */
#include "game/ui/UICoinBtn.h"

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "game/core/GlobalDataManager.h"

namespace qm {

void UICoinBtn::Awake() {
  if (auto* button = gameObject().GetComponent<eng::Button>()) button->AddListener([this] { OnClick(); });
}

void UICoinBtn::OnClick() {
  if (!windowsManager)
    if (auto* registry = GlobalDataManager::Of(engine())) windowsManager = registry->WindowsManager();
  UIFooterButtons::Open(windowsManager, coinShopDialog, std::nullopt);
}

}  // namespace qm
