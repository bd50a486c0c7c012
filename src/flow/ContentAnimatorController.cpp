#include "flow/ContentAnimatorController.h"

#include "platform/components.h"

namespace dig {

void ContentAnimatorController::start() { startSequence("freeze", freeze()); }

Sequence ContentAnimatorController::freeze() {
  co_await dig::wait(1);
  // A disabled controller keeps the pose it had reached.
  if (auto* animator = object().get<AnimationController>()) animator->setEnabled(false);
}

}  // namespace dig
