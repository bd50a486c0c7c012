/*
 * Compares the safe area with the last one seen on each update and announces a difference to the
 * listeners. The event is shared by the whole class, so its list outlives any one detector, and
 * entries whose owner is gone are dropped before it is used.
 */
#include "flow/SafeAreaDetection.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/services.h"

namespace dig {

void SafeAreaChangedEvent::subscribe(Component& owner, SafeAreaChanged handler) {
  entries_.push_back({&owner, Weak<Component>(&owner), std::move(handler), nextId_++});
}

void SafeAreaChangedEvent::unsubscribe(const Component& owner) {
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
    if (it->key == &owner) {
      // A reverse iterator's base is one element further on, hence the step before erasing.
      entries_.erase(std::next(it).base());
      return;
    }
  }
}

void SafeAreaChangedEvent::prune() {
  std::erase_if(entries_, [](const Entry& e) { return !e.owner; });
}

bool SafeAreaChangedEvent::hasSubscribers() {
  prune();
  return !entries_.empty();
}

void SafeAreaChangedEvent::raise(const Rect& safeArea) {
  prune();
  // A listener may come or go while the change is announced: walk a copy, and skip any that left.
  std::vector<long> ids;
  for (const Entry& e : entries_) ids.push_back(e.id);
  // If listener 4 removes 5, then 5 is skipped and 6 still runs; one added meanwhile waits for the
  // next change.
  for (long id : ids) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
    if (it == entries_.end() || !it->owner) continue;
    // Copied because the handler may remove its own entry while it runs.
    SafeAreaChanged handler = it->handler;
    handler(safeArea);
  }
}

void SafeAreaDetection::awake() { _safeArea = engine().app().safeArea(); }

void SafeAreaDetection::update() {
  Rect now = engine().app().safeArea();
  if (now.x == _safeArea.x && now.y == _safeArea.y && now.w == _safeArea.w && now.h == _safeArea.h) return;
  _safeArea = now;
  if (OnSafeAreaChanged.hasSubscribers()) OnSafeAreaChanged.raise(_safeArea);
}

}  // namespace dig
