#include "platform/input.h"

#include <algorithm>
#include <cmath>

#include "platform/components.h"
#include "platform/draw.h"
#include "platform/engine.h"
#include "platform/services.h"
#include "platform/world.h"

namespace dig {

float ScreenMapping::scale() const { return std::min(screenW / 1920.f, screenH / 1080.f); }

Vec2 ScreenMapping::offset() const {
  float s = scale();
  return {(screenW - 1920 * s) / 2, (screenH - 1080 * s) / 2};
}

Vec2 ScreenMapping::toScreen(Vec2 c) const {
  float s = scale();
  return offset() + Vec2{(c.x + 960) * s, (540 - c.y) * s};
}

Vec2 ScreenMapping::toCanvas(Vec2 p) const {
  float s = scale();
  Vec2 q = p - offset();
  return {q.x / s - 960, 540 - q.y / s};
}

Rect ScreenMapping::visible() const { return toCanvasRect({0, 0, float(screenW), float(screenH)}); }

Rect ScreenMapping::toCanvasRect(Rect r) const {
  Vec2 a = toCanvas({r.x, screenH - r.y}), b = toCanvas({r.x + r.w, screenH - r.y - r.h});
  return {a.x, a.y, b.x - a.x, b.y - a.y};
}

bool onlyInFrame(const Rect& r, const ScreenMapping& screen) {
  // A hair of slack, so that a frame edge met exactly counts as inside.
  constexpr float e = 0.01f;
  Rect shown = r.intersect(screen.visible());
  if (shown.w <= 0 || shown.h <= 0) return true;
  return shown.x >= -960 - e && shown.y >= -540 - e && shown.x + shown.w <= 960 + e &&
         shown.y + shown.h <= 540 + e;
}

Vec2 Input::screenToWorld(Vec2 screen) const { return engine_.screen().toCanvas(screen); }

std::optional<Rect> Input::screenRect(const GameObject& o) const {
  auto r = o.localRect();
  if (!r) return std::nullopt;
  Affine m = o.worldMatrix();
  ScreenMapping map = engine_.screen();
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (Vec2 c :
       {Vec2{r->x, r->y}, Vec2{r->x + r->w, r->y}, Vec2{r->x, r->y + r->h}, Vec2{r->x + r->w, r->y + r->h}}) {
    Vec2 s = map.toScreen(m.apply(c));
    x0 = std::min(x0, s.x), y0 = std::min(y0, s.y), x1 = std::max(x1, s.x), y1 = std::max(y1, s.y);
  }
  return Rect{x0, y0, x1 - x0, y1 - y0};
}

namespace {
bool takesPointer(const GameObject& o) {
  if (auto* img = o.get<Image>(); img && img->enabled() && img->raycastTarget()) return true;
  if (auto* t = o.get<Text>(); t && t->enabled() && t->raycast) return true;
  return false;
}

Button* buttonFor(GameObject* o) {
  for (; o; o = o->parent())
    if (auto* b = o->get<Button>(); b && b->enabled()) return b;
  return nullptr;
}

GameObject* dragHandlerFor(GameObject* o) {
  for (; o; o = o->parent())
    for (auto* s : o->getAll<Script>())
      if (s->enabled() && s->handlesDrag()) return o;
  return nullptr;
}

template <class F>
void eachDragScript(GameObject& o, F f) {
  for (auto* s : o.getAll<Script>())
    if (s->enabled() && s->handlesDrag()) f(*s);
}

void fire(const std::vector<Binding>& bindings) {
  auto copy = bindings;
  for (auto& b : copy) b.invoke();
}

bool onAdClose(Engine& engine, Vec2 canvas) {
  Vec2 d = canvas - AdLayout::close(engine);
  return d.x * d.x + d.y * d.y <= AdLayout::closeRadius * AdLayout::closeRadius;
}
}  // namespace

GameObject* Input::hit(Vec2 screen) const {
  Vec2 c = screenToWorld(screen);
  GameObject* top = nullptr;
  visitDrawn(engine_.world(), [&](GameObject& o, const std::vector<GameObject*>& masks) {
    if (!takesPointer(o) || !containsCanvasPoint(o, c)) return;
    for (GameObject* m : masks)
      if (!containsCanvasPoint(*m, c)) return;
    top = &o;
  });
  return top;
}

PointerEvent Input::event(Vec2 screen) const { return {screen, screenToWorld(screen)}; }

Input::Touch* Input::touch(long finger) {
  auto it =
      std::find_if(touches_.begin(), touches_.end(), [finger](const Touch& t) { return t.finger == finger; });
  return it == touches_.end() ? nullptr : &*it;
}

bool Input::draggedByAnother(const GameObject& o, long finger) const {
  return std::any_of(touches_.begin(), touches_.end(),
                     [&](const Touch& t) { return t.finger != finger && t.dragObject == &o; });
}

bool Input::holdsButton(const Button& b) const {
  return std::any_of(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.pressButton == &b; });
}

bool Input::heldOn(const GameObject& o) const {
  for (const Touch& t : touches_) {
    if (t.onAd) continue;
    for (GameObject* x = hit(t.pos); x; x = x->parent())
      if (x == &o) return true;
  }
  return false;
}

bool Input::drags(const GameObject& o) const {
  return std::any_of(touches_.begin(), touches_.end(),
                     [&](const Touch& t) { return t.dragging && t.dragObject == &o; });
}

double Input::idleFor() const { return held() ? 0 : engine_.time() - lastTouch_; }

void Input::down(long finger, Vec2 screen) {
  if (Touch* was = touch(finger)) up(finger, was->pos);
  lastTouch_ = engine_.time();
  Touch fresh;
  fresh.finger = finger;
  fresh.pos = fresh.downPos = screen;
  touches_.push_back(fresh);
  // An advertisement covers the game: it takes every touch.
  touches_.back().onAd = engine_.ads().card().has_value();
  if (touches_.back().onAd) return;
  GameObject* h = hit(screen);
  Button* b = buttonFor(h);
  if (b && b->takesTaps()) {
    // A control already held by another finger stays held: it is pressed once, by the first.
    bool heldAlready = holdsButton(*b);
    touches_.back().pressButton = b;
    if (!heldAlready) fire(b->press);
  }
  // The finger that touches a draggable thing drags it, unless another finger has it already.
  GameObject* drag = dragHandlerFor(h);
  if (Touch* t = touch(finger); t && drag && !draggedByAnother(*drag, finger)) t->dragObject = drag;
}

void Input::move(long finger, Vec2 screen) {
  Touch* t = touch(finger);
  if (!t) return;
  t->pos = screen;
  if (t->onAd) return;
  GameObject* d = t->dragObject.get();
  // A dragged thing that has been hidden (a part placed on its slot) follows the finger no more.
  if (!d || !d->activeInHierarchy()) return;
  if (!t->dragging) {
    Vec2 moved = screen - t->downPos;
    if (std::sqrt(moved.x * moved.x + moved.y * moved.y) < kDragThreshold) return;
    t->dragging = true;
    PointerEvent e = event(screen);
    eachDragScript(*d, [&](Script& s) { s.onDragBegin(e); });
  }
  // A drag script may lift or press fingers: look the finger up again.
  if ((t = touch(finger)) && (d = t->dragObject.get())) {
    PointerEvent e = event(screen);
    eachDragScript(*d, [&](Script& s) { s.onDrag(e); });
  }
}

void Input::up(long finger, Vec2 screen) {
  Touch* t = touch(finger);
  if (!t) return;
  if (screen != t->pos) move(finger, screen);
  if (!(t = touch(finger))) return;
  lastTouch_ = engine_.time();
  // Taken off the list first: what the release sets off may press fingers of its own.
  Touch done = std::move(*t);
  touches_.erase(touches_.begin() + (t - touches_.data()));
  if (done.onAd) {
    if (engine_.ads().closable() && onAdClose(engine_, screenToWorld(screen))) engine_.ads().close();
    return;
  }
  Button* b = done.pressButton.get();
  // Let go by the last finger on it, and only then: a second finger's tap on a held control (the
  // pump) does not end the first finger's hold.
  if (b && b->isActiveAndEnabled() && !holdsButton(*b)) fire(b->release);
  if (!done.dragging) {
    b = done.pressButton.get();
    if (b && b->takesTaps() && buttonFor(hit(screen)) == b) fire(b->click);
    return;
  }
  GameObject* d = done.dragObject.get();
  // A part placed during the drag has been hidden: it gets no drag end.
  if (d && d->activeInHierarchy()) {
    PointerEvent e = event(screen);
    eachDragScript(*d, [&](Script& s) { s.onDragEnd(e); });
  }
}

// --- contacts -------------------------------------------------------------------------------------

namespace {
using Shape = Contacts::Shape;

float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

Shape worldShape(const Collider& col) {
  const GameObject& o = col.object();
  Affine m = o.worldMatrix();
  Shape s;
  s.circle = col.shape == Collider::Shape::Circle;
  s.c = m.apply(col.offset);
  if (s.circle) {
    float sx = std::sqrt(m.a * m.a + m.b * m.b), sy = std::sqrt(m.c * m.c + m.d * m.d);
    s.r = col.radius * std::max(sx, sy);
    s.reach = s.r;
    s.square = true;
    return s;
  }
  Vec2 size = col.sizeFromObject && o.localRect() ? o.size() : col.size;
  s.ax = {m.a * size.x / 2, m.b * size.x / 2};
  s.ay = {m.c * size.y / 2, m.d * size.y / 2};
  float x = std::sqrt(dot(s.ax, s.ax)), y = std::sqrt(dot(s.ay, s.ay));
  s.reach = x + y;
  s.square = x * x >= 1e-6f && y * y >= 1e-6f && std::fabs(dot(s.ax, s.ay)) <= 1e-3f * x * y;
  return s;
}

float radiusAlong(const Shape& s, Vec2 axis) {
  if (s.circle) return s.r * std::sqrt(dot(axis, axis));
  return std::fabs(dot(s.ax, axis)) + std::fabs(dot(s.ay, axis));
}

bool overlap(const Shape& a, const Shape& b) {
  Vec2 d = b.c - a.c;
  if (a.circle && b.circle) return dot(d, d) <= (a.r + b.r) * (a.r + b.r);
  // Far apart: every test below that finds a touch has found the centres within about the reaches
  // together (along the line between them, or along a square box's two sides), so these need none.
  float reach = a.reach + b.reach;
  if ((a.square || b.square) && dot(d, d) > 2.1f * reach * reach + 1e-3f) return false;
  // Separating axes: the box edges, and for a circle the line between the centres.
  Vec2 axes[5];
  int n = 0;
  for (const Shape* s : {&a, &b})
    if (!s->circle) axes[n++] = s->ax, axes[n++] = s->ay;
  if (a.circle || b.circle) axes[n++] = d;
  for (int k = 0; k < n; ++k) {
    Vec2 axis = axes[k];
    if (dot(axis, axis) < 1e-12f) continue;
    if (std::fabs(dot(d, axis)) > radiusAlong(a, axis) + radiusAlong(b, axis)) return false;
  }
  return true;
}

bool listens(Collider& c) {
  for (auto& w : c.contactScripts())
    if (Script* s = w.get(); s && s->enabled()) return true;
  return false;
}

void deliver(Collider& to, GameObject& other) {
  for (auto& w : to.contactScripts())
    if (Script* s = w.get(); s && s->enabled()) s->onContactStart(other);
}
}  // namespace

bool Contacts::Kept::holds(const Collider& c) const {
  if (!valid || kind != c.shape || !(size == c.size) || !(offset == c.offset) || radius != c.radius ||
      sizeFromObject != c.sizeFromObject)
    return false;
  size_t k = 0;
  for (const GameObject* o = &c.object(); o; o = o->parent(), ++k)
    if (k == places.size() || places[k].first != o || places[k].second != o->placeStamp()) return false;
  return k == places.size();
}

void Contacts::Kept::keep(const Collider& c, const Shape& s) {
  valid = true;
  kind = c.shape;
  size = c.size;
  offset = c.offset;
  radius = c.radius;
  sizeFromObject = c.sizeFromObject;
  places.clear();
  for (const GameObject* o = &c.object(); o; o = o->parent()) places.push_back({o, o->placeStamp()});
  shape = s;
}

void Contacts::add(Collider& c) {
  for (auto& l : live_)
    if (l.collider.get() == &c) return;
  live_.push_back({&c, {}});
}

void Contacts::remove(Collider& c) {
  std::erase_if(live_, [&c](const Live& l) { return l.collider.get() == &c; });
}

void Contacts::tick() {
  ++ticks_;
  std::vector<Entry>& live = active_;
  std::vector<size_t>& listeners = listeners_;
  live.clear();
  listeners.clear();
  std::erase_if(live_, [](const Live& l) { return !l.collider; });
  for (auto& l : live_)
    if (Collider* c = l.collider.get(); c->isActiveAndEnabled()) {
      bool listening = listens(*c);
      if (listening) listeners.push_back(live.size());
      live.push_back({c, &l, listening, l.liveAt + 1 == ticks_, l.listened, false});
      l.liveAt = ticks_;
      l.listened = listening;
    }
  // Only pairs with a listener matter: a dragged tool against what it may touch.
  if (listeners.empty()) {
    touching_.clear();
    return;
  }
  // A pair looked at the frame before whose two shapes have held since touches now as it did then.
  for (Entry& e : live) {
    bool held = e.live->kept.holds(*e.collider);
    if (!held) e.live->kept.keep(*e.collider, worldShape(*e.collider));
    e.still = held && e.wasLive;
  }
  now_.clear();
  started_.clear();
  for (size_t i : listeners)
    for (size_t j = 0; j < live.size(); ++j) {
      if (j == i || (live[j].listening && j < i)) continue;  // each pair once
      if (&live[i].collider->object() == &live[j].collider->object()) continue;
      const void* a = live[i].collider;
      const void* b = live[j].collider;
      std::pair<const void*, const void*> key = a < b ? std::pair{a, b} : std::pair{b, a};
      auto touchedBefore = [&] { return std::binary_search(touching_.begin(), touching_.end(), key); };
      if (live[i].still && live[j].still && (live[i].listenedLast || live[j].listenedLast)) {
        if (touchedBefore()) now_.push_back(key);
        continue;
      }
      if (!overlap(live[i].live->kept.shape, live[j].live->kept.shape)) continue;
      now_.push_back(key);
      if (!touchedBefore()) started_.push_back({std::min(i, j), std::max(i, j)});
    }
  std::sort(now_.begin(), now_.end());
  std::swap(touching_, now_);
  // New contacts go out in scene order, the same in every run.
  std::sort(started_.begin(), started_.end());
  for (auto [i, j] : started_) {
    deliver(*live[i].collider, live[j].collider->object());
    deliver(*live[j].collider, live[i].collider->object());
  }
}

}  // namespace dig
