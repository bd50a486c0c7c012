#include "activities/finishing/PaintingHouse.h"

#include "sound/SoundManager2.h"

namespace dig {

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
  f.field("gone", &gone);
  f.method("OnClick", [this] { OnClick(); });
}

// The paint truck backs up to its spot beside the bare structure; the prompt comes once it stands.
template <int House>
void PaintingHouse<House>::start() {
  round.start();
}

// Each tap throws the next group of painted pieces; after the last the bare structure goes, the
// truck drives off and the loading screen leads on.
template <int House>
void PaintingHouse<House>::OnClick() {
  // The count stops at the last step: a tap after it finds nothing left to paint.
  if (count < round.lastStep()) round.play(++count);
  if (auto* s = site::sound(engine())) s->PlayControllerSound();
}

template class PaintingHouse<1>;
template class PaintingHouse<2>;
template class PaintingHouse<3>;
template class PaintingHouse<4>;

}  // namespace dig
