#include "game_scripts.h"
#include "platform/engine.h"

namespace dig {

void registerStructureScripts(ScriptRegistry& r) { (void)r; }

}  // namespace dig
