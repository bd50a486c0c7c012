#pragma once

#include <vector>

#include "platform/components.h"
#include "platform/script.h"

namespace dig {

// The fuel pump: the assembled truck drives up, the child takes the nozzle, then holds the pump
// control while a counter runs and the gauge fills. A full tank hangs the nozzle back, sends the
// truck off and shows the loading screen to the building site.
class fueling2 : public Script {
 public:
  static constexpr const char* kTypeName = "fueling2";
  const char* className() const override { return kTypeName; }

  std::vector<GameObject*> truck;
  GameObject* activeTruck = nullptr;
  GameObject* nozel = nullptr;
  GameObject* pumpNozel = nullptr;
  GameObject* nozelIndicator = nullptr;
  GameObject* pumpIndicator = nullptr;
  GameObject* machine = nullptr;
  Text* countText = nullptr;
  float countdownValue = 0;
  Vec3 activeTruckExactPoint{};
  GameObject* loading = nullptr;
  std::vector<GameObject*> pump;
  GameObject* progressbar = nullptr;
  static inline Weak<fueling2> instance;

  void declare(Fields& f) override;
  void start() override;
  void OnClickNozel();
  // The pump control's press and release.
  void OnPressPump();
  void OnReleasePump();

  // Read by tests, never set from outside.
  float counter() const { return currCountdownValue; }
  int presses() const { return count; }

 private:
  void HealthChange(float value);
  Sequence wait();
  Sequence StartCountdown();
  Sequence wait1();

  bool nozzleInHand() const;
  Image* gauge() const;
  Image* controlImage() const;
  void showFlow(bool on);
  void runMachine(bool on);

  float currCountdownValue = 0;
  int count = 0;
  float barValue = 0;
  // Set once the gauge has been filled: the nozzle hangs on the pump for good.
  bool tankFull = false;
};

}  // namespace dig
