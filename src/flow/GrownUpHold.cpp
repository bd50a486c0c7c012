#include "flow/GrownUpHold.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/input.h"

namespace dig {

void GrownUpHold::declare(Fields& f) {
  f.component("ring", ring);
  f.field("holdTime", &holdTime);
  f.field("onPassed", &onPassed);
  f.method("OnPress", [this] { OnPress(); });
  f.method("OnRelease", [this] { OnRelease(); });
}

void GrownUpHold::OnPress() {
  stopSequence("holding");
  held_ = true;
  resetRing();
  startSequence("holding", holding());
}

void GrownUpHold::OnRelease() {
  held_ = false;
  stopSequence("holding");
  resetRing();
}

// Hidden with the finger still down (the panel closed around it): the next press starts over.
void GrownUpHold::onDisable() {
  held_ = false;
  if (ring) ring->setFillQuiet(0);
}

void GrownUpHold::resetRing() {
  if (ring && ring->fillAmount() != 0) ring->setFillAmount(0);
}

Sequence GrownUpHold::holding() {
  const double from = time();
  while (true) {
    co_await dig::wait(0);
    if (!held_ || !engine().input().heldOn(object())) {
      held_ = false;
      resetRing();
      co_return;
    }
    const float progress = holdTime > 0 ? static_cast<float>((time() - from) / holdTime) : 1.f;
    // The ring fills smoothly every frame; only its full state is worth a line in the trace.
    if (progress < 1) {
      if (ring) ring->setFillQuiet(std::clamp(progress, 0.f, 1.f));
      continue;
    }
    held_ = false;
    if (ring) ring->setFillAmount(1);
    auto passed = onPassed;  // a bound call may change the scene data it came from
    for (const Binding& b : passed) b.invoke();
    co_return;
  }
}

}  // namespace dig
