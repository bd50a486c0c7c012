#include "workshop/ApplicatorListener.h"

#include "platform/components.h"
#include "platform/engine.h"
#include "platform/random.h"
#include "platform/tweens.h"
#include "sound/SoundManager2.h"
#include "workshop/Assembling2.h"

namespace dig {

void ApplicatorListener::declare(Fields& f) { f.field("hint", &hint); }

void ApplicatorListener::start() { rectTransform = object().rectLayout(); }

bool ApplicatorListener::isPart() const { return object().tag() == "parts"; }

Vec2 ApplicatorListener::anchored() const {
  if (rectTransform || object().hasRect()) return object().anchoredPosition();
  Vec3 p = object().localPosition();
  return {p.x, p.y};
}

void ApplicatorListener::setAnchored(Vec2 p) {
  if (rectTransform || object().hasRect()) {
    object().setAnchoredPosition(p);
    return;
  }
  object().setLocalPosition({p.x, p.y, object().localPosition().z});
}

void ApplicatorListener::setListMask(bool on) {
  GameObject* parent = object().parent();
  GameObject* list = parent ? parent->parent() : nullptr;
  if (Mask* m = list ? list->get<Mask>() : nullptr) m->setEnabled(on);
}

void ApplicatorListener::onDragBegin(const PointerEvent&) {
  if (!object().activeInHierarchy()) return;
  object().setLocalScale({1, 1, 1});
  anchorPos = anchored();
  if (auto* s = SoundManager2::instance(engine())) s->PlayItemPickSound();
  toolDragBegin();
}

void ApplicatorListener::onDrag(const PointerEvent& e) {
  // A part placed during this drag is hidden, but the finger still moves: it stays put and hidden,
  // and its hint and the list's mask stay as the placement left them.
  if (!object().activeInHierarchy()) return;
  object().setPosition({e.world.x, e.world.y, 0});
  if (isPart()) {
    // Out of the list and over the truck: drawn unclipped, with the place it belongs shown.
    setListMask(false);
    if (hint) hint->setActive(true);
  }
  toolDrag(e);
}

void ApplicatorListener::onDragEnd(const PointerEvent&) {
  // Let go anywhere but its place: back to where it was picked up.
  object().setLocalScale({1, 1, 1});
  setAnchored(anchorPos);
  if (isPart()) {
    setListMask(true);
    if (auto* s = SoundManager2::instance(engine())) s->PlayExitSound();
    if (hint) hint->setActive(false);
  }
  toolDragEnd();
}

void ApplicatorListener::onContactStart(GameObject& other) {
  if (isPart() && other.tag() == "parts") {
    const Image* mine = object().get<Image>();
    const Image* theirs = other.get<Image>();
    if (mine && theirs && mine->sprite() == theirs->sprite()) placeOn(other);
  }
  toolContact(other);
}

// The part has reached its own slot: the slot shows the part and settles straight and full size,
// the dragged copy goes, and the workshop celebrates and counts it.
void ApplicatorListener::placeOn(GameObject& slot) {
  if (Image* img = slot.get<Image>()) img->setEnabled(true);
  engine().tweens().rotate(slot, {0, 0, 0}, 0.5f);
  engine().tweens().scale(slot, {1, 1, 1}, 1);
  if (Collider* c = slot.get<Collider>()) c->setEnabled(false);
  object().setActive(false);
  if (hint) hint->setActive(false);

  Assembling2* director = Assembling2::instance.get();
  if (director) {
    int pick = engine().random().range(0, 2);
    if (pick < static_cast<int>(director->toolComplete.size()) && director->toolComplete[pick]) {
      Vec3 at = slot.position();
      director->toolComplete[pick]->moveTo({at.x, at.y, 0});
      director->toolComplete[pick]->play();
    }
    if (director->taskComplete) director->taskComplete->play();
  }
  setListMask(true);
  if (director) {
    director->partsCount += 1;
    director->AssemblingComplete();
  }
  if (auto* s = SoundManager2::instance(engine())) {
    s->PlayParticleSound();
    s->PlayVoiceOverSound();
    s->PlayPlacingSound();
  }
}

}  // namespace dig
