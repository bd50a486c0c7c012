#include "workshop/AssemblingManager2.h"

#include "flow/SelectionManager2.h"
#include "platform/engine.h"
#include "sound/SoundManager2.h"

namespace dig {

void AssemblingManager2::declare(Fields& f) {
  f.choices("truck", &truck);
  f.choices("Fueltruck", &Fueltruck);
}

// Only ever shows: every truck starts hidden, and a sub-level outside the plan shows none.
std::vector<GameObject*> AssemblingManager2::shownAtStart() const {
  int i = SelectionManager2::truckIndex(SelectionManager2::sceneNum);
  std::vector<GameObject*> shown;
  for (const auto* list : {&truck, &Fueltruck})
    if (GameObject* o = item(*list, i)) shown.push_back(o);
  return shown;
}

void AssemblingManager2::start() {
  for (GameObject* t : shownAtStart()) t->setActive(true);
  if (auto* s = SoundManager2::instance(engine())) s->StopAllLoops();
}

}  // namespace dig
