#pragma once

#include <string>
#include <vector>

#include "platform/script.h"

namespace dig {

// A button that asks for a rewarded advertisement and runs its bound actions when it pays out.
class RewardedAdAdapter : public Script {
 public:
  static constexpr const char* kTypeName = "RewardedAdAdapter";
  const char* className() const override { return kTypeName; }

  std::string PlacementName;
  std::vector<Binding> OnRewardComplete;

  void declare(Fields& f) override {
    f.field("PlacementName", &PlacementName);
    f.field("OnRewardComplete", &OnRewardComplete);
    f.method("CallRewardedAd", [this] { CallRewardedAd(); });
  }
  void CallRewardedAd();
};

// A button that opens the advertising service's privacy-policy page.
class PrivacyPolicyBtn : public Script {
 public:
  static constexpr const char* kTypeName = "PrivacyPolicyBtn";
  const char* className() const override { return kTypeName; }
  void declare(Fields& f) override {
    f.method("VisitWebsite", [this] { VisitWebsite(); });
  }
  void VisitWebsite();
};

// Shows the medium-rectangle banner while its object is active.
class BigBannerHandler : public Script {
 public:
  static constexpr const char* kTypeName = "BigBannerHandler";
  const char* className() const override { return kTypeName; }
  void onEnable() override;
  void onDisable() override;
};

}  // namespace dig
