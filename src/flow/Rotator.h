#pragma once

#include "platform/script.h"

namespace dig {

// Spins its object about z while enabled: a positive speed turns it clockwise on screen.
class Rotator : public Script {
 public:
  static constexpr const char* kTypeName = "Rotator";
  const char* className() const override { return kTypeName; }
  Rotator() : Script(true) {}

  float _speed = 0;  // degrees a second

  void declare(Fields& f) override { f.field("_speed", &_speed); }
  void update() override {
    Vec3 r = object().localRotation();
    r.z += -_speed * deltaTime();
    object().setLocalRotation(r);
  }
};

}  // namespace dig
