#pragma once
// The dialog queue of the main canvas. Every dialog is an object beneath the
// manager; asking to show a dialog appends it to a first-in first-out queue,
// and every frame the manager opens the head if it is not open yet. Only the
// head is ever open; the next one opens in the frame after the head finished
// closing. There are no priorities: a second request for a class that is
// already queued (or open) is dropped with a trace line. Nothing opens while
// the player holds or drags something on the field.
//
// The back key is the game controller's: it closes the top dialog when one is
// open (IsShowWindow) and quits otherwise; the registry wires the controller to
// IsShowWindow and CloseTop.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/log/Log.h"
#include "game/ui/DialogClassName.h"
#include "game/ui/MessageBox.h"
#include "game/ui/WindowQueueObj.h"

namespace qm {

class EventManager;

class WindowsManager : public eng::Component {
 public:
  // Number of queued requests, refreshed every frame (for inspection).
  int32_t Amount = 0;

  // Wakes after the registry, before the dialogs it collects.
  int ExecutionOrder() const override { return -500; }
  // Collects the dialogs among its active descendants and points them at itself.
  void Awake() override;
  // Opens the head of the queue unless it is open, closed this frame, or the
  // field is being touched.
  void Update() override;

  // Queues the first collected dialog of class T (or derived from it).
  template <class T>
  void Show(std::optional<DialogParams> param = std::nullopt) {
    Enqueue(
        [](const MessageBox* m) { return dynamic_cast<const T*>(m) != nullptr; }, DialogClassName<T>(), nullptr,
        std::move(param));
  }
  // Queues the given dialog (a dialog queueing itself: windowsManager->Show(*this)).
  // T is the class checked for duplicates: pass the concrete dialog.
  template <class T>
  void Show(T& dialog, std::optional<DialogParams> param = std::nullopt) {
    static_assert(std::is_base_of_v<MessageBox, T>);
    Enqueue(
        [](const MessageBox* m) { return dynamic_cast<const T*>(m) != nullptr; }, DialogClassName<T>(), &dialog,
        std::move(param));
  }
  // Queues the collected dialog whose object is named `className`: a dialog of a
  // feature the caller does not build on ("MessageBoxCoinShop").
  void ShowByName(const std::string& className, std::optional<DialogParams> param = std::nullopt) {
    Enqueue([&className](const MessageBox* m) { return m->gameObject().name() == className; }, className, nullptr,
            std::move(param));
  }
  // A dialog of that object name was collected.
  bool HasDialogNamed(const std::string& className) const {
    for (const MessageBox* m : m_dialogs)
      if (m->gameObject().name() == className) return true;
    return false;
  }
  // Removes the head if it holds `dialog` (raising DIALOG_CLOSED); otherwise
  // logs "something wrong" with T's name. Called when a dialog's close completes.
  template <class T = MessageBox>
  void Close(MessageBox& dialog) {
    CloseImpl(dialog, DialogClassName<T>());
  }

  // Closes the open head as its close button would (not immediate).
  void CloseTop();
  // A dialog is on screen: the queue's head is open (a queued one waiting to open does not count).
  bool IsShowWindow() const;
  bool AnyDlgIsShow() const { return IsShowWindow(); }
  // The object name of the open head, else "".
  std::string TopWindowName() const;

  // Whether the player is pressing or dragging on the field (dialogs wait).
  bool FieldTouchInProgress() const;

  const std::vector<MessageBox*>& Dialogs() const { return m_dialogs; }
  const std::deque<WindowQueueObj>& Queue() const { return m_waitingQueue; }
  // The queue by class name, head first (the driver's dump).
  std::vector<std::string> QueueClassNames() const;
  // The first collected dialog of class T, or nullptr.
  template <class T>
  T* Find() const {
    for (MessageBox* m : m_dialogs)
      if (auto* t = dynamic_cast<T*>(m)) return t;
    return nullptr;
  }

  // Collects the dialogs again (a dialog built after the manager woke).
  void CollectDialogs();
  // The event bus, given directly (tests); otherwise taken from the registry.
  void Bind(EventManager* events) {
    eventManager_ = events;
    bound_ = true;
  }

 private:
  template <class F>
  void Enqueue(F isOfClass, const std::string& className, MessageBox* given, std::optional<DialogParams> param) {
    for (const WindowQueueObj& q : m_waitingQueue)
      if (q.messageBox && isOfClass(q.messageBox)) {
        eng::Log::Trace("WINDOWS MANAGER: dialog " + q.messageBox->gameObject().name() + " is in Queue!!!");
        return;
      }
    MessageBox* found = nullptr;
    for (MessageBox* m : m_dialogs)
      if (isOfClass(m)) {
        found = m;
        break;
      }
    if (!found) {
      eng::Log::Error("WINDOWS MANAGER: dialog is not found! " + className);
      return;
    }
    m_waitingQueue.push_back(WindowQueueObj{given ? given : found, std::move(param)});
  }
  void CloseImpl(MessageBox& dialog, const std::string& className);

  std::vector<MessageBox*> m_dialogs;
  std::deque<WindowQueueObj> m_waitingQueue;
  EventManager* eventManager_ = nullptr;
  bool bound_ = false;
  long lastCloseFrame_ = -1;
};

}  // namespace qm
