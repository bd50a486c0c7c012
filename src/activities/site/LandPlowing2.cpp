#include "activities/site/LandPlowing2.h"

#include "activities/site_kit.h"
#include "platform/engine.h"
#include "platform/services.h"
#include "sound/SoundManager2.h"

namespace dig {

namespace {
constexpr float kDriveSeconds = 2;
}  // namespace

void LandPlowing2::declare(Fields& f) {
  f.field("truck", &truck);
  f.field("handle", &handle);
  f.field("Indicator", &Indicator);
  f.field("grass", &grass);
  f.field("loading", &loading);
  f.field("parked", &parked);
  f.field("gone", &gone);
  f.method("onClickHandle", [this] { onClickHandle(); });
}

void LandPlowing2::start() {
  engine().app().requestResolution(1920, 1080, true);
  site::driveTo(engine(), truck, parked, kDriveSeconds);
  startSequence("wait", wait());
}

// The tractor rolls up to the field; the grass starts to sway; the engine ticks over and the
// hand shows the child where to press.
Sequence LandPlowing2::wait() {
  co_await dig::wait(0.3f);
  playGrass("grass");
  co_await dig::wait(1);
  site::park(engine(), truck, prompt());
}

void LandPlowing2::onClickHandle() {
  int old = count;
  count = old + 1;
  if (old == 0) {
    // First pass: the plough cuts the tall grass down.
    site::spinWheels(truck, true);
    playGrass("grass1");
    playTruck("plowgrass");
    enableTruckAnimation(true);
    if (auto* s = site::sound(engine())) s->PlayGrassCuttingSound();
    startSequence("wait1", wait1());
    site::withdraw(prompt());
  }
  // No else: the first pass has just left the count at 1, so one press never plays both passes.
  if (count == 2) {
    // Second pass: the field is turned into furrows.
    site::spinWheels(truck, true);
    playTruck("plowgrass1");
    playGrass("grass2");
    if (auto* s = site::sound(engine())) s->PlayGrassCuttingSound();
    startSequence("wait2", wait2());
    site::withdraw(prompt());
  }
  // Every press clicks, even one that no longer plows anything.
  if (auto* s = site::sound(engine())) s->PlayControllerSound();
}

// The first pass is done: the tractor stands, the cutter falls quiet, the handle is back.
Sequence LandPlowing2::wait1() {
  co_await dig::wait(6);
  site::spinWheels(truck, false);
  if (auto* s = site::sound(engine())) s->StopGrassCuttingSound();
  site::offer(prompt());
}

// The field is plowed: the tractor drives off with its wheels still turning, the site cheers,
// and the loading screen leads on to the wash.
Sequence LandPlowing2::wait2() {
  co_await dig::wait(4);
  // The plowing animation lets go of the tractor before the drive-off moves it.
  enableTruckAnimation(false);
  site::finish(engine(), {{truck, gone, kDriveSeconds}});
  if (auto* s = site::sound(engine())) s->StopGrassCuttingSound();
  co_await dig::wait(2);
  site::setActive(loading, true);
}

void LandPlowing2::playGrass(const char* state) { site::playState(grass, state); }

void LandPlowing2::playTruck(const char* state) { site::playState(truck, state); }

void LandPlowing2::enableTruckAnimation(bool on) { site::enableAnimation(truck, on); }

}  // namespace dig
