#pragma once

#include "activities/site_kit.h"
#include "platform/script.h"

namespace dig {

class ParticleEffect;

// The opening of a new house: the old one has to go first. The wrecking truck drives up beside
// it, and each tap on the handle swings the ball into the wall; five strikes crack the house
// further and further, the sixth brings it down into a heap of rubble. Then the truck drives off
// and the loading screen takes the child on to the wash.
class DemolishHouse2 : public Script {
 public:
  static constexpr const char* kTypeName = "DemolishHouse2";
  const char* className() const override { return kTypeName; }

  GameObject* truck = nullptr;
  // Where the truck stops beside the old house, and where it drives off to, in its parent's units.
  Vec3 parked;
  Vec3 gone;
  GameObject* handle = nullptr;
  GameObject* Indicator = nullptr;
  GameObject* loading = nullptr;
  GameObject* crack = nullptr;
  GameObject* house = nullptr;
  GameObject* demolish = nullptr;
  ParticleEffect* dustParticle = nullptr;

  void declare(Fields& f) override;
  void start() override;
  void onClickHandle();

  // How many times the handle has been pressed; read by tests and the driver, never set from outside.
  int taps() const { return count; }

 private:
  Sequence wait();
  // One of the five strikes that crack the house; `crackState` is the cracks it leaves.
  Sequence strike(const char* crackState);
  Sequence wait6();

  // The ball swings, the house shakes and the dust flies while a strike lasts.
  void startStrike();
  void endStrike();
  // The handle and its hand; the truck works on the press.
  site::Prompt prompt() const { return {.hint = Indicator, .handle = handle, .machine = truck}; }

  int count = 0;
};

}  // namespace dig
