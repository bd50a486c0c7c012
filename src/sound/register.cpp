/*
 * Adds the two sound script types to the registry it is handed.
 */
#include "game_scripts.h"
#include "platform/script_registry.h"
#include "sound/SoundManager2.h"
#include "sound/SoundSettings.h"

namespace dig {

void registerSoundScripts(ScriptRegistry& r) {
  r.add<SoundManager2>();
  r.add<SoundSettings>();
}

}  // namespace dig
