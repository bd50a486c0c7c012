#pragma once

#include <string>
#include <vector>

#include "platform/components.h"
#include "platform/script.h"

namespace dig {

// The loading screen: shown, it waits, fills its bar in twenty steps, then loads its scene (or,
// as an overlay, hides itself or just stays), and asks for a paced interstitial.
class Loading2 : public Script {
 public:
  static constexpr const char* kTypeName = "Loading2";
  const char* className() const override { return kTypeName; }

  GameObject* LoadingScreen = nullptr;
  Image* Progressbar = nullptr;
  float wait = 0;
  float myProgress = 0;
  std::string sceneToLoad;
  bool splash = false;
  bool fueling = false;

  void declare(Fields& f) override;
  void start() override;

 private:
  Sequence LoadScene();
  void askForInterstitial();
};

// A row of dots that fills one dot at a time, then starts over.
class LoadingDots : public Script {
 public:
  static constexpr const char* kTypeName = "LoadingDots";
  const char* className() const override { return kTypeName; }

  GameObject* DotParent = nullptr;
  float dotsDelayTime = 0.3f;

  void declare(Fields& f) override {
    f.field("DotParent", &DotParent);
    f.field("dotsDelayTime", &dotsDelayTime);
  }
  void onEnable() override;

 private:
  void onDots();
  Sequence delay();
  std::vector<GameObject*> Dots;
};

}  // namespace dig
