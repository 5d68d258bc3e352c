#pragma once
// The advertising manager: a singleton scene object whose AdProvider is the
// provider component on its own object (looked up once, then cached). The
// registry takes the provider from it, so the scene decides which provider runs.
#include "game/core/Singleton.h"

namespace qm {

class AdProvider;

class AdsManager : public Singleton<AdsManager> {
 public:
  // Before the registry's other users wake, after the registry.
  int ExecutionOrder() const override { return -90000; }
  void Awake() override;

  qm::AdProvider* AdProvider();

 private:
  qm::AdProvider* provider_ = nullptr;
  bool looked_ = false;
};

}  // namespace qm
