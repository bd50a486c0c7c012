#include "activities/structure/CementFilling2.h"

#include "activities/site_kit.h"
#include "platform/engine.h"
#include "sound/SoundManager2.h"

namespace dig {

namespace {
constexpr float kDriveSeconds = 2;
}  // namespace

void CementFilling2::declare(Fields& f) {
  f.field("truck", &truck);
  f.field("handle", &handle);
  f.field("Indicator", &Indicator);
  f.field("cement", &cement);
  f.field("loading", &loading);
  f.field("particleCement", &particleCement);
  f.field("parked", &parked);
  f.field("gone", &gone);
  f.method("onClickHandle", [this] { onClickHandle(); });
}

void CementFilling2::start() {
  site::driveTo(engine(), truck, parked, kDriveSeconds);
  startSequence("wait", wait());
}

// The mixer is nearly there, rolling the last stretch: its wheels stop, the engine ticks over and
// the lever is offered, unless cement already pours, whose own end offers it.
Sequence CementFilling2::wait() {
  co_await dig::wait(1);
  site::park(engine(), truck, prompt(), count > 0);
}

void CementFilling2::onClickHandle() {
  count += 1;
  if (count == 1) {
    // The first pour: cement runs down the chute into the trench.
    site::setActive(particleCement, true);
    site::setActive(cement, true);
    startSequence("wait1", wait1());
    if (auto* s = site::sound(engine())) s->PlayCementMixingSound();
    site::withdraw(prompt());
  }
  // No else: the first pour has just left the count at 1, so one pull never pours twice.
  if (count == 2) {
    // The second pour fills the trench to the brim and smooths the slab.
    site::setActive(particleCement, true);
    site::playState(cement, "cement1");
    if (auto* s = site::sound(engine())) s->PlayCementMixingSound();
    startSequence("wait2", wait2());
    site::withdraw(prompt());
  }
  // Every pull clicks, even one after the slab is done.
  if (auto* s = site::sound(engine())) s->PlayControllerSound();
}

// The first pour is done: the drum falls quiet and the lever is back, unless the second pour has
// already begun, which this must not cut short.
Sequence CementFilling2::wait1() {
  co_await dig::wait(3);
  if (count != 1) co_return;
  if (auto* s = site::sound(engine())) s->StopCementMixingSound();
  site::setActive(particleCement, false);
  site::offer(prompt());
}

// The slab is poured: the mixer drives off with its wheels turning, the site celebrates, and the
// loading screen leads on to the wash.
Sequence CementFilling2::wait2() {
  co_await dig::wait(5);
  site::setActive(particleCement, false);
  if (auto* s = site::sound(engine())) s->StopCementMixingSound();
  co_await dig::wait(1);
  // The mixer is heard leaving before the win.
  using enum site::Beat;
  site::finish(engine(), {{truck, gone, kDriveSeconds}},
               {Drive, Wheels, Celebration, TruckExit, IdleStops, Win});
  co_await dig::wait(2);
  site::setActive(loading, true);
}

}  // namespace dig
