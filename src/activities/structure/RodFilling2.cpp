#include "activities/structure/RodFilling2.h"

#include "activities/site_kit.h"
#include "platform/engine.h"
#include "sound/SoundManager2.h"

namespace dig {

namespace {
constexpr float kDriveSeconds = 2;
}  // namespace

void RodFilling2::declare(Fields& f) {
  f.field("tap", &tap);
  f.field("truck", &truck);
  f.field("Indicator", &Indicator);
  f.field("loading", &loading);
  f.field("rod", &rod);
  f.field("steps", &steps);
  f.field("parked", &parked);
  f.field("gone", &gone);
  f.method("onClick", [this] { onClick(); });
}

void RodFilling2::start() {
  site::driveTo(engine(), truck, parked, kDriveSeconds);
  startSequence("wait", wait());
}

// The truck has parked: the wheels stop, the engine ticks over, and the prompt asks for the first
// throw, unless a throw somehow came first, whose own end brings the prompt back.
Sequence RodFilling2::wait() {
  co_await dig::wait(2);
  site::park(engine(), truck, prompt(), count > 0);
}

void RodFilling2::onClick() {
  count += 1;
  if (count >= 1 && static_cast<size_t>(count) <= steps.size()) {
    const ThrowStep& step = steps[static_cast<size_t>(count - 1)];
    // The prompt steps aside only once the bundles have gone from the truck.
    site::deliver(*this, step, rod, truck);
    if (stepsRemain())
      startSequence("wait1", wait1());
    else
      startSequence("wait2", wait2());
    if (step.pause) site::withdraw(prompt());
  }
  // Every tap clicks, even one after the last throw.
  if (auto* s = site::sound(engine())) s->PlayControllerSound();
}

// The step's first rods have landed: the site cheers, and the prompt comes back for the next
// throw while the later rods are still in the air. After the last throw it stays away.
Sequence RodFilling2::wait1() {
  co_await dig::wait(0.8f);
  site::landed(engine(), prompt(), stepsRemain());
}

// The mat is laid: the truck drives off with its wheels turning, the site celebrates, and the
// loading screen leads on to the wash.
Sequence RodFilling2::wait2() {
  co_await dig::wait(2);
  // The wheels turn and the site cheers before the truck sets off.
  using enum site::Beat;
  site::finish(engine(), {{truck, gone, kDriveSeconds}},
               {Wheels, Celebration, Win, IdleStops, TruckExit, Drive});
  co_await dig::wait(2);
  site::setActive(loading, true);
}

}  // namespace dig
