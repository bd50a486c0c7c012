#include "workshop/AssemblingManager2.h"

#include "flow/SelectionManager2.h"
#include "platform/engine.h"
#include "sound/SoundManager2.h"

namespace dig {

void AssemblingManager2::declare(Fields& f) {
  f.field("truck", &truck);
  f.field("Fueltruck", &Fueltruck);
}

// Only ever shows: every truck starts hidden, and a sub-level outside the plan shows none.
void AssemblingManager2::start() {
  int i = SelectionManager2::truckIndex(SelectionManager2::sceneNum);
  showItem(truck, i);
  showItem(Fueltruck, i);
  if (auto* s = SoundManager2::instance(engine())) s->StopAllLoops();
}

}  // namespace dig
