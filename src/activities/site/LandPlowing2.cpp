#include "activities/site/LandPlowing2.h"

#include "flow/ConstructionManager2.h"
#include "flow/Rotator.h"
#include "platform/components.h"
#include "platform/engine.h"
#include "sound/SoundManager2.h"

namespace dig {

namespace {
// Where the tractor stops at the edge of the field, and where it drives off to, in its parent's units.
constexpr Vec3 kParked{-1106, -97, 0};
constexpr Vec3 kGone{2592, -97, 0};
constexpr float kDriveSeconds = 2;
}  // namespace

void LandPlowing2::declare(Fields& f) {
  f.field("truck", &truck);
  f.field("handle", &handle);
  f.field("Indicator", &Indicator);
  f.field("grass", &grass);
  f.field("loading", &loading);
  f.method("onClickHandle", [this] { onClickHandle(); });
}

void LandPlowing2::start() {
  engine().app().requestResolution(1920, 1080, true);
  if (truck) engine().tweens().localMove(*truck, kParked, kDriveSeconds);
  startSequence("wait", wait());
}

// The tractor rolls up to the field; the grass starts to sway; the engine ticks over and the
// hand shows the child where to press.
Sequence LandPlowing2::wait() {
  co_await dig::wait(0.3f);
  playGrass("grass");
  co_await dig::wait(1);
  spinWheels(false);
  if (auto* s = SoundManager2::instance(engine())) s->PlayTruckIdleSound();
  // The tractor's own engine sound gives way to the idle loop.
  if (auto* engineSound = truck ? truck->get<AudioSource>() : nullptr) engineSound->setEnabled(false);
  offerHandle(true);
}

void LandPlowing2::onClickHandle() {
  int old = count;
  count = old + 1;
  if (old == 0) {
    // First pass: the plough cuts the tall grass down.
    spinWheels(true);
    playGrass("grass1");
    playTruck("plowgrass");
    enableTruckAnimation(true);
    if (auto* s = SoundManager2::instance(engine())) s->PlayGrassCuttingSound();
    startSequence("wait1", wait1());
    offerHandle(false);
  }
  // No else: the first pass has just left the count at 1, so one press never plays both passes.
  if (count == 2) {
    // Second pass: the field is turned into furrows.
    spinWheels(true);
    playTruck("plowgrass1");
    playGrass("grass2");
    if (auto* s = SoundManager2::instance(engine())) s->PlayGrassCuttingSound();
    startSequence("wait2", wait2());
    offerHandle(false);
  }
  // Every press clicks, even one that no longer plows anything.
  if (auto* s = SoundManager2::instance(engine())) s->PlayControllerSound();
}

// The first pass is done: the tractor stands, the cutter falls quiet, the handle is back.
Sequence LandPlowing2::wait1() {
  co_await dig::wait(6);
  spinWheels(false);
  if (auto* s = SoundManager2::instance(engine())) s->StopGrassCuttingSound();
  offerHandle(true);
}

// The field is plowed: the tractor drives off with its wheels still turning, the site cheers,
// and the loading screen leads on to the wash.
Sequence LandPlowing2::wait2() {
  co_await dig::wait(4);
  // The plowing animation lets go of the tractor before the drive-off moves it.
  enableTruckAnimation(false);
  if (truck) engine().tweens().localMove(*truck, kGone, kDriveSeconds);
  if (ConstructionManager2* director = ConstructionManager2::instance.get()) {
    if (director->taskComplete) director->taskComplete->play();
    if (director->levelComplete) director->levelComplete->play();
  }
  if (auto* s = SoundManager2::instance(engine())) {
    s->PlaylevelWinSound();
    s->StopTruckIdleSound();
    s->PlayTruckExitSound();
    s->StopGrassCuttingSound();
  }
  co_await dig::wait(2);
  if (loading) loading->setActive(true);
}

void LandPlowing2::spinWheels(bool on) {
  if (!truck) return;
  for (int i : {5, 6})
    if (GameObject* wheel = truck->child(i))
      if (auto* spinner = wheel->get<Rotator>()) spinner->setEnabled(on);
}

void LandPlowing2::offerHandle(bool on) {
  Button* button = handle ? handle->get<Button>() : nullptr;
  // The hint appears before the button wakes, and the button sleeps before the hint goes.
  if (on) {
    if (Indicator) Indicator->setActive(true);
    if (button) button->setEnabled(true);
  } else {
    if (button) button->setEnabled(false);
    if (Indicator) Indicator->setActive(false);
  }
}

void LandPlowing2::playGrass(const char* state) {
  if (auto* anim = grass ? grass->get<AnimationController>() : nullptr) anim->play(state);
}

void LandPlowing2::playTruck(const char* state) {
  if (auto* anim = truck ? truck->get<AnimationController>() : nullptr) anim->play(state);
}

void LandPlowing2::enableTruckAnimation(bool on) {
  if (auto* anim = truck ? truck->get<AnimationController>() : nullptr) anim->setEnabled(on);
}

}  // namespace dig
