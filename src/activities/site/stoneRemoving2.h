#pragma once

#include <vector>

#include "activities/site_kit.h"
#include "platform/script.h"

namespace dig {

class ParticleEffect;

// The second job of every house: the loader scoops a patch of stones away in five taps. The first
// scoop leaves the patch half cleared and the fifth clears it; then the loader drives off, the site
// cheers and the loading screen leads on to the wash.
class stoneRemoving2 : public Script {
 public:
  static constexpr const char* kTypeName = "stoneRemoving2";
  const char* className() const override { return kTypeName; }

  GameObject* truck = nullptr;
  // Where the loader stands to scoop the patch, and where it drives off to (lower down the road than
  // it worked, as it leaves the patch behind), in its parent's units.
  Vec3 parked;
  Vec3 gone;
  GameObject* handle = nullptr;
  GameObject* Indicator = nullptr;
  GameObject* loading = nullptr;
  ParticleEffect* stoneParticle = nullptr;
  std::vector<GameObject*> stone;

  void declare(Fields& f) override;
  void start() override;
  void onClickHandle();

  // How many scoops the handle has started; read by tests and the driver, never set from outside.
  int taps() const { return count; }

 private:
  Sequence wait();
  Sequence wait1();
  Sequence wait2();

  // The handle and its hand; the loader works on the press.
  site::Prompt prompt() const { return {.hint = Indicator, .handle = handle, .machine = truck}; }
  // The burst of dust and pebbles while the bucket bites, and the mixer-like rumble with it.
  void stopScoop();
  // The patch changes from the look of entry `from` to that of entry `to`.
  void switchPatch(int from, int to);

  int count = 0;
};

}  // namespace dig
