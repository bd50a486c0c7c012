/*
 * Flattens the scene into the list of items one frame draws, with later items lying over earlier
 * ones. A depth-first walk hands each active object to a visitor along with its masking ancestors,
 * and the builder turns its image, text and particles into items with a common clip. Overlays
 * follow in a fixed order: banner, turn-device picture, advertisement card, then the key ring. The
 * geometry helpers work in canvas units with y pointing up, where the frame's top and bottom edges
 * are at 540 and -540.
 */
#include "platform/draw.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/assets.h"
#include "platform/components.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/keys.h"
#include "platform/script.h"
#include "platform/services.h"
#include "platform/world.h"

namespace dig {

namespace {
// masks is one stack shared by the whole walk, so a visitor must copy what it wants to keep after
// it returns.
void visitTree(GameObject& o, std::vector<GameObject*>& masks,
               const std::function<void(GameObject&, const std::vector<GameObject*>&)>& f) {
  // An inactive object hides its whole subtree, not just itself.
  if (!o.activeInHierarchy()) return;
  f(o, masks);
  if (o.childCount() == 0) return;
  auto* m = o.get<Mask>();
  // A mask without a rectangle is left out, since canvasBounds() dereferences the rectangle of
  // whatever is on the stack.
  bool masking = m && m->enabled() && o.localRect();
  // Pushed after the object was visited, so a mask clips its descendants but not its own image.
  if (masking) masks.push_back(&o);
  // Indexing re-reads the list at each step, so a visitor that adds a child leaves no stale
  // iterator here.
  for (size_t i = 0; i < o.children().size(); ++i) visitTree(*o.children()[i], masks, f);
  if (masking) masks.pop_back();
}

// Needs an object with a rectangle. The result is the upright box around its four corners, so a
// 100-unit square turned 45 degrees gives about 141 by 141, and a turned mask clips to that larger
// box.
Rect canvasBounds(const GameObject& o) {
  auto r = *o.localRect();
  Affine m = o.worldMatrix();
  // The inverted limits make the first corner set all four values.
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (Vec2 c : {Vec2{r.x, r.y}, Vec2{r.x + r.w, r.y}, Vec2{r.x, r.y + r.h}, Vec2{r.x + r.w, r.y + r.h}}) {
    Vec2 p = m.apply(c);
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

bool shownOn(const GameObject& o, const Image& img, const ScreenMapping& screen) {
  // Ordinary images pass without their bounds being computed; for one marked beyond the frame the
  // object must have a rectangle.
  return !img.beyondFrame() || !onlyInFrame(canvasBounds(o), screen);
}

void visitDrawn(const World& world,
                const std::function<void(GameObject&, const std::vector<GameObject*>&)>& f) {
  std::vector<GameObject*> masks;
  for (GameObject* r : world.roots()) visitTree(*r, masks, f);
}

bool containsCanvasPoint(const GameObject& o, Vec2 canvas) {
  auto r = o.localRect();
  if (!r) return false;
  Affine m = o.worldMatrix();
  // An object squashed to nothing covers no point.
  if (std::fabs(m.a * m.d - m.b * m.c) < 1e-9f) return false;
  // Bringing the point into local space tests a rotated object exactly, unlike the upright box of
  // canvasBounds().
  Vec2 local = m.inverse().apply(canvas);
  return r->contains(local);
}

Vec2 AdLayout::close(Engine& engine) {
  // 60 + 30 = 90 from the safe top and right edges to the centre, which leaves a gap of 30 around
  // the control.
  constexpr float kInset = closeRadius + 30;
  Rect safe = engine.screen().toCanvasRect(engine.app().safeArea());
  return {safe.x + safe.w - kInset, safe.y + safe.h - kInset};
}

std::optional<DrawItem> turnDevicePicture(const ScreenMapping& screen) {
  // A square screen counts as held the long way.
  if (screen.screenH <= screen.screenW) return std::nullopt;
  // Centred in the sky above the frame, as large as that band comfortably holds.
  Rect shown = screen.visible();
  float band = shown.y + shown.h - 540;
  // If the screen shows up to y = 1540, the band is 1000 and the side 700, and the picture starts
  // at 690 with 150 free above and below.
  float side = std::min(band * 0.7f, 900.f);
  if (side < 100) return std::nullopt;
  DrawItem it;
  it.sprite = "ui/turn_device";
  it.local = {-side / 2, 540 + (band - side) / 2, side, side};
  return it;
}

DrawList buildDrawList(Engine& engine) {
  DrawList list;
  // Read once, so all effects in the frame are drawn at the same instant.
  double now = engine.sceneTime();
  ScreenMapping screen = engine.screen();
  std::vector<ParticleEffect::Particle> particles;
  visitDrawn(engine.world(), [&](GameObject& o, const std::vector<GameObject*>& masks) {
    bool clipped = !masks.empty();
    // A rectangle far larger than the canvas is the neutral start for intersecting; nested masks
    // then narrow it one by one.
    Rect clip{-1e6f, -1e6f, 2e6f, 2e6f};
    for (GameObject* m : masks) clip = clip.intersect(canvasBounds(*m));
    auto rect = o.localRect();
    // Image, text and particles are added in this order, so a label on the same object lies over
    // its picture.
    if (auto* img = o.get<Image>(); img && img->enabled() && rect && shownOn(o, *img, screen)) {
      DrawItem it;
      it.kind = img->sprite().empty() ? DrawItem::Kind::Rect : DrawItem::Kind::Sprite;
      it.sprite = img->sprite();
      it.transform = o.worldMatrix();
      it.local = *rect;
      it.color = img->color();
      // A button that takes no taps is drawn dimmed.
      if (auto* b = o.get<Button>(); b && (!b->enabled() || !b->interactable()))
        it.color = it.color * Color{0.78f, 0.78f, 0.78f, 0.5f};
      it.fill = img->fillAmount();
      it.fillMethod = img->fillMethod();
      it.fillOrigin = img->fillOrigin();
      it.clipped = clipped;
      it.clip = clip;
      // Fully transparent images and empty fills are dropped, as they would draw nothing.
      if (it.color.a > 0 && (it.fillMethod == FillMethod::None || it.fill > 0))
        list.items.push_back(std::move(it));
    }
    if (auto* t = o.get<Text>(); t && t->enabled() && !t->text().empty()) {
      DrawItem it;
      it.kind = DrawItem::Kind::Text;
      it.text = t->text();
      it.fontSize = t->fontSize;
      // Passed on as a number (Left 0, Centre 1, Right 2), so reordering the enum changes what the
      // item says.
      it.align = static_cast<int>(t->align);
      it.transform = o.worldMatrix();
      // Text without a rectangle gets a box 800 wide and one font size high, centred on the
      // object's origin.
      it.local = rect ? *rect : Rect{-400, -t->fontSize / 2, 800, t->fontSize};
      it.color = t->color;
      it.clipped = clipped;
      it.clip = clip;
      list.items.push_back(std::move(it));
    }
    if (auto* p = o.get<ParticleEffect>(); p && p->enabled() && p->isPlaying(now)) {
      // particlesAt() appends, so the shared buffer must be emptied for each effect.
      particles.clear();
      p->particlesAt(now, particles);
      for (auto& q : particles) {
        DrawItem it;
        it.kind = q.sprite ? DrawItem::Kind::Sprite : DrawItem::Kind::Rect;
        if (q.sprite) it.sprite = *q.sprite;
        // Particle positions are already in canvas space; applying the object's matrix as well
        // would move them twice.
        it.transform = Affine::trs(q.pos, q.angle, {1, 1});
        it.local = {-q.size / 2, -q.size / 2, q.size, q.size};
        it.color = q.color;
        it.clipped = clipped;
        it.clip = clip;
        list.items.push_back(std::move(it));
      }
    }
  });

  // The banner stand-in sits at the bottom, clearly marked; it covers nothing a child needs.
  if (engine.ads().bannerShown()) {
    DrawItem banner;
    banner.kind = DrawItem::Kind::Rect;
    // Spans the bottom of the frame from -540 to -290.
    banner.local = {-300, -540, 600, 250};
    banner.color = {0.82f, 0.86f, 0.9f, 0.95f};
    list.items.push_back(banner);
    DrawItem label;
    label.kind = DrawItem::Kind::Text;
    label.text = "Advertisement";
    label.fontSize = 48;
    label.local = {-300, -440, 600, 60};
    label.color = {0.2f, 0.25f, 0.3f, 1};
    list.items.push_back(label);
  }

  // Added before the card, so the shade of an advertisement covers it too; without its art nothing
  // is shown.
  if (auto picture = turnDevicePicture(screen); picture && engine.assets().hasSprite(picture->sprite))
    list.items.push_back(std::move(*picture));

  // The advertisement stand-in covers the game, clearly marked as an advertisement: a drawn picture
  // and its title, never the placement's name, which is the game's own business.
  if (const auto& card = engine.ads().card()) {
    DrawItem shade;
    shade.kind = DrawItem::Kind::Rect;
    shade.local = screen.visible();
    shade.color = {0, 0, 0, 0.6f};
    list.items.push_back(shade);
    // Starts as a copy of the shade, so a missing card sprite still leaves a plain box.
    DrawItem box = shade;
    box.local = AdLayout::card;
    box.color = {0.82f, 0.86f, 0.9f, 1};
    if (engine.assets().hasSprite("ui/ad_card")) {
      box.kind = DrawItem::Kind::Sprite;
      box.sprite = "ui/ad_card";
      // White replaces the box colour, which would otherwise tint the sprite.
      box.color = {1, 1, 1, 1};
    }
    list.items.push_back(box);
    DrawItem label;
    label.kind = DrawItem::Kind::Text;
    label.text = card->rewarded ? "Advertisement (reward)" : "Advertisement";
    label.fontSize = 72;
    label.local = {-560, 180, 1120, 120};
    label.color = {0.2f, 0.25f, 0.3f, 1};
    list.items.push_back(label);
    // Until the advertisement may be closed, no control is drawn.
    if (engine.ads().closable()) {
      DrawItem close;
      close.kind = engine.assets().hasSprite("ui/btn_close") ? DrawItem::Kind::Sprite : DrawItem::Kind::Rect;
      close.sprite = "ui/btn_close";
      float r = AdLayout::closeRadius;
      Vec2 at = AdLayout::close(engine);
      close.local = {at.x - r, at.y - r, 2 * r, 2 * r};
      close.color = close.kind == DrawItem::Kind::Rect ? Color{0.9f, 0.3f, 0.3f, 1} : Color{};
      list.items.push_back(close);
    }
  }

  // Where the next press of a key lands: a soft glow with a bright edge inside, over everything.
  if (const auto& ring = engine.keys().ring()) {
    ScreenMapping map = engine.screen();
    // The ring is given in screen coordinates with y down, so y + h is its lower edge: a is the
    // lower-left corner on the canvas and b the upper-right.
    Vec2 a = map.toCanvas({ring->x, ring->y + ring->h}), b = map.toCanvas({ring->x + ring->w, ring->y});
    for (auto [width, colour] :
         {std::pair{22.f, Color{1, 0.95f, 0.55f, 0.35f}}, {8.f, Color{1, 1, 0.8f, 0.9f}}}) {
      // Both bands grow outward from the ring's edge. The 8-unit bright one is drawn second, over
      // the inner part of the 22-unit glow.
      Rect r{a.x - width, a.y - width, b.x - a.x + 2 * width, b.y - a.y + 2 * width};
      // The upright sides are shortened by the width at both ends; overlapping translucent corners
      // would look denser. Around a 100-unit square with width 8, the flat sides are 116 long and
      // the upright ones 100.
      for (Rect side : {Rect{r.x, r.y, r.w, width}, Rect{r.x, r.y + r.h - width, r.w, width},
                        Rect{r.x, r.y + width, width, r.h - 2 * width},
                        Rect{r.x + r.w - width, r.y + width, width, r.h - 2 * width}}) {
        DrawItem edge;
        edge.kind = DrawItem::Kind::Rect;
        edge.local = side;
        edge.color = colour;
        list.items.push_back(edge);
      }
    }
  }
  return list;
}

}  // namespace dig
