/*
 * Adds the flow scripts to the registry it is given, one call per class. Nothing here creates a
 * script or keeps state. A new flow script needs both its header above and its own line in the
 * function, or this group leaves it out.
 */
#include "flow/ConstructionManager2.h"
#include "flow/ContentAnimatorController.h"
#include "flow/GrownUpHold.h"
#include "flow/Loading2.h"
#include "flow/MainView2.h"
#include "flow/MySplashScene.h"
#include "flow/RewardedVideoAdCaller.h"
#include "flow/Rotator.h"
#include "flow/SafeAreaDetection.h"
#include "flow/SafeAreaPanel.h"
#include "flow/SceneLoader.h"
#include "flow/SelectionManager2.h"
#include "game_scripts.h"
#include "platform/script_registry.h"

namespace dig {

void registerFlowScripts(ScriptRegistry& r) {
  r.add<SelectionManager2>();
  r.add<RewardedVideoAdCaller>();
  r.add<ConstructionManager2>();
  r.add<Rotator>();
  r.add<ContentAnimatorController>();
  r.add<SafeAreaDetection>();
  r.add<SafeAreaPanel>();
  r.add<Loading2>();
  r.add<LoadingDots>();
  r.add<MySplashScene>();
  r.add<MainView2>();
  r.add<SceneLoader>();
  r.add<GrownUpHold>();
}

}  // namespace dig
