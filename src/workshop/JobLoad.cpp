#include "workshop/JobLoad.h"

#include "flow/SelectionManager2.h"
#include "platform/components.h"

namespace dig {

void JobLoad::declare(Fields& f) {
  f.field("subLevel", &subLevel);
  f.field("house", &house);
  f.field("sprite", &sprite);
  f.field("pictures", &pictures);
}

// Before the first frame is drawn, so the child never sees the load change; the part and its slot
// change together, so the part still fits its place.
void JobLoad::start() {
  using S = SelectionManager2;
  if (S::sceneNum != subLevel || (house != 0 && house != S::house())) return;
  for (GameObject* p : pictures)
    if (auto* image = p ? p->get<Image>() : nullptr) image->setSprite(sprite.name);
}

}  // namespace dig
