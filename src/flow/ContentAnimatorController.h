#pragma once

#include "platform/script.h"

namespace dig {

// Lets its object's animation run for one second, then freezes it in the pose it reached.
class ContentAnimatorController : public Script {
 public:
  static constexpr const char* kTypeName = "ContentAnimatorController";
  const char* className() const override { return kTypeName; }

  void start() override;

 private:
  Sequence freeze();
};

}  // namespace dig
