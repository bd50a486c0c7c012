#include "activities/site/holeMaking2.h"

#include "activities/site_kit.h"
#include "platform/engine.h"
#include "sound/SoundManager2.h"

namespace dig {

namespace {
constexpr float kDriveInSeconds = 2;
constexpr float kDriveOutSeconds = 6;
// The bucket bites the ground this long after the arm starts down.
constexpr float kBite = 0.8f;
}  // namespace

void holeMaking2::declare(Fields& f) {
  f.field("truck", &truck);
  f.field("handle", &handle);
  f.field("Indicator", &Indicator);
  f.field("loading", &loading);
  f.field("hole", &hole);
  f.field("parked", &parked);
  f.field("gone", &gone);
  f.method("onClickHandle", [this] { onClickHandle(); });
}

void holeMaking2::start() {
  site::driveTo(engine(), truck, parked, kDriveInSeconds);
  startSequence("wait", wait());
}

// The digger rolls up and stands with its engine ticking over; the hand shows where to press.
Sequence holeMaking2::wait() {
  co_await dig::wait(kDriveInSeconds);
  site::park(engine(), truck, prompt());
}

void holeMaking2::onClickHandle() {
  int old = count;
  count = old + 1;
  if (old == 0) dig("wait1", digHole(0));
  // No else: each bite leaves the count where no later test passes, so one press digs once.
  if (count == 2) dig("wait2", digHole(1));
  if (count == 3) dig("wait3", wait3());
  // Every press clicks, even one that no longer digs anything.
  if (auto* s = site::sound(engine())) s->PlayControllerSound();
}

void holeMaking2::dig(const char* sequence, Sequence step) {
  site::playState(truck, "digging");
  startSequence(sequence, std::move(step));
  if (auto* s = site::sound(engine())) s->PlaydigSound();
  site::withdraw(prompt());
}

Sequence holeMaking2::digHole(size_t entry) {
  co_await dig::wait(kBite);
  site::setActive(holeAt(entry), true);
  co_await dig::wait(2);
  site::offer(prompt());
}

// The last bite deepens the wide hole; the digger lifts its arm and drives off, and the loading
// screen comes while it is still on its way out.
Sequence holeMaking2::wait3() {
  co_await dig::wait(kBite);
  site::playState(holeAt(1), "hole2");
  co_await dig::wait(3);
  // The wheels turn before the digger sets off.
  using enum site::Beat;
  site::finish(engine(), {{truck, gone, kDriveOutSeconds}},
               {Wheels, Drive, Celebration, Win, IdleStops, TruckExit});
  co_await dig::wait(2);
  site::setActive(loading, true);
}

GameObject* holeMaking2::holeAt(size_t entry) const { return entry < hole.size() ? hole[entry] : nullptr; }

}  // namespace dig
