/*
 * Adds the script types of six building-site jobs to the given registry, then two shared ones:
 * Springs, which the site helpers switch on and off as a machine's breathing, and Rolling.
 */
#include "activities/Rolling.h"
#include "activities/Springs.h"
#include "activities/site/DemolishHouse2.h"
#include "activities/site/LandPlowing2.h"
#include "activities/site/TreeCutting2.h"
#include "activities/site/fillinghole2.h"
#include "activities/site/holeMaking2.h"
#include "activities/site/stoneRemoving2.h"
#include "game_scripts.h"
#include "platform/script_registry.h"

namespace dig {

void registerSiteScripts(ScriptRegistry& r) {
  r.add<LandPlowing2>();
  r.add<DemolishHouse2>();
  r.add<TreeCutting2>();
  r.add<stoneRemoving2>();
  r.add<holeMaking2>();
  r.add<fillinghole2>();
  r.add<Springs>();
  r.add<Rolling>();
}

}  // namespace dig
