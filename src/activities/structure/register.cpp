#include "activities/structure/CementFilling2.h"
#include "activities/structure/RodFilling2.h"
#include "game_scripts.h"
#include "platform/engine.h"

namespace dig {

void registerStructureScripts(ScriptRegistry& r) {
  r.add<RodFilling2>();
  r.add<CementFilling2>();
}

}  // namespace dig
