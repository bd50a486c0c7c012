#include "activities/site_kit.h"

#include "flow/ConstructionManager2.h"
#include "flow/Rotator.h"
#include "platform/components.h"
#include "platform/engine.h"
#include "sound/SoundManager2.h"

namespace dig::site {

namespace {
constexpr float kJumpPower = 500;
}

SoundManager2* sound(Engine& engine) { return SoundManager2::instance(engine); }

void spinWheels(GameObject* truck, std::initializer_list<int> wheels, bool on) {
  if (!truck) return;
  for (int i : wheels)
    if (GameObject* wheel = truck->child(i))
      if (auto* spinner = wheel->get<Rotator>()) spinner->setEnabled(on);
}

void silenceEngine(GameObject* truck) {
  if (auto* own = truck ? truck->get<AudioSource>() : nullptr) own->setEnabled(false);
}

void driveTo(Engine& engine, GameObject* truck, Vec3 to, float seconds) {
  if (truck) engine.tweens().localMove(*truck, to, seconds);
}

void playState(GameObject* object, const char* state) {
  if (auto* anim = object ? object->get<AnimationController>() : nullptr) anim->play(state);
}

void enableAnimation(GameObject* object, bool on) {
  if (auto* anim = object ? object->get<AnimationController>() : nullptr) anim->setEnabled(on);
}

void playTweenAnimations(GameObject* object) {
  if (!object) return;
  for (TweenAnimation* t : object->getAll<TweenAnimation>()) t->play();
}

void setActive(GameObject* object, bool on) {
  if (object) object->setActive(on);
}

void setChildrenActive(GameObject* truck, const std::vector<int>& children, bool on) {
  if (!truck) return;
  for (int i : children) setActive(truck->child(i), on);
}

void offerHandle(GameObject* handle, GameObject* hint, bool on) {
  Button* button = handle ? handle->get<Button>() : nullptr;
  if (on) {
    setActive(hint, true);
    if (button) button->setEnabled(true);
  } else {
    if (button) button->setEnabled(false);
    setActive(hint, false);
  }
}

void showPrompt(GameObject* tap, GameObject* hint, bool on) {
  setActive(hint, on);
  setActive(tap, on);
}

void throwParts(Engine& engine, const ThrowStep& step, const std::vector<GameObject*>& parts) {
  auto part = [&](int i) -> GameObject* {
    return i >= 0 && static_cast<size_t>(i) < parts.size() ? parts[static_cast<size_t>(i)] : nullptr;
  };
  for (const Throw& t : step.throws)
    if (GameObject* p = part(t.part)) engine.tweens().jump(*p, t.to, kJumpPower, 1, t.seconds);
  for (const Throw& t : step.throws) setActive(part(t.part), true);
  for (int i : step.show) setActive(part(i), true);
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

void celebrate() {
  if (ConstructionManager2* director = ConstructionManager2::instance.get()) {
    if (director->taskComplete) director->taskComplete->play();
    if (director->levelComplete) director->levelComplete->play();
  }
}

}  // namespace dig::site
