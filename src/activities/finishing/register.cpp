#include "activities/finishing/PaintingHouse.h"
#include "game_scripts.h"
#include "platform/engine.h"

namespace dig {

void registerFinishingScripts(ScriptRegistry& r) {
  r.add<PaintingHouse<1>>();
  r.add<PaintingHouse<2>>();
  r.add<PaintingHouse<3>>();
  r.add<PaintingHouse<4>>();
}

}  // namespace dig
