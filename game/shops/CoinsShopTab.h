#pragma once
// The coin shop's tabs: each stands for a group of record types and jumps the
// list to that group. The gift collector belongs to the tab clicked last (it
// sits at the head of that tab's group), so every tab click shows the gift
// first. The controller finds the tabs among its children and keeps their look
// in its mode.
#include <vector>

#include "engine/core/Object.h"
#include "game/shops/Commodity.h"

namespace eng {
class Button;
class Image;
}  // namespace eng

namespace qm {

class EventManager;
class EventParam;
class GameConfig;
class MessageBoxCoinShop;

class CoinsShopTab : public eng::Component {
 public:
  eng::GameObject* shadow = nullptr;
  eng::GameObject* disableImg = nullptr;
  eng::GameObject* enableImg = nullptr;
  std::vector<CommodityType> compatybleCommodityType;
  std::string icon;
  eng::Image* iconDisable = nullptr;
  eng::Image* iconEnable = nullptr;
  bool selected = false;
  int32_t tabIndex = 0;
  MessageBoxCoinShop* msgBoxCoinsShop = nullptr;  // found among the parents
  GameConfig* gameConfig = nullptr;
  EventManager* eventManager = nullptr;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void OnClick();
  void OnTabClick(const EventParam& param);
  bool IsCompatible(CommodityType type) const;
  void SetSelected(bool active, bool addRewardInApp);
  void SetDisableMode();
  void SetEnableMode();

 private:
  bool started_ = false;
};

class CoinsShopTabsModeController : public eng::Component {
 public:
  enum class Mode : int32_t { Disable = 0, Enable = 1 };
  Mode mode = Mode::Enable;
  std::vector<CoinsShopTab*> tabs;

  void Start() override;
  void Update() override;
  // Selects tab `tabIndex` (both flags set); logged when there is none.
  void SelectTab(int32_t tabIndex);
  void FindTabs();
};

}  // namespace qm
