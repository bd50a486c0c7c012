#include "game_scripts.h"
#include "platform/engine.h"

namespace dig {

void registerSiteScripts(ScriptRegistry& r) { (void)r; }

}  // namespace dig
