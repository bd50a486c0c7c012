#include "game_scripts.h"
#include "platform/engine.h"

namespace dig {

void registerFinishingScripts(ScriptRegistry& r) { (void)r; }

}  // namespace dig
