/*
 * Handles clicks on the coin shop's tabs and keeps their lit state. A click or a selection raises
 * TAB_CLICK with the tab's index, and each listening tab answers by taking the gift collector to
 * the head of its own type list or giving it up. The dialog is then told which type to go to. The
 * mode controller finds the tabs, selects one by position and reapplies their look every frame.
 */
#include "game/shops/CoinsShopTab.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widgets.h"
#include "game/core/EventManager.h"
#include "game/core/GameConfig.h"
#include "game/core/GlobalDataManager.h"
#include "game/shops/MessageBoxCoinShop.h"

namespace qm {

namespace {
constexpr const char* TAB_INDEX = "tabIndex";
}

void CoinsShopTab::Awake() {
  if (auto* r = GlobalDataManager::Of(engine())) {
    if (!gameConfig) gameConfig = r->Config();
    if (!eventManager) eventManager = r->EventManager();
  }
  if (auto* b = gameObject().GetComponent<eng::Button>()) b->AddListener([this] { OnClick(); });
}

void CoinsShopTab::Start() {
  // OnClick and SelectTab may call this ahead of the engine, so the flag keeps the TAB_CLICK
  // listener from being registered twice.
  if (started_) return;
  started_ = true;
  for (eng::Image* i : {iconDisable, iconEnable})
    if (i && !icon.empty()) i->sprite = icon;
  if (!msgBoxCoinsShop) msgBoxCoinsShop = gameObject().GetComponentInParent<MessageBoxCoinShop>();
  if (eventManager) eventManager->StartListening(GameEvent_TAB_CLICK, this, &CoinsShopTab::OnTabClick);
}

void CoinsShopTab::OnDestroy() {
  if (eventManager) eventManager->StopAllOf(this);
}

void CoinsShopTab::OnClick() {
  Start();  // a tab clicked before its first frame still knows its dialog
  if (compatybleCommodityType.empty() || !msgBoxCoinsShop) return;
  if (msgBoxCoinsShop->IsClosing() || !msgBoxCoinsShop->IsOpened()) return;
  // Copied before the event, which can change the list's head. With the collector enabled it is
  // replaced, so the dialog is sent to the gift under this tab instead of the tab's own first
  // type.
  CommodityType type = compatybleCommodityType.front();
  if (gameConfig && gameConfig->revardedCollectorEnable) {
    eng::Log::Trace("OnClick tab: " + std::to_string(tabIndex));
    if (eventManager) eventManager->TriggerEvent(GameEvent_TAB_CLICK, EventParam(TAB_INDEX, tabIndex));
    type = CommodityType::REWARDED_COLLECTOR;
  }
  msgBoxCoinsShop->OnTabClick(type, tabIndex);
}

void CoinsShopTab::OnTabClick(const EventParam& param) {
  const int32_t* index = param.Get<int32_t>(TAB_INDEX);
  if (!index) return;
  auto& types = compatybleCommodityType;
  auto it = std::find(types.begin(), types.end(), CommodityType::REWARDED_COLLECTOR);
  if (*index == tabIndex) {
    // The clicked tab wants the collector first and only once: {A, B} becomes {collector, A, B},
    // and a list already headed by it is left alone. An empty list needs its own test because
    // begin() equals end() there.
    if (it != types.begin() || types.empty()) {
      if (it != types.end()) types.erase(it);
      types.insert(types.begin(), CommodityType::REWARDED_COLLECTOR);
    }
  } else if (it != types.end()) {
    // Another tab was clicked, so this one gives the collector up; at most one tab index holds it
    // after a click.
    types.erase(it);
  }
}

// The answer for REWARDED_COLLECTOR changes with the clicks, as OnTabClick edits this list.
bool CoinsShopTab::IsCompatible(CommodityType type) const {
  return std::find(compatybleCommodityType.begin(), compatybleCommodityType.end(), type) !=
         compatybleCommodityType.end();
}

void CoinsShopTab::SetSelected(bool active, bool addRewardInApp) {
  if (enableImg) enableImg->SetActive(active);
  // Remembered apart from the image, because SetEnableMode reads it to light the tab again after
  // the disabled look.
  selected = active;
  // Only the tab that lights up becomes the dialog's tab (every unlit one would otherwise
  // take it, and the next rebuild would order the rows for the wrong tab).
  if (active && msgBoxCoinsShop) msgBoxCoinsShop->OnSelectTab(tabIndex);
  if (addRewardInApp) {
    eng::Log::Trace(std::string("set selected: active: ") + (active ? "True" : "False") +
                    "  addRewardInApp: " + (addRewardInApp ? "True" : "False"));
    if (eventManager) eventManager->TriggerEvent(GameEvent_TAB_CLICK, EventParam(TAB_INDEX, tabIndex));
  }
}

void CoinsShopTab::SetDisableMode() {
  if (enableImg) enableImg->SetActive(false);
}

void CoinsShopTab::SetEnableMode() {
  if (shadow) shadow->SetActive(false);
  if (disableImg) disableImg->SetActive(false);
  if (enableImg) enableImg->SetActive(selected);
}

void CoinsShopTabsModeController::FindTabs() {
  tabs.clear();
  for (auto& child : gameObject().children())
    if (auto* tab = child->GetComponent<CoinsShopTab>()) tabs.push_back(tab);
}

void CoinsShopTabsModeController::Start() {
  if (tabs.empty()) FindTabs();
}

// Reapplies the look every frame, so changing mode is enough and no tab has to be told.
void CoinsShopTabsModeController::Update() {
  for (CoinsShopTab* tab : tabs) {
    if (!tab) continue;
    if (mode == Mode::Disable) tab->SetDisableMode();
    else tab->SetEnableMode();
  }
}

void CoinsShopTabsModeController::SelectTab(int32_t tabIndex) {
  eng::Log::Trace("select first");
  if (tabs.empty()) FindTabs();
  // The index is a position in tabs, while the event carries the tab's own tabIndex field.
  if (tabIndex < 0 || tabIndex >= static_cast<int32_t>(tabs.size()) || !tabs[tabIndex]) {
    eng::Log::Trace("select first: tab is null");
    return;
  }
  // Started first so that the tab has found its dialog and listens before SetSelected raises
  // TAB_CLICK.
  tabs[tabIndex]->Start();
  tabs[tabIndex]->SetSelected(true, true);
}

}  // namespace qm
