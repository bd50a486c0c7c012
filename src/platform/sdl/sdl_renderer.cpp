#include "platform/sdl/sdl_renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>

#include "platform/components.h"
#include "platform/input.h"
#include "platform/sdl/mesh.h"

namespace dig::sdl {

namespace {
constexpr SDL_Color kBars{Letterbox::r, Letterbox::g, Letterbox::b, 255};
// A scene draws at most six screenfuls of sprites within a second: eight keep what it draws again
// soon, and little of the scenes before it.
constexpr std::size_t kScreenfulsOfTextures = 8;
// Of those, what turned pictures may take: a title rocking takes two at most.
constexpr std::size_t kScreenfulsTurned = 3;
// A sprite this small turns for little: its pictures would only crowd out those that cost.
constexpr int kSmallestKeptTurned = 64 * 64;
// A rocking title or a truck facing the other way comes back to the same few angles near upright,
// and a tool laid at a set angle (a whole degree, as the scenes place it) keeps its angle, so their
// turned pictures are kept. A spinning wheel passes every angle once a turn: keeping each would
// only crowd the cache and cost more than SDL's own turn.
constexpr double kKeptTurnDegrees = 3;

bool keepsItsAngle(double degrees) {
  return std::fabs(degrees - std::round(degrees / 180) * 180) <= kKeptTurnDegrees ||
         std::fabs(degrees - std::round(degrees)) < 0.01;
}

SDL_Color bytes(Color c) {
  return {Uint8(toByte(c.r)), Uint8(toByte(c.g)), Uint8(toByte(c.b)), Uint8(toByte(c.a))};
}

// When the mesh is an unturned, unmirrored quad, its pixel rectangle: a copy or a fill is much
// cheaper than triangles in SDL's software renderer.
bool uprightQuad(const Mesh& m, SDL_FRect& out) {
  if (m.vertices.size() != 4) return false;
  const auto &tl = m.vertices[0].pos, &tr = m.vertices[1].pos, &br = m.vertices[2].pos,
             &bl = m.vertices[3].pos;
  constexpr float e = 1e-3f;
  if (std::fabs(tl.y - tr.y) > e || std::fabs(bl.y - br.y) > e || std::fabs(tl.x - bl.x) > e ||
      std::fabs(tr.x - br.x) > e || tr.x <= tl.x || bl.y <= tl.y)
    return false;
  out = {tl.x, tl.y, tr.x - tl.x, bl.y - tl.y};
  return true;
}

// A turned sprite's quad that SDL can draw as one turned copy: the whole texture, unskewed, small.
// SDL's software renderer turns such a copy in one pass over the texture and one blit, several times
// cheaper than its two triangles (a burst of spinning confetti is hundreds of them).
struct Turned {
  SDL_FRect dst;
  double degrees;
  bool mirrored;
};
bool turnedQuad(const Mesh& m, float maxEdge, Turned& out) {
  if (m.vertices.size() != 4) return false;
  constexpr float e = 1e-3f;
  const MeshVertex &tl = m.vertices[0], &tr = m.vertices[1], &br = m.vertices[2], &bl = m.vertices[3];
  auto at = [&](const MeshVertex& v, float u, float w) {
    return std::fabs(v.uv.x - u) <= e && std::fabs(v.uv.y - w) <= e;
  };
  if (!at(tl, 0, 0) || !at(tr, 1, 0) || !at(br, 1, 1) || !at(bl, 0, 1)) return false;
  Vec2 across = tr.pos - tl.pos, down = bl.pos - tl.pos;
  float w = std::hypot(across.x, across.y), h = std::hypot(down.x, down.y);
  if (w < 1 || h < 1 || w > maxEdge || h > maxEdge) return false;
  if (std::fabs(across.x * down.x + across.y * down.y) > e * w * h) return false;
  Vec2 centre = (tl.pos + br.pos) * 0.5f;
  out.dst = {centre.x - w / 2, centre.y - h / 2, w, h};
  out.degrees = std::atan2(across.y, across.x) * 180 / 3.14159265358979;
  // A half or quarter turn exactly (a sprite mirrored is a half turn and a flip) is SDL's plain
  // copy in another order, not a rotation.
  if (double quarter = std::round(out.degrees / 90) * 90; std::fabs(out.degrees - quarter) < 1e-3)
    out.degrees = quarter;
  out.mirrored = across.x * down.y - across.y * down.x < 0;
  return true;
}

SDL_Rect snapped(const SDL_FRect& r) {
  int x0 = static_cast<int>(std::lround(r.x)), y0 = static_cast<int>(std::lround(r.y));
  int x1 = static_cast<int>(std::lround(r.x + r.w)), y1 = static_cast<int>(std::lround(r.y + r.h));
  return {x0, y0, x1 - x0, y1 - y0};
}

// The part of the texture an upright quad shows, and where; false when it shows none.
bool uprightCopy(const Mesh& mesh, const Texture& tex, const SDL_FRect& area, SDL_Rect& src, SDL_Rect& dst) {
  dst = snapped(area);
  if (dst.w <= 0 || dst.h <= 0) return false;
  Vec2 uv0 = mesh.vertices[0].uv, uv1 = mesh.vertices[2].uv;
  int sx0 = static_cast<int>(std::lround(uv0.x * tex.w)), sy0 = static_cast<int>(std::lround(uv0.y * tex.h));
  int sx1 = static_cast<int>(std::lround(uv1.x * tex.w)), sy1 = static_cast<int>(std::lround(uv1.y * tex.h));
  src = {sx0, sy0, sx1 - sx0, sy1 - sy0};
  if (src.w <= 0 || src.h <= 0) return false;
  // Off by a pixel from rounding: copied at its own size, as scaling costs several times more.
  if (std::abs(dst.w - src.w) <= 1 && std::abs(dst.h - src.h) <= 1) dst.w = src.w, dst.h = src.h;
  return true;
}

// The rows of an upright copy that come out wholly opaque whatever was below: the texture's opaque
// band, copied at its own size without blending.
std::pair<int, int> opaqueRows(const Texture& tex, const SDL_Rect& src, const SDL_Rect& dst, bool opaque) {
  int top = std::max(src.y, tex.solidTop), bottom = std::min(src.y + src.h, tex.solidBottom);
  if (!opaque || dst.w != src.w || dst.h != src.h || bottom <= top) return {0, 0};
  return {top, bottom};
}
// A turn of under a degree and a half (a truck rocking as it works) is drawn upright: a turned
// sprite goes through the triangle path, many times dearer than a plain copy, for a change the eye
// hardly sees.
Affine withSmallTurnsUpright(const Affine& m) {
  float sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
  if (sx <= 0 || sy <= 0) return m;
  float angle = std::atan2(m.b, m.a);
  float skew = m.a * m.c + m.b * m.d;
  if (angle == 0 || std::fabs(angle) > 1.5f * 3.14159265f / 180 || std::fabs(skew) > 1e-3f * sx * sy)
    return m;
  float flip = (m.a * m.d - m.b * m.c) < 0 ? -1.f : 1.f;
  return {sx, 0, 0, flip * sy, m.tx, m.ty};
}

// Draws with the texture sampled nearest, then puts its sampling back. A batching renderer reads
// the mode when it draws, so the copy is drawn before it goes back.
template <class Draw>
void sampledNearest(SDL_Renderer* r, SDL_Texture* t, Draw draw) {
  SDL_ScaleMode mode = SDL_ScaleModeLinear;
  SDL_GetTextureScaleMode(t, &mode);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
  draw();
  SDL_RenderFlush(r);
  SDL_SetTextureScaleMode(t, mode);
}

// A large picture copied at another size: a texture borrowed at up to a quarter's two steps larger
// or a tenth smaller, or one standing in for a picture still being made.
bool largeAndScaled(const SDL_Rect& src, const SDL_Rect& dst) {
  constexpr long kLarge = 256 * 256;
  return long(dst.w) * dst.h >= kLarge && (dst.w != src.w || dst.h != src.h);
}

// The screen rectangle of the mask that clips an item.
SDL_Rect maskOf(const DrawItem& item, const Affine& toScreen) {
  Vec2 a = toScreen.apply({item.clip.x, item.clip.y + item.clip.h});
  Vec2 b = toScreen.apply({item.clip.x + item.clip.w, item.clip.y});
  return snapped({a.x, a.y, b.x - a.x, b.y - a.y});
}
}  // namespace

void SdlRenderer::Release::operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
void SdlRenderer::Release::operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SDL_Surface* target, const Assets& assets,
                         std::optional<std::string> diskCacheDir)
    : target_(target),
      renderer_(renderer),
      sprites_(renderer, assets, std::move(diskCacheDir)),
      texts_(renderer),
      turned_(renderer) {
  SDL_RendererInfo info{};
  keepsPicture_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  // A window's picture is in its screen's format, most often without alpha; a picture of its own
  // is ARGB8888, as the textures are.
  SDL_Window* window = SDL_RenderGetWindow(renderer);
  Uint32 format = target ? target->format->format : window ? SDL_GetWindowPixelFormat(window) : 0;
  if (keepsPicture_ && SDL_BYTESPERPIXEL(format) == 4 && !SDL_ISPIXELFORMAT_ALPHA(format))
    sprites_.setOpaqueFormat(format);
  carries_ = SDL_RenderGetWindow(renderer) != nullptr;
}

std::vector<std::pair<const std::string*, Vec2>> spriteSizes(const DrawList& list, int w, int h) {
  Affine toScreen = canvasToScreen(ScreenMapping{w, h});
  std::vector<std::pair<const std::string*, Vec2>> sizes;
  for (const DrawItem& item : list.items)
    if (item.kind == DrawItem::Kind::Sprite)
      sizes.emplace_back(&item.sprite, mappedSize(toScreen * item.transform, item.local));
  return sizes;
}

void SdlRenderer::prefetch(const DrawList& list) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_.get(), &w, &h);
  sprites_.prefetch(spriteSizes(list, w, h));
}

void SdlRenderer::draw(const DrawList& list) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_.get(), &w, &h);
  // Drawn whole, every sprite from its own picture: a screenshot is the same at every run.
  sprites_.carryNewPictures(false);
  paint(list, {{0, 0, w, h}}, {});
  // Drawn whole outside a window's frames, the picture is no longer the one shown.
  shown_.reset();
}

std::size_t SdlRenderer::firstShown(const DrawList& list, const Affine& toScreen) {
  Vec2 tl = toScreen.apply({-960, 540}), br = toScreen.apply({960, -540});
  SDL_Rect canvas = snapped({tl.x, tl.y, br.x - tl.x, br.y - tl.y});
  // A loading screen covers the whole scene it is shown over: what is under it isn't drawn. Past
  // the frame its scenery comes after its picture, and covers what lies there.
  std::size_t first = list.items.size();
  while (first > 0 && !hidesCanvas(list.items[first - 1], toScreen, canvas)) --first;
  return first > 0 ? first - 1 : 0;
}

void SdlRenderer::clearAndBar(const DrawList& list, const SDL_Rect& area, const SDL_Rect& canvas,
                              bool whole) {
  SDL_Renderer* r = renderer_.get();
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(r, &w, &h);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  SDL_Color c = bytes(list.clear);
  SDL_SetRenderDrawColor(r, c.r, c.g, c.b, 255);
  if (whole)
    SDL_RenderClear(r);
  else
    SDL_RenderFillRect(r, &area);
  // Each pixel is written once: the bars are the part of the screen the canvas leaves, and each
  // scene's scenery past the frame covers them.
  SDL_SetRenderDrawColor(r, kBars.r, kBars.g, kBars.b, kBars.a);
  SDL_Rect bars[] = {{0, 0, canvas.x, h},
                     {canvas.x + canvas.w, 0, w - canvas.x - canvas.w, h},
                     {0, 0, w, canvas.y},
                     {0, canvas.y + canvas.h, w, h - canvas.y - canvas.h}};
  for (const SDL_Rect& b : bars)
    if (b.w > 0 && b.h > 0) SDL_RenderFillRect(r, &b);
}

void SdlRenderer::paint(const DrawList& list, const std::vector<SDL_Rect>& areas,
                        const std::vector<SDL_Rect>& reach) {
  SDL_Renderer* r = renderer_.get();
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(r, &w, &h);
  Affine toScreen = canvasToScreen(ScreenMapping{w, h});
  Vec2 tl = toScreen.apply({-960, 540}), br = toScreen.apply({960, -540});
  SDL_Rect canvas = snapped({tl.x, tl.y, br.x - tl.x, br.y - tl.y});
  const SDL_Rect screen{0, 0, w, h};
  std::size_t screenful = std::size_t(w) * h * 4;
  turned_.setBudget(screenful * kScreenfulsTurned);
  sprites_.setBudget(screenful * kScreenfulsOfTextures - turned_.bytes());
  std::size_t first = firstShown(list, toScreen);
  // What the first item hides is neither cleared nor barred first: it covers every pixel of it.
  bool hidden = !list.items.empty() && hidesCanvas(list.items[first], toScreen, canvas);
  std::vector<bool> borrowed(list.items.size());
  for (const SDL_Rect& area : areas) {
    region_ = {float(area.x), float(area.y), float(area.w), float(area.h)};
    bool whole = SDL_RectEquals(&area, &screen);
    SDL_RenderSetClipRect(r, whole ? nullptr : &area);
    SDL_Rect inside;
    if (!hidden || !SDL_IntersectRect(&area, &canvas, &inside) || !SDL_RectEquals(&inside, &area))
      clearAndBar(list, area, canvas, whole);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    for (std::size_t i = first; i < list.items.size(); ++i) {
      if (!reach.empty() && !SDL_HasIntersection(&reach[i], &area)) continue;
      borrowed_ = false;
      drawItem(list.items[i], toScreen);
      if (borrowed_) borrowed[i] = true;
    }
  }
  region_ = {0, 0, float(w), float(h)};
  SDL_RenderSetClipRect(r, nullptr);
  unsettled_.clear();
  for (std::size_t i = 0; i < borrowed.size(); ++i)
    if (borrowed[i] && !reach.empty()) unsettled_.push_back(reach[i]);
  sprites_.endFrame();
  texts_.endFrame();
  turned_.endFrame();
}

namespace {
// Rounding and filtered scaling put pixels up to one beyond an item's exact rectangle.
constexpr int kBleed = 2;
// Areas joined when the two together cover this much more than each alone: every area costs a
// walk of the list and a copy to the window of its own.
constexpr int kJoinSlack = 96 * 96;
constexpr std::size_t kMostAreas = 12;
// Past this share of the screen, drawing it whole costs no more than drawing its parts.
constexpr double kMostlyChanged = 0.6;

long long areaOf(const SDL_Rect& r) { return (long long)r.w * r.h; }
SDL_Rect joined(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect u;
  SDL_UnionRect(&a, &b, &u);
  return u;
}

// A few areas that cover every box: boxes that lie close together share one.
std::vector<SDL_Rect> gathered(const std::vector<SDL_Rect>& boxes) {
  std::vector<SDL_Rect> areas;
  for (const SDL_Rect& box : boxes) {
    if (SDL_RectEmpty(&box)) continue;
    SDL_Rect next = box;
    // A joined area may now reach others: it is joined again until it stands alone.
    for (bool grew = true; grew;) {
      grew = false;
      for (std::size_t i = 0; i < areas.size(); ++i) {
        SDL_Rect u = joined(areas[i], next);
        if (areaOf(u) <= areaOf(areas[i]) + areaOf(next) + kJoinSlack) {
          next = u;
          areas.erase(areas.begin() + long(i));
          grew = true;
          break;
        }
      }
    }
    areas.push_back(next);
  }
  while (areas.size() > kMostAreas) {
    // The two whose joining adds least.
    std::size_t bi = 0, bj = 1;
    long long least = -1;
    for (std::size_t i = 0; i < areas.size(); ++i)
      for (std::size_t j = i + 1; j < areas.size(); ++j) {
        long long extra = areaOf(joined(areas[i], areas[j])) - areaOf(areas[i]) - areaOf(areas[j]);
        if (least < 0 || extra < least) least = extra, bi = i, bj = j;
      }
    areas[bi] = joined(areas[bi], areas[bj]);
    areas.erase(areas.begin() + long(bj));
  }
  return areas;
}

// Where two frames' pictures can differ. Their lists are paired item for item, in order, where
// they hold the same item; what is left unpaired of either changed. A pixel that no unpaired item
// reaches is covered by the same items in the same order in both frames, so it looks the same.
template <class Same>
std::vector<SDL_Rect> changedBoxes(const DrawList& a, const std::vector<SDL_Rect>& ra, const DrawList& b,
                                   const std::vector<SDL_Rect>& rb, Same same) {
  // How far ahead a list is searched for where the two meet again: an item that comes or goes
  // (a particle, a shown part) leaves the rest paired.
  constexpr std::size_t kLookAhead = 32;
  std::vector<SDL_Rect> boxes;
  const auto &x = a.items, &y = b.items;
  std::size_t i = 0, j = 0;
  auto ahead = [&](const std::vector<DrawItem>& in, std::size_t from, const DrawItem& item) {
    std::size_t end = std::min(in.size(), from + kLookAhead);
    for (std::size_t k = from; k < end; ++k)
      if (same(in[k], item)) return k - from;
    return kLookAhead;
  };
  while (i < x.size() && j < y.size()) {
    if (same(x[i], y[j])) {
      ++i, ++j;
      continue;
    }
    std::size_t gone = ahead(x, i + 1, y[j]) + 1, come = ahead(y, j + 1, x[i]) + 1;
    if (come <= kLookAhead && come <= gone) {
      for (; come > 0; --come) boxes.push_back(rb[j++]);
    } else if (gone <= kLookAhead) {
      for (; gone > 0; --gone) boxes.push_back(ra[i++]);
    } else {
      boxes.push_back(ra[i++]);
      boxes.push_back(rb[j++]);
    }
  }
  for (; i < x.size(); ++i) boxes.push_back(ra[i]);
  for (; j < y.size(); ++j) boxes.push_back(rb[j]);
  return boxes;
}
}  // namespace

SDL_Rect SdlRenderer::reachOf(const DrawItem& item, const Affine& toScreen) {
  if (item.color.a <= 0) return {};
  Affine m = toScreen * item.transform;
  Rect local = item.local;
  // Text on a board keeps to the board: both are drawn upright at a small turn.
  m = withSmallTurnsUpright(m);
  if (item.kind == DrawItem::Kind::Text && !textPicture(item, m, local)) return {};
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (Vec2 c : {Vec2{local.x, local.y}, Vec2{local.x + local.w, local.y}, Vec2{local.x, local.y + local.h},
                 Vec2{local.x + local.w, local.y + local.h}}) {
    Vec2 p = m.apply(c);
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_.get(), &w, &h);
  // Far off screen, a position is no longer a pixel.
  x0 = std::clamp(x0, -1.f, w + 1.f), x1 = std::clamp(x1, -1.f, w + 1.f);
  y0 = std::clamp(y0, -1.f, h + 1.f), y1 = std::clamp(y1, -1.f, h + 1.f);
  SDL_Rect box{int(std::floor(x0)) - kBleed, int(std::floor(y0)) - kBleed, 0, 0};
  box.w = int(std::ceil(x1)) + kBleed - box.x, box.h = int(std::ceil(y1)) + kBleed - box.y;
  SDL_Rect screen{0, 0, w, h}, clip = screen;
  if (item.clipped) clip = maskOf(item, toScreen);
  SDL_Rect shown, reach;
  if (!SDL_IntersectRect(&box, &screen, &shown) || !SDL_IntersectRect(&shown, &clip, &reach)) return {};
  return reach;
}

bool SdlRenderer::sameLook(const DrawItem& a, const DrawItem& b, const Affine& toScreen) {
  if (a == b) return true;
  if (a.kind != DrawItem::Kind::Sprite || b.kind != DrawItem::Kind::Sprite) return false;
  DrawItem moved = a;
  moved.transform = b.transform;
  if (!(moved == b)) return false;
  // Copied upright to the same pixels from a texture of the same size, as drawSprite copies them: a
  // truck bobbing by less than a pixel, a title rocking by less than its small turns.
  auto copied = [&](const DrawItem& item, SDL_Rect& dst, long& w, long& h) {
    Affine m = withSmallTurnsUpright(toScreen * item.transform);
    Mesh mesh = itemMesh(m, item.local, item.fillMethod, item.fill, item.fillOrigin);
    SDL_FRect area;
    if (mesh.indices.empty() || !uprightQuad(mesh, area)) return false;
    Vec2 size = mappedSize(m, item.local);
    dst = snapped(area), w = std::lround(size.x), h = std::lround(size.y);
    return true;
  };
  SDL_Rect da{}, db{};
  long wa = 0, ha = 0, wb = 0, hb = 0;
  return copied(a, da, wa, ha) && copied(b, db, wb, hb) && SDL_RectEquals(&da, &db) && wa == wb && ha == hb;
}

SdlRenderer::~SdlRenderer() = default;

void SdlRenderer::forgetShown() { shown_.reset(); }

std::vector<Rect> SdlRenderer::show(const DrawList& list) {
  // A window's frame draws what it can at once; a sprite whose picture is still to be made at its
  // new size is drawn from one of another size meanwhile.
  sprites_.carryNewPictures(carries_);
  bool carrying = sprites_.takeReady();
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_.get(), &w, &h);
  Affine toScreen = canvasToScreen(ScreenMapping{w, h});
  Shown now{list, std::vector<SDL_Rect>(list.items.size()), w, h};
  for (std::size_t i = firstShown(list, toScreen); i < list.items.size(); ++i)
    now.reach[i] = reachOf(list.items[i], toScreen);
  const SDL_Rect screen{0, 0, w, h};
  bool whole = !shown_ || shown_->w != w || shown_->h != h || !(shown_->list.clear == list.clear);
  std::vector<SDL_Rect> areas;
  if (!whole) {
    std::vector<SDL_Rect> boxes =
        changedBoxes(shown_->list, shown_->reach, list, now.reach,
                     [&](const DrawItem& a, const DrawItem& b) { return sameLook(a, b, toScreen); });
    // What was drawn from a borrowed texture is drawn again, a few frames running at most after
    // the last carried picture came in, so that it comes to look as it will from its own.
    settling_ = boxes.empty() && !carrying ? std::min(settling_ + 1, 4) : 0;
    if (settling_ <= 3) boxes.insert(boxes.end(), unsettled_.begin(), unsettled_.end());
    areas = gathered(boxes);
    if (areas.empty()) return {};
    long long changed = 0;
    for (const SDL_Rect& a : areas) changed += areaOf(a);
    whole = !keepsPicture_ || changed > kMostlyChanged * areaOf(screen);
  }
  if (whole) areas = {screen};
  paint(list, areas, now.reach);
  present(areas, whole);
  shown_ = std::move(now);
  std::vector<Rect> drawn;
  for (const SDL_Rect& a : areas) drawn.push_back({float(a.x), float(a.y), float(a.w), float(a.h)});
  return drawn;
}

void SdlRenderer::present(const std::vector<SDL_Rect>& areas, bool whole) {
  SDL_Renderer* r = renderer_.get();
  SDL_Window* window = SDL_RenderGetWindow(r);
  if (!window) {
    SDL_RenderFlush(r);
  } else if (whole || !keepsPicture_) {
    SDL_RenderPresent(r);
  } else {
    // The software renderer draws straight into the window's picture: only the areas drawn go to
    // the screen.
    SDL_RenderFlush(r);
    SDL_UpdateWindowSurfaceRects(window, areas.data(), int(areas.size()));
  }
}

// The scenery goes on past the canvas to the screen's edges; only a mask clips.
bool SdlRenderer::clipTo(const DrawItem& item, const Affine& toScreen) {
  SDL_Rect region{int(region_.x), int(region_.y), int(region_.w), int(region_.h)}, clip = region;
  if (item.clipped) {
    SDL_Rect mask = maskOf(item, toScreen);
    if (!SDL_IntersectRect(&region, &mask, &clip)) return false;
  }
  SDL_Rect now;
  SDL_RenderGetClipRect(renderer_.get(), &now);
  if (!SDL_RectEquals(&now, &clip)) SDL_RenderSetClipRect(renderer_.get(), &clip);
  return true;
}

void SdlRenderer::drawItem(const DrawItem& item, const Affine& toScreen) {
  if (item.color.a <= 0 || !clipTo(item, toScreen)) return;
  Affine m = toScreen * item.transform;
  if (item.kind == DrawItem::Kind::Text)
    drawText(item, m);
  else
    drawSprite(item, m);
}

void SdlRenderer::drawSprite(const DrawItem& item, const Affine& turned) {
  // Upright about the same origin: the item's own rectangle keeps its centre closely enough.
  Affine m = withSmallTurnsUpright(turned);
  Mesh mesh = itemMesh(m, item.local, item.fillMethod, item.fill, item.fillOrigin);
  if (mesh.indices.empty()) return;
  const Texture* tex = nullptr;
  if (item.kind == DrawItem::Kind::Sprite) {
    Vec2 size = mappedSize(m, item.local);
    tex = sprites_.get(item.sprite, size);
    if (!tex) return;
    borrowed_ = tex->w != std::lround(size.x) || tex->h != std::lround(size.y);
  }
  drawMesh(mesh, tex, item.color, tex ? &item.sprite : nullptr);
}

bool SdlRenderer::hidesCanvas(const DrawItem& item, const Affine& toScreen, const SDL_Rect& canvas) {
  if (item.kind != DrawItem::Kind::Sprite || item.clipped || bytes(item.color).a != 255) return false;
  Affine m = withSmallTurnsUpright(toScreen * item.transform);
  Vec2 size = mappedSize(m, item.local);
  if (size.x + 1 < canvas.w || size.y + 1 < canvas.h) return false;
  Mesh mesh = itemMesh(m, item.local, item.fillMethod, item.fill, item.fillOrigin);
  SDL_FRect area;
  if (mesh.indices.empty() || !uprightQuad(mesh, area)) return false;
  const Texture* tex = sprites_.get(item.sprite, size);
  SDL_Rect src, dst;
  if (!tex || !uprightCopy(mesh, *tex, area, src, dst)) return false;
  auto [top, bottom] = opaqueRows(*tex, src, dst, true);
  return dst.x <= canvas.x && dst.x + dst.w >= canvas.x + canvas.w && dst.y + top - src.y <= canvas.y &&
         dst.y + bottom - src.y >= canvas.y + canvas.h;
}

const Texture* SdlRenderer::textPicture(const DrawItem& item, const Affine& m, Rect& at, std::string* key) {
  float sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
  if (sx <= 0 || sy <= 0) return nullptr;
  SDL_Color c = bytes(item.color);
  int px = static_cast<int>(std::lround(item.fontSize * sy));
  Uint32 rgb = Uint32(c.r) << 16 | Uint32(c.g) << 8 | c.b;
  const Texture* tex = texts_.get(item.text, px, item.align, rgb);
  if (!tex) return nullptr;
  // No sprite's name starts with a line's end.
  if (key)
    *key = "\ntext " + std::to_string(px) + " " + std::to_string(item.align) + " " + std::to_string(rgb) +
           "\n" + item.text;
  float w = tex->w / sx, h = tex->h / sy;
  const Rect& l = item.local;
  float x = item.align == 0 ? l.x : item.align == 2 ? l.x + l.w - w : l.x + (l.w - w) / 2;
  at = {x, l.y + (l.h - h) / 2, w, h};
  return tex;
}

void SdlRenderer::drawText(const DrawItem& item, const Affine& turned) {
  Affine m = withSmallTurnsUpright(turned);
  Rect at;
  std::string key;
  if (const Texture* tex = textPicture(item, m, at, &key))
    drawMesh(itemMesh(m, at, FillMethod::None, 1, 0), tex, {1, 1, 1, item.color.a}, &key);
}

void SdlRenderer::drawMesh(const Mesh& mesh, const Texture* tex, Color color, const std::string* key) {
  SDL_Renderer* r = renderer_.get();
  SDL_Color c = bytes(color);
  SDL_FRect area;
  if (uprightQuad(mesh, area)) {
    if (!tex) {
      SDL_Rect dst = snapped(area);
      if (dst.w <= 0 || dst.h <= 0) return;
      SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
      SDL_RenderFillRect(r, &dst);
      return;
    }
    SDL_Rect src, dst;
    if (!uprightCopy(mesh, *tex, area, src, dst)) return;
    SDL_SetTextureColorMod(tex->texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(tex->texture, c.a);
    copy(*tex, src, dst, c.a == 255);
    return;
  }
  constexpr float kMaxEdge = 256;
  // Up to a screen's width: the copy turns the whole texture, so one far larger than the screen is
  // cut into triangles instead, and only what shows of them is drawn.
  constexpr float kMaxTurnedEdge = 2048;
  Turned turned;
  if (tex && turnedQuad(mesh, kMaxTurnedEdge, turned)) {
    // Turned or mirrored at its own size (a title rocking, a truck facing the other way): a plain
    // copy of its turned picture, in software, where turning is the dear part. A graphics device
    // turns it for nothing.
    bool ownSize = std::fabs(turned.dst.w - float(tex->w)) < 1 && std::fabs(turned.dst.h - float(tex->h)) < 1;
    bool keep = keepsPicture_ && key && ownSize && tex->w * tex->h >= kSmallestKeptTurned &&
                keepsItsAngle(turned.degrees);
    if (const Texture* t = keep ? turned_.get(*key, *tex, turned.degrees, turned.mirrored) : nullptr) {
      SDL_SetTextureColorMod(t->texture, c.r, c.g, c.b);
      SDL_SetTextureAlphaMod(t->texture, c.a);
      // At the nearest pixel, as an upright copy.
      float cx = turned.dst.x + turned.dst.w / 2, cy = turned.dst.y + turned.dst.h / 2;
      SDL_Rect at{int(std::lround(cx - t->w / 2.f)), int(std::lround(cy - t->h / 2.f)), t->w, t->h};
      SDL_RenderCopy(r, t->texture, nullptr, &at);
      return;
    }
    SDL_SetTextureBlendMode(tex->texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(tex->texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(tex->texture, c.a);
    // Sampled nearest, as the triangles are: SDL's filtered rotation costs as much as they do.
    sampledNearest(r, tex->texture, [&] {
      SDL_RenderCopyExF(r, tex->texture, nullptr, &turned.dst, turned.degrees, nullptr,
                        turned.mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
    });
    return;
  }
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(r, &outW, &outH);
  Rect target{0, 0, float(outW), float(outH)};
  Mesh cut;
  const Mesh* drawnMesh = &mesh;
  if (!insideRect(mesh, target)) {
    cut = clipMesh(mesh, target);
    drawnMesh = &cut;
  }
  if (hasLongEdge(*drawnMesh, kMaxEdge)) {
    cut = subdivide(*drawnMesh, kMaxEdge);
    drawnMesh = &cut;
  }
  const Mesh& drawn = *drawnMesh;
  if (drawn.indices.empty()) return;
  std::vector<SDL_Vertex> v;
  v.reserve(drawn.vertices.size());
  for (const MeshVertex& p : drawn.vertices) v.push_back({{p.pos.x, p.pos.y}, c, {p.uv.x, p.uv.y}});
  if (tex) {
    SDL_SetTextureBlendMode(tex->texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(tex->texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex->texture, 255);
  }
  SDL_RenderGeometry(r, tex ? tex->texture : nullptr, v.data(), static_cast<int>(v.size()),
                     drawn.indices.data(), static_cast<int>(drawn.indices.size()));
}

void SdlRenderer::copy(const Texture& tex, const SDL_Rect& src, const SDL_Rect& dst, bool opaque) {
  SDL_Renderer* r = renderer_.get();
  auto [top, bottom] = opaqueRows(tex, src, dst, opaque);
  if (bottom <= top) {
    // A window's software frames copy a large picture at another size (rays that pulse, a panel
    // swelling in, a backdrop drawn from its half-size picture until its own is made) sampled
    // nearest: filtered, SDL first stretches it into a picture of its own and then blends that,
    // several times the work (40 ms for a screenful), for a difference the eye doesn't catch in
    // motion or over a few frames. Wholly opaque, it is not blended either: the stretch is then a
    // copy of rows. A drawing that must be whole stays filtered, as ever.
    bool quick = sprites_.carrying() && keepsPicture_ && largeAndScaled(src, dst);
    bool solid = quick && opaque && tex.solidTop == 0 && tex.solidBottom == tex.h;
    SDL_SetTextureBlendMode(tex.texture, solid ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    if (quick)
      sampledNearest(r, tex.texture, [&] { SDL_RenderCopy(r, tex.texture, &src, &dst); });
    else
      SDL_RenderCopy(r, tex.texture, &src, &dst);
    return;
  }
  // Unscaled, the rows map one to one: the opaque band is copied plainly, the rest blended.
  auto rows = [&](int y0, int y1, SDL_BlendMode mode) {
    if (y1 <= y0) return;
    SDL_Rect s{src.x, y0, src.w, y1 - y0}, d{dst.x, dst.y + (y0 - src.y), dst.w, y1 - y0};
    SDL_SetTextureBlendMode(tex.texture, mode);
    SDL_RenderCopy(r, tex.texture, &s, &d);
  };
  rows(src.y, top, SDL_BLENDMODE_BLEND);
  rows(top, bottom, SDL_BLENDMODE_NONE);
  rows(bottom, src.y + src.h, SDL_BLENDMODE_BLEND);
}

bool SdlRenderer::screenshot(const DrawList& list, const std::string& file, std::string& error) {
  draw(list);
  return savePicture(file, error);
}

bool SdlRenderer::savePicture(const std::string& file, std::string& error) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_.get(), &w, &h);
  // Drawn off screen, the picture is already in a surface of this format, and its alpha counts for
  // nothing in what is drawn over it: it is read where it lies.
  std::unique_ptr<SDL_Surface, Release> copy;
  SDL_Surface* pic = target_.get();
  if (pic && pic->format->format == SDL_PIXELFORMAT_ARGB8888 && pic->w == w && pic->h == h) {
    SDL_RenderFlush(renderer_.get());
  } else {
    copy.reset(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    pic = copy.get();
    if (!pic || SDL_RenderReadPixels(renderer_.get(), nullptr, SDL_PIXELFORMAT_ARGB8888, pic->pixels,
                                     pic->pitch) != 0) {
      error = std::string("cannot read the picture back (") + SDL_GetError() + ")";
      return false;
    }
  }
  // A window's back buffer may hold any alpha; the picture is opaque, as on screen.
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pic->pixels) + y * pic->pitch);
    for (int x = 0; x < w; ++x) row[x] |= 0xff000000u;
  }
  // The file is closed here rather than by the saver, which ignores a failed close (a full disk).
  SDL_RWops* out = SDL_RWFromFile(file.c_str(), "wb");
  bool saved = out && img().IMG_SavePNG_RW(pic, out, 0) == 0;
  if (out && SDL_RWclose(out) != 0) saved = false;
  if (!saved) {
    error = "cannot write " + file + " (" + IMG_GetError() + ")";
    return false;
  }
  return true;
}

}  // namespace dig::sdl
