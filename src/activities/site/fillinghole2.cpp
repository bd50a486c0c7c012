#include "activities/site/fillinghole2.h"

#include "activities/site_kit.h"
#include "platform/engine.h"
#include "sound/SoundManager2.h"

namespace dig {

namespace {
constexpr float kDriveSeconds = 2;
// The load leaves the bed this long after the bed starts to rise.
constexpr float kPour = 0.5f;
// After the first tip, the bed is back down and the hand shows again.
constexpr float kTipped = 2;
// Into the second tip: the load has run out, then the tipper pulls away, then (for the rock) it
// turns back while still rolling out.
constexpr float kEmptied = 1.5f;
constexpr float kPullAway = 1.5f;
constexpr float kTurnBack = 1.5f;
}  // namespace

void fillinghole2::declare(Fields& f) {
  f.field("truck", &truck);
  f.field("handle", &handle);
  f.field("Indicator", &Indicator);
  f.field("loading", &loading);
  f.field("mud", &mud);
  f.field("rock", &rock);
  f.field("parked", &parked);
  f.field("gone", &gone);
  f.method("onClickHandle", [this] { onClickHandle(); });
}

void fillinghole2::start() {
  site::driveTo(engine(), truck, parked, kDriveSeconds);
  startSequence("wait", wait());
}

// The tipper has backed up to the hole (at the start, and again with the rock): it stands with
// its engine ticking over and the hand shows where to press.
Sequence fillinghole2::wait() {
  co_await dig::wait(kDriveSeconds);
  site::park(engine(), truck, prompt());
}

void fillinghole2::onClickHandle() {
  int old = count;
  count = old + 1;
  if (old == 0) tip("fillingmud", "wait1", tipIn(mudLoad()));
  // No else: each tip leaves the count where no later test passes, so one press tips once.
  if (count == 2) tip("fillingmud1", "wait2", settle(mudLoad(), true));
  if (count == 3) tip("fillingRock", "wait3", tipIn(rockLoad()));
  if (count == 4) tip("fillingRock1", "wait4", settle(rockLoad(), false));
  // Every press clicks, even one that no longer tips anything.
  if (auto* s = site::sound(engine())) s->PlayControllerSound();
}

void fillinghole2::tip(const char* state, const char* sequence, Sequence step) {
  site::playState(truck, state);
  startSequence(sequence, std::move(step));
  if (auto* s = site::sound(engine())) s->PlaySandPourSound();
  site::withdraw(prompt());
}

Sequence fillinghole2::tipIn(Load load) {
  co_await dig::wait(kPour);
  site::setActive(load.fill, true);
  co_await dig::wait(kTipped);
  site::offer(prompt());
}

Sequence fillinghole2::settle(Load load, bool fetchRock) {
  co_await dig::wait(kPour);
  site::playState(load.fill, "mudhole");
  co_await dig::wait(kEmptied);
  site::enableChildImage(truck, load.child, false);
  co_await dig::wait(kPullAway);
  if (fetchRock) {
    // The idle loop runs on through the trip: the tipper is only away for a moment.
    site::driveOff(engine(), truck, gone, kDriveSeconds);
    co_await dig::wait(kTurnBack);
    site::driveTo(engine(), truck, parked, kDriveSeconds);
    site::enableChildImage(truck, rockLoad().child, true);
    startSequence("wait", wait());
    co_return;
  }
  site::finish(engine(), {{truck, gone, kDriveSeconds}});
  co_await dig::wait(2);
  site::setActive(loading, true);
}

}  // namespace dig
