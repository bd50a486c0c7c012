#include "platform/draw.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <thread>
#include <utility>

#include "platform/assets.h"
#include "platform/components.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/keys.h"
#include "platform/scene_preview.h"
#include "platform/script.h"
#include "platform/services.h"
#include "platform/world.h"

namespace dig {

namespace {
void visitTree(GameObject& o, std::vector<GameObject*>& masks,
               const std::function<void(GameObject&, const std::vector<GameObject*>&)>& f) {
  if (!o.activeInHierarchy()) return;
  f(o, masks);
  if (o.childCount() == 0) return;
  auto* m = o.get<Mask>();
  bool masking = m && m->enabled() && o.localRect();
  if (masking) masks.push_back(&o);
  for (size_t i = 0; i < o.children().size(); ++i) visitTree(*o.children()[i], masks, f);
  if (masking) masks.pop_back();
}

Rect canvasBounds(const GameObject& o) {
  auto r = *o.localRect();
  Affine m = o.worldMatrix();
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (Vec2 c : {Vec2{r.x, r.y}, Vec2{r.x + r.w, r.y}, Vec2{r.x, r.y + r.h}, Vec2{r.x + r.w, r.y + r.h}}) {
    Vec2 p = m.apply(c);
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

// Scenery past the frame is left out where the screen shows nothing of it.
bool shownOn(const GameObject& o, const Image& img, const ScreenMapping& screen) {
  return !img.beyondFrame() || !onlyInFrame(canvasBounds(o), screen);
}
}  // namespace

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
  Vec2 local = m.inverse().apply(canvas);
  return r->contains(local);
}

namespace {
// Sub-scenes of their own (no picture, children of their own), one or more of them shown: the
// hidden ones are the choices not taken.
bool alternatives(const GameObject& parent) {
  for (auto& c : parent.children())
    if (c->childCount() == 0 || c->get<Image>()) return false;
  return parent.childCount() > 1;
}
bool choices(const GameObject& parent) {
  return alternatives(parent) && std::any_of(parent.children().begin(), parent.children().end(),
                                             [](auto& c) { return c->activeSelf(); });
}
// How many of the sprites `drawn` the object and its children draw.
int sharedSprites(const GameObject& o, const std::set<std::string>& drawn) {
  auto* img = o.get<Image>();
  int n = img && drawn.count(img->sprite()) ? 1 : 0;
  for (auto& c : o.children()) n += sharedSprites(*c, drawn);
  return n;
}
// Of a set of choices, the one that draws most of the sprites `drawn`; null when none draws any.
const GameObject* likeliest(const GameObject& parent, const std::set<std::string>& drawn) {
  const GameObject* pick = nullptr;
  int most = 0;
  for (auto& c : parent.children())
    if (int n = sharedSprites(*c, drawn); n > most) most = n, pick = c.get();
  return pick;
}
bool drawsNow(const GameObject& o) {
  if (!o.activeInHierarchy()) return false;
  if (auto* img = o.get<Image>(); img && img->enabled() && !img->sprite().empty()) return true;
  return std::any_of(o.children().begin(), o.children().end(), [](auto& c) { return drawsNow(*c); });
}
// Choices all shown, whose pictures of their own may be hidden (a lane for each truck, and one
// truck fuelled in it).
bool allShown(const GameObject& parent) {
  return alternatives(parent) && std::all_of(parent.children().begin(), parent.children().end(),
                                             [](auto& c) { return c->activeSelf(); });
}

struct Upcoming {
  ScreenMapping screen;
  float pixels;  // per canvas unit
  DrawList list;
  const std::set<std::string>* drawn = nullptr;  // the sprites drawn now, when known
  bool withParticles = true;

  void sprite(const std::string& name, const Affine& transform, Rect local) {
    DrawItem it;
    it.sprite = name;
    it.transform = transform;
    it.local = local;
    list.items.push_back(std::move(it));
  }
  // A particle is drawn at any whole number of pixels from its end size to its start size, and from
  // a texture up to a quarter larger.
  void particles(const ParticleEffect& p) {
    if (pixels <= 0) return;
    const ParticleSettings& s = p.settings;
    int lo = static_cast<int>(std::floor(std::min(s.sizeStart, s.sizeEnd) * pixels));
    int hi = static_cast<int>(std::ceil(std::max(s.sizeStart, s.sizeEnd) * pixels * 1.25f));
    for (const std::string& name : s.sprites)
      for (int px = std::max(lo, 1); px <= hi; ++px) {
        float side = px / pixels;
        sprite(name, {}, {-side / 2, -side / 2, side, side});
      }
  }
  void object(GameObject& o, bool scripted) {
    if (!scripted && !o.activeInHierarchy()) return;
    scripted = scripted || (o.activeInHierarchy() && o.get<Script>());
    if (withParticles)
      for (ParticleEffect* p : o.getAll<ParticleEffect>()) particles(*p);
    if (auto* img = o.get<Image>(); img && scripted && !img->sprite().empty() && shownOn(o, *img, screen))
      if (auto rect = o.localRect()) sprite(img->sprite(), o.worldMatrix(), *rect);
    bool skipHidden = choices(o);
    // Of choices all shown, those that draw are the ones taken. When none draws yet, the one that
    // shares most with what is drawn now is (the truck built is the one fuelled); when none shares
    // anything, any of them may come.
    const GameObject* pick = nullptr;
    bool drawingOnly = false;
    if (scripted && allShown(o)) {
      drawingOnly =
          std::any_of(o.children().begin(), o.children().end(), [](auto& c) { return drawsNow(*c); });
      if (!drawingOnly && drawn) pick = likeliest(o, *drawn);
    }
    for (auto& c : o.children()) {
      bool taken = pick ? c.get() == pick : drawingOnly ? drawsNow(*c) : !skipHidden || c->activeSelf();
      if (taken) object(*c, scripted);
    }
  }
  // Objects not yet in a world: shown as their scene file leaves them. Of a set of choices none of
  // which the file shows, the one that draws most of what is drawn now is taken as shown (the truck
  // that just worked is the one washed).
  void authored(GameObject& o, const std::set<std::string>& drawn, bool chosen = false) {
    if (!o.activeSelf() && !chosen) return;
    for (ParticleEffect* p : o.getAll<ParticleEffect>()) particles(*p);
    if (auto* img = o.get<Image>();
        img && img->enabled() && !img->sprite().empty() && shownOn(o, *img, screen))
      if (auto rect = o.localRect()) sprite(img->sprite(), o.worldMatrix(), *rect);
    const GameObject* pick = alternatives(o) && !choices(o) ? likeliest(o, drawn) : nullptr;
    for (auto& c : o.children()) authored(*c, drawn, c.get() == pick);
  }
};

std::set<std::string> spritesOf(const DrawList& list) {
  std::set<std::string> drawn;
  for (const DrawItem& it : list.items)
    if (it.kind == DrawItem::Kind::Sprite) drawn.insert(it.sprite);
  return drawn;
}

// `now`: what the frame draws.
DrawList upcoming(Engine& engine, const DrawList& now, bool withParticles) {
  std::set<std::string> drawn = spritesOf(now);
  Upcoming up{engine.screen(), engine.screen().scale(), {}, &drawn, withParticles};
  for (GameObject* r : engine.world().roots()) up.object(*r, false);
  return std::move(up.list);
}

// Up to a quarter of the canvas.
bool small(const DrawItem& it) {
  const Affine& m = it.transform;
  return std::fabs(m.a * m.d - m.b * m.c) * it.local.w * it.local.h <= 1920.f * 1080.f / 4;
}
}  // namespace

DrawList upcomingDrawList(Engine& engine) { return upcoming(engine, buildDrawList(engine), true); }

DrawList authoredDrawList(const std::vector<std::unique_ptr<GameObject>>& roots, ScreenMapping screen,
                          const std::set<std::string>& drawn) {
  Upcoming up{screen, screen.scale(), {}};
  for (auto& r : roots) up.authored(*r, drawn);
  return std::move(up.list);
}

UpcomingSprites::UpcomingSprites() = default;
UpcomingSprites::~UpcomingSprites() = default;

void UpcomingSprites::frameDone(Engine& engine, Renderer& renderer, std::optional<DrawList> drawn) {
  std::optional<DrawList> before = std::exchange(lastDrawn_, std::move(drawn));
  // What this frame draws: as drawn when it was, else built once when asked for.
  std::optional<DrawList> built;
  auto now = [&]() -> const DrawList& {
    if (lastDrawn_) return *lastDrawn_;
    if (!built) built = buildDrawList(engine);
    return *built;
  };
  if (int loads = engine.world().loadCount(); loads != loads_) loads_ = loads, frames_ = 0;
  if (frames_++ == 1) renderer.prefetch(upcoming(engine, now(), true));
  // With a single core (a browser without threads) nothing is read ahead.
  if (std::string next = engine.app().takeExpectedScene();
      !next.empty() && next != engine.world().sceneName() && std::thread::hardware_concurrency() > 1) {
    // What the frame before showed: the loading screen that comes up as the next scene is asked
    // for (a truck drives across it) tells nothing of what that scene will show.
    next_ = std::make_unique<ScenePreview>(engine, next, spritesOf(before ? *before : buildDrawList(engine)));
  }
  if (!next_) return;
  std::optional<DrawList> first = next_->ready();
  if (!first) return;
  // The loading screen that asked for the next scene covers this one from now on. Of what this scene
  // had drawn ahead, what the loading screen itself may still show is kept (its bar, its dots); the
  // particles at every size and the big pictures (a win's rays) go, and their room is the next
  // scene's.
  if (engine.world().sceneName() != next_->scene()) {
    for (DrawItem& it : upcoming(engine, now(), false).items)
      if (small(it)) first->items.push_back(std::move(it));
    renderer.prefetch(*first);
  }
  next_.reset();
}

Vec2 AdLayout::close(Engine& engine) {
  constexpr float kInset = closeRadius + 30;
  Rect safe = engine.screen().toCanvasRect(engine.app().safeArea());
  return {safe.x + safe.w - kInset, safe.y + safe.h - kInset};
}

std::optional<DrawItem> turnDevicePicture(const ScreenMapping& screen) {
  if (screen.screenH <= screen.screenW) return std::nullopt;
  // Centred in the sky above the frame, as large as that band comfortably holds.
  Rect shown = screen.visible();
  float band = shown.y + shown.h - 540;
  float side = std::min(band * 0.7f, 900.f);
  if (side < 100) return std::nullopt;
  DrawItem it;
  it.sprite = "ui/turn_device";
  it.local = {-side / 2, 540 + (band - side) / 2, side, side};
  return it;
}

DrawList buildDrawList(Engine& engine) {
  DrawList list;
  double now = engine.sceneTime();
  ScreenMapping screen = engine.screen();
  std::vector<ParticleEffect::Particle> particles;
  visitDrawn(engine.world(), [&](GameObject& o, const std::vector<GameObject*>& masks) {
    bool clipped = !masks.empty();
    Rect clip{-1e6f, -1e6f, 2e6f, 2e6f};
    for (GameObject* m : masks) clip = clip.intersect(canvasBounds(*m));
    auto rect = o.localRect();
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
      if (it.color.a > 0 && (it.fillMethod == FillMethod::None || it.fill > 0))
        list.items.push_back(std::move(it));
    }
    if (auto* t = o.get<Text>(); t && t->enabled() && !t->text().empty()) {
      DrawItem it;
      it.kind = DrawItem::Kind::Text;
      it.text = t->text();
      it.fontSize = t->fontSize;
      it.align = static_cast<int>(t->align);
      it.transform = o.worldMatrix();
      it.local = rect ? *rect : Rect{-400, -t->fontSize / 2, 800, t->fontSize};
      it.color = t->color;
      it.clipped = clipped;
      it.clip = clip;
      list.items.push_back(std::move(it));
    }
    if (auto* p = o.get<ParticleEffect>(); p && p->enabled() && p->isPlaying(now)) {
      particles.clear();
      p->particlesAt(now, particles);
      for (auto& q : particles) {
        DrawItem it;
        it.kind = q.sprite ? DrawItem::Kind::Sprite : DrawItem::Kind::Rect;
        if (q.sprite) it.sprite = *q.sprite;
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
    DrawItem box = shade;
    box.local = AdLayout::card;
    box.color = {0.82f, 0.86f, 0.9f, 1};
    if (engine.assets().hasSprite("ui/ad_card")) {
      box.kind = DrawItem::Kind::Sprite;
      box.sprite = "ui/ad_card";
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
    Vec2 a = map.toCanvas({ring->x, ring->y + ring->h}), b = map.toCanvas({ring->x + ring->w, ring->y});
    for (auto [width, colour] :
         {std::pair{22.f, Color{1, 0.95f, 0.55f, 0.35f}}, {8.f, Color{1, 1, 0.8f, 0.9f}}}) {
      Rect r{a.x - width, a.y - width, b.x - a.x + 2 * width, b.y - a.y + 2 * width};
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
