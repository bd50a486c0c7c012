#pragma once

#include <vector>

#include "flow/Rotator.h"
#include "platform/script.h"

namespace dig {

// A truck's wheels turn with the distance it drives: each frame it sets its wheels' spinners to
// the pace it has just moved at, so they turn fast as it sets off, slow as it eases into its spot,
// and not at all while it stands. The spinners still turn only while the job has them on.
class Rolling : public Script {
 public:
  static constexpr const char* kTypeName = "Rolling";
  const char* className() const override { return kTypeName; }
  Rolling() : Script(true) {}

  // Each wheel's radius is half its drawn width, so a big back wheel turns slower than a small front one.
  std::vector<Rotator*> wheels;

  void declare(Fields& f) override;
  void start() override;
  void update() override;

 private:
  float lastX_ = 0;
};

}  // namespace dig
