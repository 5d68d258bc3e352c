/*
 * Keeps a short text in step with one kind's balance. Connecting subscribes Refresh to the kind's
 * change delegate, and each call rereads the balance from the manager and rebuilds the text.
 * Without a connection the text is left as it is.
 */
#include "game/economy/ResourceLabel.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "game/core/GlobalDataManager.h"
#include "game/economy/DoubleExtension.h"
#include "game/economy/ResourceManager.h"

namespace qm {

ResourceLabel::ResourceLabel(ElementType value_, ResourceManager& manager, char decimalSeparator)
    : value(value_), separator_(decimalSeparator) {
  Connect(manager);
  Refresh();
}

ResourceLabel::~ResourceLabel() { Disconnect(); }

void ResourceLabel::Awake() {
  loc_ = &engine().loc;
  if (manager_) return;
  auto* registry = GlobalDataManager::Of(engine());
  ResourceManager* manager = registry ? registry->ResourceManager() : nullptr;
  if (!manager) {
    eng::Log::Error("RESOURCE LABEL: " + gameObject().HierarchyPath() + ": no resource manager; the label stays empty");
    return;
  }
  Connect(*manager);
}

void ResourceLabel::Start() { Refresh(); }

// The subscription captures `this`, so it must be gone before the label is. Disconnect clears the
// pointers, so the destructor's second call does nothing.
void ResourceLabel::OnDestroy() { Disconnect(); }

void ResourceLabel::Connect(ResourceManager& manager) {
  Disconnect();
  ChangeDelegate* d = manager.GetResourceChangeDelegate(value);
  if (!d) return;
  manager_ = &manager;
  delegate_ = d;
  token_ = d->Add([this] { Refresh(); });
}

void ResourceLabel::Disconnect() {
  if (delegate_) delegate_->Remove(token_);
  delegate_ = nullptr;
  manager_ = nullptr;
  token_ = 0;
}

double ResourceLabel::Value() const { return manager_ ? manager_->GetResourceValue(value) : 0; }

void ResourceLabel::Refresh() {
  if (!manager_) return;
  // Until Awake sets loc_, a label built in code uses the separator given to its constructor.
  const char sep = loc_ ? loc_->DecimalSeparator() : separator_;
  text_ = DoubleExtension::ToShortenedString(manager_->GetResourceValue(value), sep);
  ++refreshes_;
}

}  // namespace qm
