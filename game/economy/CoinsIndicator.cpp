/*
 * Keeps a shortened text of the coin balance up to date. The bus and the coins come either from
 * the constructor or, for a scene component, from the registry in Start. Both ways meet in
 * Connect, after which COINS_VALUE_CHANGED calls Refresh to rebuild the text.
 */
#include "game/economy/CoinsIndicator.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalDataManager.h"
#include "game/economy/CoinsManager.h"
#include "game/economy/DoubleExtension.h"

namespace qm {

CoinsIndicator::CoinsIndicator(EventManager& eventManager, CoinsManager& coins, char decimalSeparator)
    : separator_(decimalSeparator) {
  Connect(eventManager, coins);
  Refresh();
}

CoinsIndicator::~CoinsIndicator() { Disconnect(); }

void CoinsIndicator::Start() {
  loc_ = &engine().loc;
  if (!coins_) {
    auto* registry = GlobalDataManager::Of(engine());
    EventManager* bus = registry ? registry->EventManager() : nullptr;
    CoinsManager* coins = registry ? registry->CoinsManager() : nullptr;
    if (!bus || !coins) {
      eng::Log::Error("COINS INDICATOR: " + gameObject().HierarchyPath() + ": no coins in the registry; the label stays empty");
      return;
    }
    Connect(*bus, *coins);
  }
  Refresh();
}

void CoinsIndicator::OnDestroy() { Disconnect(); }

void CoinsIndicator::Connect(EventManager& eventManager, CoinsManager& coins) {
  // Connecting again first drops the old subscription, so the handler is not left on a former bus
  // or registered twice.
  Disconnect();
  eventManager_ = &eventManager;
  coins_ = &coins;
  eventManager.StartListening(GameEvent_COINS_VALUE_CHANGED, this, &CoinsIndicator::Refresh);
}

void CoinsIndicator::Disconnect() {
  if (eventManager_) eventManager_->StopListening(GameEvent_COINS_VALUE_CHANGED, this, &CoinsIndicator::Refresh);
  // OnDestroy and the destructor both come here; the cleared pointers make the second call do
  // nothing.
  eventManager_ = nullptr;
  coins_ = nullptr;
}

double CoinsIndicator::Value() const { return coins_ ? coins_->Coins() : 0; }

void CoinsIndicator::Refresh() {
  if (!coins_) return;
  // Once Start has run, the localisation's separator replaces the one given to the constructor.
  const char sep = loc_ ? loc_->DecimalSeparator() : separator_;
  text_ = DoubleExtension::ToShortenedString(coins_->Coins(), sep);
  ++refreshes_;
}

}  // namespace qm
