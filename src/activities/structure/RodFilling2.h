#pragma once

#include <vector>

#include "activities/site_kit.h"
#include "platform/script.h"

namespace dig {

// The foundation's reinforcement: a truck loaded with rod bundles parks beside the trench, and each
// tap throws the next rods off its bed along an arc into the trench, until they make a rebar mat.
// Then the truck drives off and the loading screen takes the child on to the wash.
class RodFilling2 : public Script {
 public:
  static constexpr const char* kTypeName = "RodFilling2";
  const char* className() const override { return kTypeName; }

  GameObject* tap = nullptr;
  GameObject* truck = nullptr;
  // Where the truck parks beside the trench, and where it drives off to, in its parent's units.
  Vec3 parked;
  Vec3 gone;
  GameObject* Indicator = nullptr;
  GameObject* loading = nullptr;
  std::vector<GameObject*> rod;
  // One entry a tap: the rods it throws and the bundles it takes off the truck, in order.
  std::vector<ThrowStep> steps;

  void declare(Fields& f) override;
  void start() override;
  void onClick();

  // Taps so far; read by tests and the driver, never set from outside.
  int taps() const { return count; }

 private:
  Sequence wait();
  Sequence wait1();
  Sequence wait2();

  // The tap target and its hint.
  site::Prompt prompt() const { return {.hint = Indicator, .tap = tap}; }
  bool stepsRemain() const { return static_cast<size_t>(count) < steps.size(); }

  int count = 0;
};

}  // namespace dig
