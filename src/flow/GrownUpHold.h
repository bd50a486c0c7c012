#pragma once

#include <vector>

#include "platform/components.h"
#include "platform/script.h"

namespace dig {

// A grown-up check in front of a link out of the game: the finger has to stay on the control while
// the ring fills for `holdTime` seconds. Lifting it, or sliding off, earlier starts over, so a tap
// or a brush of a small hand never leaves the game.
class GrownUpHold : public Script {
 public:
  static constexpr const char* kTypeName = "GrownUpHold";
  const char* className() const override { return kTypeName; }

  Image* ring = nullptr;
  float holdTime = 2;
  std::vector<Binding> onPassed;

  void declare(Fields& f) override;
  void onDisable() override;

  void OnPress();
  void OnRelease();

 private:
  Sequence holding();
  void resetRing();
  bool held_ = false;
};

}  // namespace dig
