#include "activities/site/DemolishHouse2.h"
#include "activities/site/LandPlowing2.h"
#include "game_scripts.h"
#include "platform/engine.h"

namespace dig {

void registerSiteScripts(ScriptRegistry& r) {
  r.add<LandPlowing2>();
  r.add<DemolishHouse2>();
}

}  // namespace dig
