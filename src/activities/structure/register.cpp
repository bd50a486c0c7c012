/*
 * Makes the structure scripts known to the registry by type; each StructureHouse instantiation is
 * added separately because each carries its own class name.
 */
#include "activities/structure/CementFilling2.h"
#include "activities/structure/RodFilling2.h"
#include "activities/structure/StructureHouse.h"
#include "game_scripts.h"
#include "platform/script_registry.h"

namespace dig {

void registerStructureScripts(ScriptRegistry& r) {
  r.add<RodFilling2>();
  r.add<CementFilling2>();
  r.add<StructureHouse1>();
  r.add<StructureHouse2>();
  r.add<StructureHouse3>();
  r.add<StructureHouse4>();
}

}  // namespace dig
