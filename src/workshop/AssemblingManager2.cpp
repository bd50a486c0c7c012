#include "workshop/AssemblingManager2.h"

#include "flow/SelectionManager2.h"
#include "platform/engine.h"
#include "sound/SoundManager2.h"

namespace dig {

void AssemblingManager2::declare(Fields& f) {
  f.field("truck", &truck);
  f.field("Fueltruck", &Fueltruck);
}

namespace {
void show(const std::vector<GameObject*>& list, int i) {
  if (i >= 0 && i < static_cast<int>(list.size()) && list[i]) list[i]->setActive(true);
}
}  // namespace

// Only ever shows: every truck starts hidden, and a sub-level outside the plan shows none.
void AssemblingManager2::start() {
  int i = SelectionManager2::truckIndex(SelectionManager2::sceneNum);
  show(truck, i);
  show(Fueltruck, i);
  if (auto* s = SoundManager2::instance(engine())) s->StopAllLoops();
}

}  // namespace dig
