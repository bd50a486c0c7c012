#include "activities/site/stoneRemoving2.h"

#include "activities/site_kit.h"
#include "platform/components.h"
#include "platform/engine.h"
#include "sound/SoundManager2.h"

namespace dig {

namespace {
constexpr float kDriveSeconds = 2;
constexpr int kScoops = 5;
// How long the bucket is in the stones before the burst.
constexpr float kBite = 0.2f;
}  // namespace

void stoneRemoving2::declare(Fields& f) {
  f.field("truck", &truck);
  f.field("handle", &handle);
  f.field("Indicator", &Indicator);
  f.field("loading", &loading);
  f.component("stoneParticle", stoneParticle);
  f.field("stone", &stone);
  f.field("parked", &parked);
  f.field("gone", &gone);
  f.method("onClickHandle", [this] { onClickHandle(); });
}

void stoneRemoving2::start() {
  site::driveTo(engine(), truck, parked, kDriveSeconds);
  startSequence("wait", wait());
}

Sequence stoneRemoving2::wait() {
  co_await dig::wait(kDriveSeconds);
  site::park(engine(), truck, prompt());
}

void stoneRemoving2::onClickHandle() {
  // Past the fifth scoop the count stands still and a press only clicks.
  if (count < kScoops) {
    ++count;
    site::playState(truck, "stoneRemoving");
    if (count < kScoops)
      startSequence("wait1", wait1());
    else
      startSequence("wait2", wait2());
    if (auto* s = site::sound(engine())) s->PlayCementMixingSound();
    site::withdraw(prompt());
  }
  if (auto* s = site::sound(engine())) s->PlayControllerSound();
}

// One scoop: after the first the patch is half cleared, and the next three leave it so.
Sequence stoneRemoving2::wait1() {
  co_await dig::wait(kBite);
  if (stoneParticle) stoneParticle->play();
  co_await dig::wait(2);
  stopScoop();
  switchPatch(0, 1);
  site::offer(prompt());
}

// The last scoop clears the patch; a moment later the loader drives off.
Sequence stoneRemoving2::wait2() {
  co_await dig::wait(kBite);
  if (stoneParticle) stoneParticle->play();
  co_await dig::wait(1);
  stopScoop();
  switchPatch(1, 2);
  co_await dig::wait(2);
  // The wheels turn and the site cheers before the loader sets off.
  using enum site::Beat;
  site::finish(engine(), {{truck, gone, kDriveSeconds}},
               {Wheels, Celebration, Win, IdleStops, TruckExit, Drive});
  co_await dig::wait(2);
  site::setActive(loading, true);
}

void stoneRemoving2::stopScoop() {
  if (stoneParticle) stoneParticle->stop();
  if (auto* s = site::sound(engine())) s->StopCementMixingSound();
}

void stoneRemoving2::switchPatch(int from, int to) {
  site::setActive(site::entry(stone, from), false);
  site::setActive(site::entry(stone, to), true);
}

}  // namespace dig
