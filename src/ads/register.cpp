#include "ads/AdCaller.h"
#include "game_scripts.h"
#include "platform/engine.h"

namespace dig {

void registerAdsScripts(ScriptRegistry& r) { r.add<AdCaller>(); }

}  // namespace dig
