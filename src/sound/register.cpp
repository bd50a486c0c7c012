#include "game_scripts.h"
#include "platform/engine.h"
#include "sound/SoundManager2.h"

namespace dig {

void registerSoundScripts(ScriptRegistry& r) { r.add<SoundManager2>(); }

}  // namespace dig
