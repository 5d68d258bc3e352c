#include "game/ui/WindowsManager.h"

#include "engine/core/Engine.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalDataManager.h"
#include "game/field/Drag.h"

namespace qm {

void WindowsManager::Awake() {
  if (!bound_)
    if (auto* r = GlobalDataManager::Of(engine())) eventManager_ = r->EventManager();
  CollectDialogs();
}

void WindowsManager::CollectDialogs() {
  m_dialogs.clear();
  gameObject().Visit(
      [&](eng::GameObject& o) {
        if (o.destroyed()) return;
        for (auto& c : o.components())
          if (auto* m = dynamic_cast<MessageBox*>(c.get())) {
            m_dialogs.push_back(m);
            m->windowsManager = this;
          }
      },
      false);
}

bool WindowsManager::FieldTouchInProgress() const {
  // A drag on the field, or a press on a field object that may still become one:
  // a dialog opening under the finger would leave the element moving behind it.
  return Drag::draggedItem != nullptr || engine().input.PressedObject() != nullptr;
}

void WindowsManager::Update() {
  if (!m_waitingQueue.empty() && !FieldTouchInProgress() && lastCloseFrame_ != engine().time.FrameCount()) {
    WindowQueueObj& head = m_waitingQueue.front();
    if (head.messageBox && !head.messageBox->IsOpened()) {
      // Show may queue, close or replace entries; it gets a copy of its arguments.
      std::optional<DialogParams> param = head.param;
      MessageBox* dialog = head.messageBox;
      eng::Log::Trace("WINDOWS MANAGER: open dlg: " + dialog->gameObject().name());
      dialog->Show(param ? &*param : nullptr);
    }
  }
  Amount = static_cast<int32_t>(m_waitingQueue.size());
}

void WindowsManager::CloseImpl(MessageBox& dialog, const std::string& className) {
  if (!m_waitingQueue.empty() && m_waitingQueue.front().messageBox == &dialog) {
    eng::Log::Trace("close dlg: " + dialog.gameObject().name());
    m_waitingQueue.pop_front();
    lastCloseFrame_ = engine().time.FrameCount();
    if (eventManager_) eventManager_->TriggerEvent(GameEvent_DIALOG_CLOSED);
    return;
  }
  eng::Log::Error("WINDOWS MANAGER: something wrong! " + className);
}

void WindowsManager::CloseTop() {
  if (m_waitingQueue.empty()) return;
  MessageBox* top = m_waitingQueue.front().messageBox;
  // Only an open dialog closes; a second back press while its close animation
  // runs changes nothing.
  if (top && top->IsOpened() && !top->IsClosing()) top->Close(false);
}

bool WindowsManager::IsShowWindow() const {
  return !m_waitingQueue.empty() && m_waitingQueue.front().messageBox &&
         m_waitingQueue.front().messageBox->IsOpened();
}

std::string WindowsManager::TopWindowName() const {
  return IsShowWindow() ? m_waitingQueue.front().messageBox->gameObject().name() : std::string();
}

std::vector<std::string> WindowsManager::QueueClassNames() const {
  std::vector<std::string> out;
  for (const WindowQueueObj& q : m_waitingQueue)
    if (q.messageBox) out.push_back(ClassNameOf(*q.messageBox));
  return out;
}

}  // namespace qm
