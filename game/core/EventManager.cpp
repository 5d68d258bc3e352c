/*
 * Keeps two immutable listener vectors for each event, one for callbacks without a parameter and
 * one for callbacks with an EventParam, and calls them in order. Subscribing and unsubscribing
 * never edit a vector: the helpers copy it, change the copy and swap the shared pointer, so a
 * delivery that holds the old pointer keeps iterating valid data. A listener stopped during a
 * delivery may still be called by that delivery, so its target has to live until the delivery
 * ends.
 */
#include "game/core/EventManager.h"

#include <algorithm>

#include "engine/log/Log.h"

namespace qm {

void EventParam::AddParam(const std::string& key, std::any value) {
  // emplace alone would also keep the first value, but silently; the check is what lets the
  // duplicate be reported.
  if (eventParam.count(key)) {
    eng::Log::Error("EVENT PARAM: key \"" + key + "\" added twice; the first value is kept");
    return;
  }
  eventParam.emplace(key, std::move(value));
}

const std::any* EventParam::GetParam(const std::string& key) const {
  auto it = eventParam.find(key);
  // The pointer refers into the map, so it is valid only while this EventParam and its entry live.
  return it == eventParam.end() ? nullptr : &it->second;
}

MyEvent::MyEvent()
    : listenersParams(std::make_shared<const std::vector<Entry<WithParam>>>()),
      listenersEmptyParam(std::make_shared<const std::vector<Entry<Empty>>>()) {}

namespace {
template <class F>
void AddTo(std::shared_ptr<const std::vector<MyEvent::Entry<F>>>& list, const ListenerKey& key, F fn) {
  auto copy = std::make_shared<std::vector<MyEvent::Entry<F>>>(*list);
  copy->push_back({key, std::move(fn)});
  list = std::move(copy);
}

template <class F>
void RemoveFrom(std::shared_ptr<const std::vector<MyEvent::Entry<F>>>& list, const ListenerKey& key) {
  // Searches from the back, so the last match goes. The distance to rend is one more than the
  // forward index: with three entries and a match at index 1 it is 2, and 2 - 1 erases index 1.
  auto it = std::find_if(list->rbegin(), list->rend(), [&](const auto& e) { return e.key == key; });
  if (it == list->rend()) return;
  auto copy = std::make_shared<std::vector<MyEvent::Entry<F>>>(*list);
  copy->erase(copy->begin() + (std::distance(it, list->rend()) - 1));
  list = std::move(copy);
}

template <class F>
void RemoveTarget(std::shared_ptr<const std::vector<MyEvent::Entry<F>>>& list, const void* target) {
  // Leaves the current list in place when nothing matches, so no copy is made.
  if (std::none_of(list->begin(), list->end(), [&](const auto& e) { return e.key.target == target; })) return;
  auto copy = std::make_shared<std::vector<MyEvent::Entry<F>>>(*list);
  copy->erase(std::remove_if(copy->begin(), copy->end(), [&](const auto& e) { return e.key.target == target; }),
              copy->end());
  list = std::move(copy);
}
}  // namespace

void MyEvent::AddListener(const ListenerKey& key, Empty fn) { AddTo(listenersEmptyParam, key, std::move(fn)); }
void MyEvent::AddListener(const ListenerKey& key, WithParam fn) { AddTo(listenersParams, key, std::move(fn)); }
void MyEvent::RemoveListenerEmpty(const ListenerKey& key) { RemoveFrom(listenersEmptyParam, key); }
void MyEvent::RemoveListenerParams(const ListenerKey& key) { RemoveFrom(listenersParams, key); }

void MyEvent::Invoke() const {
  auto snapshot = listenersEmptyParam;  // the lists as they were when delivery began
  for (const auto& e : *snapshot) e.fn();
}

void MyEvent::Invoke(const EventParam& p) const {
  auto snapshot = listenersParams;
  for (const auto& e : *snapshot) e.fn(p);
}

void EventManager::StartListening(GameEvent e, const ListenerKey& key, MyEvent::Empty fn) {
  auto& entry = eventDictionary[e];  // created on first listen, never removed
  // Only the list of the same callback kind is searched, so one key may stand in both lists and is
  // stopped separately in each.
  entry.RemoveListenerEmpty(key);
  entry.AddListener(key, std::move(fn));
}

void EventManager::StartListening(GameEvent e, const ListenerKey& key, MyEvent::WithParam fn) {
  auto& entry = eventDictionary[e];
  entry.RemoveListenerParams(key);
  entry.AddListener(key, std::move(fn));
}

void EventManager::StopListening(GameEvent e, const ListenerKey& key) {
  auto it = eventDictionary.find(e);
  if (it != eventDictionary.end()) it->second.RemoveListenerEmpty(key);
}

void EventManager::StopListeningParams(GameEvent e, const ListenerKey& key) {
  auto it = eventDictionary.find(e);
  if (it != eventDictionary.end()) it->second.RemoveListenerParams(key);
}

void EventManager::StopAllOf(const void* target) {
  // Entries whose lists become empty stay in the map, so HasEntry remains true for them.
  for (auto& [e, entry] : eventDictionary) {
    RemoveTarget(entry.listenersEmptyParam, target);
    RemoveTarget(entry.listenersParams, target);
  }
}

void EventManager::TriggerEvent(GameEvent e) {
  auto it = eventDictionary.find(e);
  if (it == eventDictionary.end()) return;
  it->second.Invoke();
}

void EventManager::TriggerEvent(GameEvent e, const EventParam& param) {
  auto it = eventDictionary.find(e);
  if (it == eventDictionary.end()) return;
  // Copy both snapshots first so a listener changing the lists affects only the next delivery.
  auto empty = it->second.listenersEmptyParam;
  auto params = it->second.listenersParams;
  for (const auto& l : *empty) l.fn();
  for (const auto& l : *params) l.fn(param);
}

}  // namespace qm
