#include "activities/site/LandPlowing2.h"
#include "activities/site/fillinghole2.h"
#include "activities/site/holeMaking2.h"
#include "game_scripts.h"
#include "platform/engine.h"

namespace dig {

void registerSiteScripts(ScriptRegistry& r) {
  r.add<LandPlowing2>();
  r.add<holeMaking2>();
  r.add<fillinghole2>();
}

}  // namespace dig
