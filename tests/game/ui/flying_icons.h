#pragma once
// The currency icons in flight on the effects canvas, for the tests of the
// currency effect.
#include <vector>

#include "engine/ui/Canvas.h"
#include "game/ui/CurrencyFlyFX.h"
#include "game/ui/FXManager.h"

namespace qm::testing {

inline std::vector<CurrencyFlyFX*> FlyingIcons(const FXManager& fx) {
  std::vector<CurrencyFlyFX*> out;
  fx.canvasFX->gameObject().Visit([&](eng::GameObject& o) {
    if (o.activeInHierarchy())
      if (auto* f = o.GetComponent<CurrencyFlyFX>()) out.push_back(f);
  });
  return out;
}

}  // namespace qm::testing
