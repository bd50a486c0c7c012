#include "activities/structure/StructureHouse.h"

#include "activities/site_kit.h"
#include "platform/engine.h"
#include "sound/SoundManager2.h"

namespace dig {

namespace {
// Where the carrier stands beside the house, and where it drives off to, in its parent's units.
constexpr Vec3 kParked{-471, -171, 0};
constexpr Vec3 kGone{-1657, -171, 0};
constexpr float kDriveSeconds = 2;
}  // namespace

template <int House>
void StructureHouse<House>::declare(Fields& f) {
  f.field("tap", &tap);
  f.field("truck", &truck);
  f.field("Indicator", &Indicator);
  f.field("loading", &loading);
  f.field("structure", &structure);
  f.field("steps", &steps);
  f.method("OnClick", [this] { OnClick(); });
}

template <int House>
void StructureHouse<House>::start() {
  site::driveTo(engine(), truck, kParked, kDriveSeconds);
  startSequence("wait", wait());
}

template <int House>
Sequence StructureHouse<House>::wait() {
  co_await dig::wait(kDriveSeconds);
  site::arrive(engine(), truck, tap, Indicator, count > 0);
}

template <int House>
void StructureHouse<House>::OnClick() {
  ++count;
  if (count <= lastStep()) {
    site::deliver(*this, steps[static_cast<size_t>(count - 1)], structure, truck, tap, Indicator);
    if (count < lastStep())
      startSequence("wait1", wait1(count));
    else
      startSequence("wait2", wait2());
  }
  // Every tap clicks, even one after the house stands.
  if (auto* s = site::sound(engine())) s->PlayControllerSound();
}

// The parts are landing: the prompt comes back while its slowest part is still in the air, unless
// a later step has already begun.
template <int House>
Sequence StructureHouse<House>::wait1(int step) {
  co_await dig::wait(1.5f);
  site::landed(engine(), tap, Indicator, count == step);
}

// The structure stands: the carrier drives off empty, the site cheers, and the loading screen
// leads on to the wash.
template <int House>
Sequence StructureHouse<House>::wait2() {
  co_await dig::wait(2);
  site::driveOff(engine(), truck, kGone, kDriveSeconds);
  site::finish(engine());
  co_await dig::wait(2);
  site::setActive(loading, true);
}

template class StructureHouse<1>;
template class StructureHouse<2>;
template class StructureHouse<3>;
template class StructureHouse<4>;

}  // namespace dig
