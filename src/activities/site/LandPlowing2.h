#pragma once

#include "activities/site_kit.h"
#include "platform/script.h"

namespace dig {

// The first job on the building site: the tractor drives in, and each tap on the handle plows the
// field once more. Two passes turn the tall grass into furrows; then the tractor drives off and the
// loading screen takes the child on to the wash.
class LandPlowing2 : public Script {
 public:
  static constexpr const char* kTypeName = "LandPlowing2";
  const char* className() const override { return kTypeName; }

  GameObject* truck = nullptr;
  // Where the tractor stops at the edge of the field, and where it drives off to, in its parent's
  // units.
  Vec3 parked;
  Vec3 gone;
  GameObject* handle = nullptr;
  GameObject* Indicator = nullptr;
  GameObject* grass = nullptr;
  GameObject* loading = nullptr;

  void declare(Fields& f) override;
  void start() override;
  void onClickHandle();

  // How many times the handle has been pressed; read by tests and the driver, never set from outside.
  int taps() const { return count; }

 private:
  Sequence wait();
  Sequence wait1();
  Sequence wait2();

  // The prompt: the hand hint and the handle's button come and go together; the tractor works on
  // the press.
  site::Prompt prompt() const { return {.hint = Indicator, .handle = handle, .machine = truck}; }
  void playGrass(const char* state);
  void playTruck(const char* state);
  void enableTruckAnimation(bool on);

  int count = 0;
};

}  // namespace dig
