#include "activities/finishing/PaintingHouse.h"

#include "activities/site_kit.h"
#include "platform/engine.h"
#include "sound/SoundManager2.h"

namespace dig {

namespace {
// Where the truck drives off to, in its parent's units.
constexpr Vec3 kGone{-1657, -171, 0};
constexpr float kDriveSeconds = 2;
}  // namespace

template <int House>
void PaintingHouse<House>::declare(Fields& f) {
  f.field("tap", &tap);
  f.field("truck", &truck);
  f.field("Indicator", &Indicator);
  f.field("structure", &structure);
  f.field("loading", &loading);
  f.field("paintParts", &paintParts);
  f.field("steps", &steps);
  f.field("parked", &parked);
  f.field("backWheel", &backWheel);
  f.field("frontWheel", &frontWheel);
  f.method("OnClick", [this] { OnClick(); });
}

template <int House>
void PaintingHouse<House>::start() {
  site::driveTo(engine(), truck, parked, kDriveSeconds);
  startSequence("wait", wait());
}

template <int House>
Sequence PaintingHouse<House>::wait() {
  co_await dig::wait(kDriveSeconds);
  site::arrive(engine(), truck, tap, Indicator, count > 0);
}

template <int House>
void PaintingHouse<House>::OnClick() {
  // The count stops at the last step: a tap after it finds nothing left to paint.
  if (count < lastStep()) {
    ++count;
    site::deliver(*this, steps[static_cast<size_t>(count - 1)], paintParts, truck, tap, Indicator);
    if (count < lastStep())
      startSequence("wait1", wait1(count));
    else
      startSequence("wait2", wait2());
  }
  if (auto* s = site::sound(engine())) s->PlayControllerSound();
}

// The paint is landing: the prompt comes back while its slowest piece is still in the air, unless
// a later step has already begun.
template <int House>
Sequence PaintingHouse<House>::wait1(int step) {
  co_await dig::wait(1.5f);
  site::landed(engine(), tap, Indicator, count == step);
}

// The house is painted: the bare structure beneath goes, the truck drives off, the site cheers,
// and the loading screen leads on to the wash.
template <int House>
Sequence PaintingHouse<House>::wait2() {
  co_await dig::wait(2);
  site::driveOff(engine(), truck, kGone, kDriveSeconds);
  site::setActive(structure, false);
  site::finish(engine());
  co_await dig::wait(2);
  site::setActive(loading, true);
}

template class PaintingHouse<1>;
template class PaintingHouse<2>;
template class PaintingHouse<3>;
template class PaintingHouse<4>;

}  // namespace dig
