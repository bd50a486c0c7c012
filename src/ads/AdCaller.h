#pragma once

#include "platform/script.h"

namespace dig {

// Paces interstitials: at most one every 30 s of frames counted while its object is active.
class AdCaller : public Script {
 public:
  static constexpr const char* kTypeName = "AdCaller";
  const char* className() const override { return kTypeName; }
  AdCaller() : Script(true) {}

  float timeRemaining = 30;
  bool timerIsRunning = false;
  bool showAd = false;
  static inline Weak<AdCaller> instance;

  void declare(Fields& f) override {
    f.field("timeRemaining", &timeRemaining);
    f.field("timerIsRunning", &timerIsRunning);
    f.field("showAd", &showAd);
    f.method("OnClick", [this] { OnClick(); });
  }
  void start() override { instance = this; }
  // The pause between cards is the player's time, the cards' own included.
  bool runsUnderAdvert() const override { return true; }
  void update() override;
  void OnClick();
};

}  // namespace dig
