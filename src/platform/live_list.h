#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/object.h"

namespace dig {

// The components of one kind that are active and enabled, in the order they were registered (scene
// order): a frame walks only these, so a hidden panel costs nothing per frame. A component goes on
// when it becomes live and comes off when a walk finds it no longer is.
template <class T>
class LiveList {
 public:
  // The component is live; order is its place in the order of registration.
  void list(T& c, uint64_t order) {
    auto at = std::lower_bound(entries_.begin(), entries_.end(), order,
                               [](const Entry& e, uint64_t o) { return e.order < o; });
    if (at != entries_.end() && at->order == order) return;
    size_t index = static_cast<size_t>(at - entries_.begin());
    entries_.insert(at, Entry{Weak<T>(&c), order});
    // One listed behind the walk waits for the next frame, as it would have in scene order.
    if (walking_ && index < cursor_) ++cursor_;
  }

  // Calls f on each listed component that is still live. Components registered during the walk
  // wait for the next frame.
  template <class F>
  void walk(uint64_t lastOrder, F f) {
    walking_ = true;
    for (cursor_ = 0; cursor_ < entries_.size();) {
      Entry& e = entries_[cursor_];
      T* c = e.ref.get();
      if (!c || !c->isActiveAndEnabled()) {
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(cursor_));
        continue;
      }
      size_t at = cursor_++;
      if (entries_[at].order <= lastOrder) f(*c);
    }
    walking_ = false;
  }

 private:
  struct Entry {
    Weak<T> ref;
    uint64_t order;
  };
  std::vector<Entry> entries_;
  size_t cursor_ = 0;
  bool walking_ = false;
};

}  // namespace dig
