// The washing tools' half of ApplicatorListener: how each tool looks while it is dragged, and what
// it does to the things on the truck it touches.
#include "platform/engine.h"
#include "platform/tweens.h"
#include "sound/SoundManager2.h"
#include "workshop/ApplicatorListener.h"
#include "workshop/washing2.h"

namespace dig {

namespace {

void show(GameObject* o, bool on) {
  if (o) o->setActive(on);
}

// The idle bobbing a tool does while it waits for a finger.
void idle(GameObject& tool, bool on) {
  auto* anim = tool.get<TweenAnimation>();
  if (!anim) return;
  if (on)
    anim->play();
  else if (anim->playing())
    anim->pause();
}

ParticleEffect* effectOf(GameObject& tool) {
  GameObject* c = tool.child(0);
  return c ? c->get<ParticleEffect>() : nullptr;
}

// Every move of the finger asks for the tool's puff of particles: a puff still flying keeps flying
// instead of starting over each frame, and once it has died away the next starts where the tool is.
void keepEmitting(GameObject& tool) {
  ParticleEffect* p = effectOf(tool);
  if (p && !p->isPlaying(tool.engine().sceneTime())) p->play();
}

// Likewise the brush's scrub: one that is still going goes on, since starting it again on every move
// would hold it at its first frame; one that has finished starts again.
void keepPlaying(AnimationController* anim, const std::string& state) {
  if (!anim) return;
  auto it = anim->states.find(state);
  bool running = anim->current() == state && it != anim->states.end() &&
                 (it->second.loop || anim->stateTime() < it->second.duration);
  if (!running) anim->play(state);
}

void setCollider(GameObject& o, bool on) {
  if (auto* c = o.get<Collider>()) c->setEnabled(on);
}

void toolParticleAt(washing2* w, const GameObject& at) {
  if (!w || !w->toolParticle) return;
  Vec3 p = at.position();
  w->toolParticle->moveTo({p.x, p.y, 0});
  w->toolParticle->play();
}

void praise(SoundManager2* s) {
  if (!s) return;
  s->PlayParticleSound();
  s->PlayVoiceOverSound();
}

}  // namespace

bool ApplicatorListener::isTool() const {
  const std::string& name = object().name();
  return name == "blower" || name == "cuttingTool" || name == "sponge" || name == "brushObject" ||
         name == "splashRemover";
}

// A tool waiting its turn is out of a finger's reach and touches nothing, wherever it stands.
bool ApplicatorListener::onOffer() const {
  washing2* w = washing2::instance.get();
  return !w || w->offers(object());
}

bool ApplicatorListener::handlesDrag() const { return !isTool() || onOffer(); }

void ApplicatorListener::toolDragBegin() {
  if (object().name() != "blower") return;
  if (auto* s = SoundManager2::instance(engine())) s->PlayblowerSound();
}

void ApplicatorListener::toolDrag(const PointerEvent& e) {
  GameObject& me = object();
  const std::string& name = me.name();
  washing2* w = washing2::instance.get();
  GameObject* popUp = w ? w->popUp : nullptr;

  if (name == "brushObject") {
    // The brush scrubs along one line: it follows the finger sideways only, at world height 0.
    me.setPosition({e.world.x, 0, me.position().z});
    idle(me, false);
    keepPlaying(me.get<AnimationController>(), "brush");
  }
  if (name == "blower") {
    keepEmitting(me);
    idle(me, false);
    show(w ? w->blowerTut : nullptr, true);
    show(popUp, true);
  }
  if (name == "cuttingTool") {
    idle(me, false);
    show(w ? w->cuttingTut : nullptr, true);
    show(popUp, true);
  }
  if (name == "sponge") {
    idle(me, false);
    keepEmitting(me);
    show(w ? w->spongeTut : nullptr, true);
    show(popUp, true);
  }
  if (name == "splashRemover") {
    idle(me, false);
    show(me.child(0), true);
    setCollider(me, true);
    show(w ? w->splashTut : nullptr, true);
    show(popUp, true);
  }
  if (name == "brushObject") {
    show(w ? w->brushTut : nullptr, true);
    show(popUp, true);
  }
}

void ApplicatorListener::toolDragEnd() {
  GameObject& me = object();
  const std::string& name = me.name();
  if (name == "blower") {
    if (ParticleEffect* p = effectOf(me)) p->stop();
    idle(me, true);
    if (auto* s = SoundManager2::instance(engine())) s->StopblowerSound();
  }
  if (name == "cuttingTool") idle(me, true);
  if (name == "sponge") {
    idle(me, true);
    if (ParticleEffect* p = effectOf(me)) p->stop();
  }
  if (name == "splashRemover") {
    idle(me, true);
    show(me.child(0), false);
    // Put down, the splash remover touches nothing.
    setCollider(me, false);
  }
}

void ApplicatorListener::toolContact(GameObject& other) {
  if (!onOffer()) return;
  GameObject& me = object();
  const std::string& name = me.name();
  washing2* w = washing2::instance.get();
  SoundManager2* sound = SoundManager2::instance(engine());
  Tweens& tweens = engine().tweens();

  auto celebrate = [&] {
    if (w && w->taskParticle) w->taskParticle->play();
  };
  // A tool is done: it neither drags nor touches any more, and its hint goes away.
  auto done = [&](GameObject* tut) {
    setCollider(me, false);
    show(tut, false);
    show(w ? w->popUp : nullptr, false);
    setEnabled(false);
    celebrate();
  };

  // Each check reads the other's name afresh and stands on its own.
  if (name == "blower" && other.name() == "leaves") {
    tweens.localMove(other, {-1750, -58, 0}, 4);
    if (auto* spin = other.get<TweenAnimation>()) spin->play();
    setCollider(other, false);
    toolParticleAt(w, other);
    praise(sound);
    if (++count == 4) {
      if (w) w->OnCompleteBlower();
      setCollider(me, false);
      setEnabled(false);
      show(w ? w->blowerTut : nullptr, false);
      show(w ? w->popUp : nullptr, false);
      celebrate();
      if (sound) sound->StopblowerSound();
    }
  }
  if (name == "cuttingTool" && other.name() == "branch") {
    tweens.jump(other, {1722, 0, 0}, 500, 1, 0.5f);
    setCollider(other, false);
    if (auto* anim = me.get<AnimationController>()) anim->play("cuttingtool");
    toolParticleAt(w, other);
    praise(sound);
    if (++count == 3) {
      if (w) w->OnCompleteCutting();
      done(w ? w->cuttingTut : nullptr);
    }
  }
  if (name == "sponge" && other.name() == "bubble") {
    if (auto* img = other.get<Image>()) {
      img->setEnabled(true);
      tweens.fade(*img, 1, 0.5f);
    }
    other.setName("soapbubble");
    toolParticleAt(w, other);
    if (sound) sound->PlaySoapSound();
    if (++count == 13) {
      if (w) w->OnCompleteSponge();
      done(w ? w->spongeTut : nullptr);
      praise(sound);
    }
  }
  if (name == "brushObject" && other.name() == "dust") other.setActive(false);
  if (name == "brushObject" && other.name() == "soapbubble") {
    if (auto* img = other.get<Image>()) tweens.fade(*img, 0, 0.5f);
    // The bubble keeps its collider: it is a bubble the sponge could soap again.
    other.setName("bubble");
    toolParticleAt(w, other);
    if (++count == 13) {
      if (w) w->OnCompletebrush();
      done(w ? w->brushTut : nullptr);
      praise(sound);
    }
  }
  if (name == "splashRemover" && other.name() == "sprinkle") {
    other.setActive(false);
    toolParticleAt(w, other);
    praise(sound);
    if (++count == 4) {
      if (w) w->OnCompleteStainRemover();
      done(w ? w->splashTut : nullptr);
    }
  }
}

}  // namespace dig
