#pragma once

#include "activities/site_kit.h"
#include "platform/script.h"

namespace dig {

// The foundation's slab: the mixer truck backs up to the trench, and each pull of the lever pours
// cement over the rebar mat, the second pull finishing the slab. Then the mixer drives off and the
// loading screen takes the child on to the wash.
class CementFilling2 : public Script {
 public:
  static constexpr const char* kTypeName = "CementFilling2";
  const char* className() const override { return kTypeName; }

  GameObject* truck = nullptr;
  // Where the mixer stops with its chute over the trench, and where it drives off to.
  Vec3 parked;
  Vec3 gone;
  GameObject* handle = nullptr;
  GameObject* Indicator = nullptr;
  GameObject* cement = nullptr;
  GameObject* loading = nullptr;
  GameObject* particleCement = nullptr;

  void declare(Fields& f) override;
  void start() override;
  void onClickHandle();

  // Pulls of the lever so far; read by tests and the driver, never set from outside.
  int pulls() const { return count; }

 private:
  Sequence wait();
  Sequence wait1();
  Sequence wait2();

  // The lever and its hand; the mixer works on the pull.
  site::Prompt prompt() const { return {.hint = Indicator, .handle = handle, .machine = truck}; }

  int count = 0;
};

}  // namespace dig
