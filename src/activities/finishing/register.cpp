#include "activities/finishing/DecoreHouse.h"
#include "game_scripts.h"
#include "platform/engine.h"

namespace dig {

void registerFinishingScripts(ScriptRegistry& r) {
  r.add<DecoreHouse1>();
  r.add<DecoreHouse2>();
  r.add<DecoreHouse3>();
  r.add<DecoreHouse4>();
}

}  // namespace dig
