#include "ads/RewardedAdAdapter.h"

#include "platform/engine.h"
#include "platform/services.h"

namespace dig {

void RewardedAdAdapter::CallRewardedAd() {
  // The callback carries its own copy of the actions: each binding checks its target is still there,
  // so a reward that comes after the scene has gone touches nothing.
  std::vector<Binding> actions = OnRewardComplete;
  engine().ads().showRewarded(PlacementName, [actions] {
    for (const Binding& b : actions) b.invoke();
  });
}

void PrivacyPolicyBtn::VisitWebsite() { engine().ads().openPrivacyPolicy(); }

void BigBannerHandler::onEnable() { engine().ads().showBanner(); }

void BigBannerHandler::onDisable() { engine().ads().hideBanner(); }

}  // namespace dig
