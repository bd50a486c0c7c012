/*
 * Passes the engine's one script registry to each group's register function in turn, so all their
 * classes end up together.
 */
#include "game_scripts.h"

#include "app/session.h"
#include "platform/engine.h"
#include "platform/script_registry.h"

namespace dig {

void registerGameScripts(Engine& engine) {
  ScriptRegistry& r = engine.scripts();
  registerFlowScripts(r);
  registerSoundScripts(r);
  registerAdsScripts(r);
  registerWorkshopScripts(r);
  registerSiteScripts(r);
  registerStructureScripts(r);
  registerFinishingScripts(r);
}

}  // namespace dig
