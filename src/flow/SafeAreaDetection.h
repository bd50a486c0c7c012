#pragma once

#include <functional>
#include <vector>

#include "platform/math.h"
#include "platform/script.h"

namespace dig {

// What a safe-area change hands its listeners: the new rectangle in screen pixels, origin bottom-left.
using SafeAreaChanged = std::function<void(const Rect&)>;

// A class-level event: listeners come and go by owner, and one whose owner is gone is never called.
class SafeAreaChangedEvent {
 public:
  void subscribe(Component& owner, SafeAreaChanged handler);
  // Takes back the owner's latest subscription.
  void unsubscribe(const Component& owner);
  bool hasSubscribers();
  void raise(const Rect& safeArea);

 private:
  struct Entry {
    const Component* key;
    Weak<Component> owner;
    SafeAreaChanged handler;
    long id;
  };
  void prune();
  std::vector<Entry> entries_;
  long nextId_ = 0;
};

// Watches the screen's safe area (notches, rounded corners, system bars) and tells the panels of
// every scene when it changes.
class SafeAreaDetection : public Script {
 public:
  static constexpr const char* kTypeName = "SafeAreaDetection";
  const char* className() const override { return kTypeName; }
  SafeAreaDetection() : Script(true) {}

  static inline SafeAreaChangedEvent OnSafeAreaChanged;

  void awake() override;
  void update() override;

 private:
  Rect _safeArea;
};

}  // namespace dig
