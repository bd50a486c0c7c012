#include "activities/finishing/DecoreHouse.h"

#include "activities/site_kit.h"
#include "platform/engine.h"
#include "sound/SoundManager2.h"

namespace dig {

namespace {
constexpr float kDriveSeconds = 2;
}  // namespace

template <class House>
void DecoreHouse<House>::declare(Fields& f) {
  f.field("tap", &tap);
  f.field("truck", &truck);
  f.field("Indicator", &Indicator);
  if (House::kLoadingBeforeLawn) f.field("loading", &loading);
  f.field("grassRoll", &grassRoll);
  f.field("grass", &grass);
  if (!House::kLoadingBeforeLawn) f.field("loading", &loading);
  f.field("decore", &decore);
  f.field("steps", &steps);
  f.field("parked", &parked);
  f.field("gone", &gone);
  f.field("gardenLoad", &gardenLoad);
  f.method("onClick", [this] { onClick(); });
}

template <class House>
void DecoreHouse<House>::start() {
  site::driveTo(engine(), truck, parked, kDriveSeconds);
  startSequence("wait", wait());
}

// The truck stands: its wheels rest, the engine ticks over, and the prompt asks for the next tap.
template <class House>
Sequence DecoreHouse<House>::wait() {
  co_await dig::wait(2);
  site::park(engine(), truck, prompt());
}

template <class House>
void DecoreHouse<House>::onClick() {
  // The count rests at the last step: a tap after the end finds nothing more to place.
  if (count < static_cast<int>(steps.size())) {
    ++count;
    playStep(steps[static_cast<size_t>(count - 1)]);
  }
  if (auto* s = site::sound(engine())) s->PlayControllerSound();
}

template <class House>
void DecoreHouse<House>::playStep(const ThrowStep& step) {
  bool lawn = count == 1;
  // The prompt steps aside, if at all, once the load has gone from the truck.
  site::deliver(*this, step, lawn ? rolls() : decore, truck);
  bool last = count == static_cast<int>(steps.size());
  // A step that keeps the prompt lets the next tap follow at once, with no cheer in between.
  if (!lawn && !last && !step.pause) return;
  site::withdraw(prompt());
  if (lawn)
    startSequence("wait1", wait1());
  else if (last)
    startSequence(House::kEnd, finish());
  else
    startSequence("wait2", wait2());
}

// The rolls have landed: the truck drives off for the garden while they unroll into a lawn, and
// comes back loaded.
template <class House>
Sequence DecoreHouse<House>::wait1() {
  co_await dig::wait(1);
  site::driveOff(engine(), truck, gone, kDriveSeconds);
  co_await dig::wait(1);
  site::enableAnimation(grassRoll, true);
  site::setActive(grass, true);
  for (GameObject* roll : rolls()) site::playTweenAnimations(roll, true);
  co_await dig::wait(7);
  site::driveTo(engine(), truck, parked, kDriveSeconds);
  for (GameObject* piece : gardenLoad) site::setActive(piece, true);
  startSequence("wait", wait());
}

// A piece of the garden is in place: the prompt is back, with a cheer.
template <class House>
Sequence DecoreHouse<House>::wait2() {
  co_await dig::wait(1);
  site::landed(engine(), prompt(), true);
}

// The garden is done: the empty truck drives off, the site celebrates, and the wash is next.
template <class House>
Sequence DecoreHouse<House>::finish() {
  co_await dig::wait(1);
  site::finish(engine(), {{truck, gone, kDriveSeconds}});
  co_await dig::wait(2);
  site::setActive(loading, true);
}

// The six rolls are the first six children of `grassRoll`; what follows them is the lawn.
template <class House>
std::vector<GameObject*> DecoreHouse<House>::rolls() const {
  std::vector<GameObject*> out;
  for (int i = 0; i < 6; ++i) out.push_back(grassRoll ? grassRoll->child(i) : nullptr);
  return out;
}

template class DecoreHouse<DecoreHouse1Layout>;
template class DecoreHouse<DecoreHouse2Layout>;
template class DecoreHouse<DecoreHouse3Layout>;
template class DecoreHouse<DecoreHouse4Layout>;

}  // namespace dig
