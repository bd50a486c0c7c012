/*
 * Adds each house's painting and garden scripts to the registry it is given.
 */
#include "activities/finishing/DecoreHouse.h"
#include "activities/finishing/PaintingHouse.h"
#include "game_scripts.h"
#include "platform/script_registry.h"

namespace dig {

void registerFinishingScripts(ScriptRegistry& r) {
  // The number must stay within 1 to 4, as it picks entry House - 1 of four names.
  r.add<PaintingHouse<1>>();
  r.add<PaintingHouse<2>>();
  r.add<PaintingHouse<3>>();
  r.add<PaintingHouse<4>>();
  r.add<DecoreHouse1>();
  r.add<DecoreHouse2>();
  r.add<DecoreHouse3>();
  r.add<DecoreHouse4>();
}

}  // namespace dig
