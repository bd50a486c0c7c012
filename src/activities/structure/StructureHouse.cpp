#include "activities/structure/StructureHouse.h"

#include "sound/SoundManager2.h"

namespace dig {

template <int House>
void StructureHouse<House>::declare(Fields& f) {
  f.field("tap", &tap);
  f.field("truck", &truck);
  f.field("Indicator", &Indicator);
  f.field("loading", &loading);
  f.field("structure", &structure);
  f.field("steps", &steps);
  f.field("parked", &parked);
  f.field("gone", &gone);
  f.method("OnClick", [this] { OnClick(); });
}

// The carrier backs up to its spot beside the house; the prompt comes once it stands.
template <int House>
void StructureHouse<House>::start() {
  round.start();
}

// Each tap throws the next group of parts; after the last the carrier drives off and the loading
// screen leads on.
template <int House>
void StructureHouse<House>::OnClick() {
  ++count;
  if (count <= round.lastStep()) round.play(count);
  // Every tap clicks, even one after the house stands.
  if (auto* s = site::sound(engine())) s->PlayControllerSound();
}

template class StructureHouse<1>;
template class StructureHouse<2>;
template class StructureHouse<3>;
template class StructureHouse<4>;

}  // namespace dig
