/*
 * Adds the advertising scripts to the registry: the interstitial pacer, two buttons and the banner
 * handler.
 */
#include "ads/AdCaller.h"
#include "ads/RewardedAdAdapter.h"
#include "game_scripts.h"
#include "platform/script_registry.h"

namespace dig {

void registerAdsScripts(ScriptRegistry& r) {
  r.add<AdCaller>();
  r.add<RewardedAdAdapter>();
  r.add<PrivacyPolicyBtn>();
  r.add<BigBannerHandler>();
}

}  // namespace dig
