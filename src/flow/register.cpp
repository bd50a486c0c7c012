#include "flow/ConstructionManager2.h"
#include "flow/Loading2.h"
#include "flow/Rotator.h"
#include "flow/SelectionManager2.h"
#include "game_scripts.h"
#include "platform/engine.h"

namespace dig {

void registerFlowScripts(ScriptRegistry& r) {
  r.add<SelectionManager2>();
  r.add<ConstructionManager2>();
  r.add<Rotator>();
  r.add<Loading2>();
  r.add<LoadingDots>();
}

}  // namespace dig
