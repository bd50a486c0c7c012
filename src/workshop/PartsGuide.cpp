#include "workshop/PartsGuide.h"

#include "platform/components.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/tweens.h"
#include "workshop/ApplicatorListener.h"

namespace dig {

namespace {
// The fingertip is the hand picture's top-left corner: the hand sits below and right of the point.
constexpr Vec2 kFingertip{62, -78};

GameObject* outlineOf(const GameObject& part) {
  auto* listener = part.get<ApplicatorListener>();
  return listener ? listener->hint : nullptr;
}
}  // namespace

void PartsGuide::declare(Fields& f) {
  f.field("parts", &parts);
  f.field("firstAfter", &firstAfter);
  f.field("idleAfter", &idleAfter);
  f.field("carrySeconds", &carrySeconds);
  f.field("restSeconds", &restSeconds);
  f.field("againAfter", &againAfter);
}

void PartsGuide::start() {
  hand_ = object().get<Image>();
  showHand(false);
  startSequence("guiding", guiding());
}

void PartsGuide::showHand(bool on) {
  if (hand_ && hand_->enabled() != on) hand_->setEnabled(on);
}

GameObject* PartsGuide::nextPart() const {
  for (GameObject* p : parts)
    if (p && p->activeInHierarchy() && outlineOf(*p)) return p;
  return nullptr;
}

// Shown once as the workshop opens unless the child is at it already, then whenever nobody has
// touched the screen for a while; a touch sends the hand away at once, and what the finger then
// drags shows its own outline.
Sequence PartsGuide::guiding() {
  Input& input = engine().input();
  const double opened = engine().time();
  co_await dig::wait(firstAfter);
  // A child who has reached for the parts already is shown nothing until it stops.
  if (input.idleFor() < engine().time() - opened)
    while (input.idleFor() < idleAfter) co_await dig::wait(0);
  while (true) {
    GameObject* part = nextPart();
    if (!part) co_return;
    GameObject* outline = outlineOf(*part);
    const bool outlineWasOn = outline->activeSelf();
    outline->setActive(true);
    Vec3 from = part->position(), to = outline->position();
    object().setPosition({from.x + kFingertip.x, from.y + kFingertip.y, from.z});
    showHand(true);
    engine().tweens().move(object(), {to.x + kFingertip.x, to.y + kFingertip.y, from.z}, carrySeconds);
    const double shownAt = time();
    const double untouched = input.idleFor();
    while (time() - shownAt + 1e-6 < carrySeconds + restSeconds && input.idleFor() >= untouched)
      co_await dig::wait(0);
    showHand(false);
    if (!outlineWasOn && !input.drags(*part) && part->activeInHierarchy()) outline->setActive(false);
    co_await dig::wait(againAfter);
    while (input.idleFor() < idleAfter) co_await dig::wait(0);
  }
}

}  // namespace dig
