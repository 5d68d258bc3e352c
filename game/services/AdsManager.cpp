/*
 * Looks up the provider component once, remembering even a null result, and searches again when
 * the cached provider's object is destroyed.
 */
#include "game/services/AdsManager.h"

#include "game/services/AdProvider.h"

namespace qm {

void AdsManager::Awake() {
  Singleton::Awake();
  m_instance = this;
}

AdProvider* AdsManager::AdProvider() {
  if (!looked_ || (provider_ && provider_->gameObject().destroyed())) {
    provider_ = gameObject().GetComponent<qm::AdProvider>();
    looked_ = true;
  }
  return provider_;
}

}  // namespace qm
