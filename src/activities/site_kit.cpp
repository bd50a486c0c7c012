/*
 * Carries out the moves that building-site jobs share, as free functions that keep no state of
 * their own. A job usually calls driveTo, waits out the drive itself, then calls park, which
 * offers the prompt; each tap withdraws it and the step's end offers it again, until finish sends
 * the trucks away. The calls return at once: movement runs on in the engine's tweens, and landings
 * run as sequences started on the job's behalf. Sounds and celebrations go through the sound
 * manager and the ConstructionManager2 instance, and either may be absent.
 */
#include "activities/site_kit.h"

#include "activities/Springs.h"

#include <cmath>
#include <optional>
#include <string>

#include "flow/ConstructionManager2.h"
#include "flow/Rotator.h"
#include "platform/components.h"
#include "platform/engine.h"
#include "platform/sequence.h"
#include "platform/tweens.h"
#include "sound/SoundManager2.h"

namespace dig::site {

namespace {
constexpr float kJumpPower = 500;
// The landing: how wide and how flat the part gets, and how long it takes to squash and to settle.
constexpr float kSquashWide = 1.1f, kSquashFlat = 0.86f;
constexpr float kSquashSeconds = 0.07f, kSettleSeconds = 0.18f;

// The part comes down at `at` after `seconds`; it squashes on its bottom edge, which stays on the
// ground, then settles back to its scale and its landing spot.
Sequence land(Engine& engine, Weak<GameObject> thrown, Vec3 at, float seconds) {
  co_await wait(seconds);
  GameObject* part = thrown.get();
  // The part is held weakly because it may be destroyed during the flight; one that was hidden
  // meanwhile gets no squash and no dust.
  if (!part || !part->activeInHierarchy()) co_return;
  // It is down: the arc's last frame and the squash's first start from the same spot.
  part->setLocalPosition(at);
  // Read before the squash tween starts, because this is the scale the part settles back to.
  Vec3 scale = part->localScale();
  std::optional<Rect> extent = part->localRect();
  float half = extent ? extent->h * std::abs(scale.y) / 2 : 0;
  // Flattening about the centre would lift the bottom edge, so the part sinks by the height it
  // loses below its centre. At height 100 and scale 1, half is 50 and drop is 7: the squashed half
  // height is 43, and 43 + 7 keeps the edge 50 below the landing spot.
  float drop = half * (1 - kSquashFlat);
  engine.tweens().scale(*part, {scale.x * kSquashWide, scale.y * kSquashFlat, scale.z}, kSquashSeconds);
  engine.tweens().localMove(*part, {at.x, at.y - drop, at.z}, kSquashSeconds);
  ConstructionManager2* director = ConstructionManager2::instance.get();
  if (ParticleEffect* dust = director ? director->landingDust : nullptr) {
    // The dust rises all along the part's bottom edge, in the site's units.
    float across = extent ? extent->w * std::abs(scale.x) / 2 : 0;
    Vec2 left{at.x - across, at.y - half}, right{at.x + across, at.y - half};
    // The landing spot is in the parent's units, so both ends of the edge go through the parent's
    // matrix; a part without a parent needs no conversion.
    if (GameObject* parent = part->parent()) {
      left = parent->worldMatrix().apply(left);
      right = parent->worldMatrix().apply(right);
    }
    // Only the width follows the part; the area keeps its own height. The absolute value covers a
    // mirrored parent, where the left end comes out on the right.
    dust->settings.area = {std::abs(right.x - left.x), dust->settings.area.y};
    dust->moveTo({(left.x + right.x) / 2, (left.y + right.y) / 2, 0});
    dust->play();
  }
  co_await wait(kSquashSeconds);
  // The part may have gone during the squash, so the weak handle is checked again before the raw
  // pointer is used.
  if (!thrown.get()) co_return;
  engine.tweens().scale(*part, scale, kSettleSeconds);
  engine.tweens().localMove(*part, at, kSettleSeconds);
}
}  // namespace

SoundManager2* sound(Engine& engine) { return SoundManager2::instance(engine); }

void spinWheels(GameObject* truck, bool on) {
  if (!truck) return;
  for (const auto& piece : truck->children())
    if (piece->name().starts_with("wheel_"))
      if (auto* spinner = piece->get<Rotator>()) spinner->setEnabled(on);
}

// Nothing in these helpers switches this source back on, so the truck's own engine sound stays off
// through the drive away.
void silenceEngine(GameObject* truck) {
  if (auto* own = truck ? truck->get<AudioSource>() : nullptr) own->setEnabled(false);
}

// Returns as soon as the move has begun; a caller that needs the truck in place must wait the same
// number of seconds itself.
void driveTo(Engine& engine, GameObject* truck, Vec3 to, float seconds) {
  breathe(truck, false);
  if (truck) engine.tweens().localMove(*truck, to, seconds);
}

void breathe(GameObject* truck, bool on) {
  if (auto* life = truck ? truck->get<Springs>() : nullptr) life->setEnabled(on);
}

void playState(GameObject* object, const char* state) {
  if (auto* anim = object ? object->get<AnimationController>() : nullptr) anim->play(state);
}

void enableAnimation(GameObject* object, bool on) {
  if (auto* anim = object ? object->get<AnimationController>() : nullptr) anim->setEnabled(on);
}

void playTweenAnimations(GameObject* object, bool on) {
  if (!object) return;
  for (TweenAnimation* t : object->getAll<TweenAnimation>()) on ? t->play() : t->pause();
}

void setActive(GameObject* object, bool on) {
  if (object) object->setActive(on);
}

GameObject* entry(const std::vector<GameObject*>& list, int i) {
  // In a list of two, 0 and 1 give their entries, while -1 and 2 give null, which setActive and
  // playState accept.
  return i >= 0 && static_cast<size_t>(i) < list.size() ? list[static_cast<size_t>(i)] : nullptr;
}

void setChildrenActive(GameObject* truck, const std::vector<int>& children, bool on) {
  if (!truck) return;
  for (int i : children) setActive(truck->child(i), on);
}

void enableChildImage(GameObject* truck, int child, bool on) {
  GameObject* piece = truck ? truck->child(child) : nullptr;
  if (auto* image = piece ? piece->get<Image>() : nullptr) image->setEnabled(on);
}

namespace {
// Only the Button component is switched, so a sleeping handle stays in view, whereas a tap target
// is hidden as a whole object.
void wake(GameObject* handle, bool on) {
  if (auto* button = handle ? handle->get<Button>() : nullptr) button->setEnabled(on);
}
}  // namespace

void offer(const Prompt& prompt) {
  breathe(prompt.machine, true);
  setActive(prompt.hint, true);
  wake(prompt.handle, true);
  setActive(prompt.tap, true);
}

void withdraw(const Prompt& prompt) {
  breathe(prompt.machine, false);
  wake(prompt.handle, false);
  setActive(prompt.hint, false);
  setActive(prompt.tap, false);
}

void throwParts(Script& job, const ThrowStep& step, const std::vector<GameObject*>& parts) {
  Engine& engine = job.engine();
  auto part = [&](int i) { return entry(parts, i); };
  // Each pass finishes for the whole step before the next begins. Landings start last, after their
  // parts have been shown, since land gives up on an inactive part.
  for (const Throw& t : step.throws)
    if (GameObject* p = part(t.part)) engine.tweens().jump(*p, t.to, kJumpPower, 1, t.seconds);
  for (const Throw& t : step.throws) setActive(part(t.part), true);
  for (int i : step.show) setActive(part(i), true);
  for (const Throw& t : step.throws)
    if (GameObject* p = part(t.part)) engine.scheduler().start(job, "land", land(engine, p, t.to, t.seconds));
}

void settle(Script& job, GameObject* part) {
  // With the part's present position as the target, the snap in land moves nothing, leaving the
  // squash, the dust and the settling.
  if (part) job.engine().scheduler().start(job, "land", land(job.engine(), part, part->localPosition(), 0));
}

void cheer(Engine& engine) {
  if (ConstructionManager2* director = ConstructionManager2::instance.get())
    if (director->taskComplete) director->taskComplete->play();
  if (SoundManager2* s = sound(engine)) {
    s->PlayParticleSound();
    s->PlayVoiceOverSound();
    s->PlayPlacingSound();
  }
}

void park(Engine& engine, GameObject* truck, const Prompt& prompt, bool begun) {
  spinWheels(truck, false);
  if (SoundManager2* s = sound(engine)) s->PlayTruckIdleSound();
  silenceEngine(truck);
  breathe(truck, true);
  // A job already begun still gets the stopped wheels, the idle loop and the breathing; only the
  // offer is skipped.
  if (!begun) offer(prompt);
}

void landed(Engine& engine, const Prompt& prompt, bool latest) {
  if (latest) offer(prompt);
  cheer(engine);
}

void driveOff(Engine& engine, GameObject* truck, Vec3 to, float seconds) {
  driveTo(engine, truck, to, seconds);
  spinWheels(truck, true);
}

void finish(Engine& engine, std::initializer_list<Departure> leaving, std::initializer_list<Beat> beats) {
  ConstructionManager2* director = ConstructionManager2::instance.get();
  SoundManager2* s = sound(engine);
  // Beats run in list order within this one call, with no waiting between them. One left out does
  // not happen, and with no departures Drive and Wheels do nothing while the rest still play.
  for (Beat beat : beats) {
    switch (beat) {
      case Beat::Drive:
        for (const Departure& d : leaving) driveTo(engine, d.truck, d.to, d.seconds);
        break;
      case Beat::Wheels:
        for (const Departure& d : leaving) spinWheels(d.truck, true);
        break;
      case Beat::Celebration:
        if (director && director->taskComplete) director->taskComplete->play();
        if (director && director->levelComplete) director->levelComplete->play();
        break;
      case Beat::Win:
        if (s) s->PlaylevelWinSound();
        break;
      case Beat::IdleStops:
        if (s) s->StopTruckIdleSound();
        break;
      case Beat::TruckExit:
        if (s) s->PlayTruckExitSound();
        break;
    }
  }
}

void deliver(Script& job, const ThrowStep& step, const std::vector<GameObject*>& parts, GameObject* truck,
             const Prompt& prompt) {
  throwParts(job, step, parts);
  // A default prompt holds only null pointers, so withdrawing it changes nothing even when the
  // step pauses; RodFilling2 relies on this and withdraws its real prompt after this call.
  if (step.pause) withdraw(prompt);
  setChildrenActive(truck, step.hide, false);
}

}  // namespace dig::site
