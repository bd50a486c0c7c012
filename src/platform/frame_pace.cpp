/*
 * Halves the drawing rate while the scene is calm. Each call to due compares the load count and
 * key ring with those of the call before, then looks for running tweens, recent touches and
 * one-off motion; a single such sign gets the frame drawn.
 */
#include "platform/frame_pace.h"

#include "platform/components.h"
#include "platform/draw.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/keys.h"
#include "platform/tweens.h"
#include "platform/world.h"

namespace dig {

namespace {
// After a finger goes down or up, what it set off is shown at the full rate for this long.
constexpr double kAfterTouch = 0.5;

bool oneOff(Component& c) {
  if (auto* t = dynamic_cast<TweenAnimation*>(&c)) return t->playing() && t->loops >= 0;
  if (auto* a = dynamic_cast<AnimationController*>(&c)) {
    auto state = a->states.find(a->current());
    // A one-off state that has reached its duration no longer counts, so its held last pose does
    // not keep the full rate.
    return state != a->states.end() && !state->second.loop && a->stateTime() < state->second.duration;
  }
  return false;
}
}  // namespace

bool onlyAmbientMotion(Engine& engine) {
  if (engine.tweens().count() > 0 || engine.input().idleFor() < kAfterTouch) return false;
  bool ambient = true;
  engine.world().eachTicking([&](Component& c) {
    if (ambient && c.enabled() && oneOff(c)) ambient = false;
  });
  if (!ambient) return false;
  double now = engine.sceneTime();
  visitDrawn(engine.world(), [&](GameObject& o, const std::vector<GameObject*>&) {
    if (auto* p = o.get<ParticleEffect>(); p && p->enabled() && !p->settings.loop && p->isPlaying(now))
      ambient = false;
  });
  return ambient;
}

bool FramePace::due(Engine& engine) {
  int loads = engine.world().loadCount();
  const std::optional<Rect>& ring = engine.keys().ring();
  bool calm = loads == loads_ && ring == ring_ && onlyAmbientMotion(engine);
  loads_ = loads;
  ring_ = ring;
  // Calm calls alternate: after a drawn frame the next is skipped, the one after drawn. A call
  // that is not calm clears the flag and draws at once.
  skipped_ = calm && !skipped_;
  return !skipped_;
}

}  // namespace dig
