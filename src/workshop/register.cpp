/*
 * Hands the workshop's script classes, from assembly through fueling to washing, to the registry
 * the caller passes in; each is a template argument, hence a header per class.
 */
#include "game_scripts.h"
#include "platform/script_registry.h"
#include "workshop/ApplicatorListener.h"
#include "workshop/Assembling2.h"
#include "workshop/AssemblingManager2.h"
#include "workshop/JobLoad.h"
#include "workshop/PartsGuide.h"
#include "workshop/fueling2.h"
#include "workshop/washing2.h"

namespace dig {

void registerWorkshopScripts(ScriptRegistry& r) {
  r.add<ApplicatorListener>();
  r.add<AssemblingManager2>();
  r.add<Assembling2>();
  r.add<fueling2>();
  r.add<JobLoad>();
  r.add<PartsGuide>();
  r.add<washing2>();
}

}  // namespace dig
