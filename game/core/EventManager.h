#pragma once
// The game's publish/subscribe bus: managers, widgets and dialogs announce
// changes as GameEvents and the interested parts listen. Main thread only.
//
// A listener is identified by (target object, operation): registering the same
// pair again moves it to the end of the calling order instead of adding it
// twice. A delivery works on the lists as they were when it began.
#include <any>
#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/core/GameEvent.h"

namespace qm {

// The optional parameter bag of an event.
class EventParam {
 public:
  EventParam() = default;
  EventParam(const std::string& key, const std::string& value) { AddParam(key, value); }
  EventParam(const std::string& key, const char* value) { AddParam(key, std::string(value)); }
  EventParam(const std::string& key, int32_t value) { AddParam(key, value); }
  EventParam(const std::string& key, std::any value) { AddParam(key, std::move(value)); }

  // Adding a key that is already present is the caller's mistake: logged, the first value kept.
  void AddParam(const std::string& key, std::any value);
  // The value under `key`, or nullptr when absent.
  const std::any* GetParam(const std::string& key) const;
  template <class T>
  const T* Get(const std::string& key) const {
    const std::any* v = GetParam(key);
    return v ? std::any_cast<T>(v) : nullptr;
  }

  std::map<std::string, std::any> eventParam;
};

// Who a listener is: the target object and an operation tag.
struct ListenerKey {
  const void* target = nullptr;
  std::array<unsigned char, 16> op{};
  bool operator==(const ListenerKey&) const = default;

  static ListenerKey Of(const void* target, const char* tag) {
    ListenerKey k{target, {}};
    std::memcpy(k.op.data(), &tag, sizeof(tag));
    return k;
  }
  template <class T, class M>
  static ListenerKey OfMember(const T* target, M method) {
    static_assert(sizeof(M) <= 16);
    ListenerKey k{target, {}};
    std::memcpy(k.op.data(), &method, sizeof(M));
    return k;
  }
};

// The listener lists of one event.
class MyEvent {
 public:
  using Empty = std::function<void()>;
  using WithParam = std::function<void(const EventParam&)>;

  MyEvent();
  void AddListener(const ListenerKey& key, Empty fn);
  void AddListener(const ListenerKey& key, WithParam fn);
  // Removes the last occurrence of the listener; nothing when absent.
  void RemoveListenerEmpty(const ListenerKey& key);
  void RemoveListenerParams(const ListenerKey& key);
  void Invoke() const;
  void Invoke(const EventParam& p) const;

  size_t EmptyCount() const { return listenersEmptyParam->size(); }
  size_t ParamsCount() const { return listenersParams->size(); }

  template <class F>
  struct Entry {
    ListenerKey key;
    F fn;
  };
  // Copy-on-write lists: a delivery holds the version it began with.
  std::shared_ptr<const std::vector<Entry<WithParam>>> listenersParams;
  std::shared_ptr<const std::vector<Entry<Empty>>> listenersEmptyParam;
};

class EventManager {
 public:
  void StartListening(GameEvent e, const ListenerKey& key, MyEvent::Empty fn);
  void StartListening(GameEvent e, const ListenerKey& key, MyEvent::WithParam fn);
  void StopListening(GameEvent e, const ListenerKey& key);        // parameterless list
  void StopListeningParams(GameEvent e, const ListenerKey& key);  // parameter list

  // Member-function conveniences: the pair (object, method) is the identity.
  template <class T>
  void StartListening(GameEvent e, T* target, void (T::*method)()) {
    StartListening(e, ListenerKey::OfMember(target, method), MyEvent::Empty([target, method] { (target->*method)(); }));
  }
  template <class T>
  void StartListening(GameEvent e, T* target, void (T::*method)(const EventParam&)) {
    StartListening(e, ListenerKey::OfMember(target, method),
                   MyEvent::WithParam([target, method](const EventParam& p) { (target->*method)(p); }));
  }
  template <class T>
  void StopListening(GameEvent e, T* target, void (T::*method)()) {
    StopListening(e, ListenerKey::OfMember(target, method));
  }
  template <class T>
  void StopListening(GameEvent e, T* target, void (T::*method)(const EventParam&)) {
    StopListeningParams(e, ListenerKey::OfMember(target, method));
  }
  // Stops every listener whose target is `target`, on every event.
  void StopAllOf(const void* target);

  // Parameterless listeners first, in registration order; then, only with a
  // parameter, the parameter listeners with it.
  void TriggerEvent(GameEvent e);
  void TriggerEvent(GameEvent e, const EventParam& param);

  bool HasEntry(GameEvent e) const { return eventDictionary.count(e) != 0; }
  const MyEvent* Entry(GameEvent e) const {
    auto it = eventDictionary.find(e);
    return it == eventDictionary.end() ? nullptr : &it->second;
  }

  std::map<GameEvent, MyEvent> eventDictionary;
};

}  // namespace qm
