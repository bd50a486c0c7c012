#include "game_scripts.h"
#include "platform/engine.h"

namespace dig {

void registerWorkshopScripts(ScriptRegistry& r) { (void)r; }

}  // namespace dig
