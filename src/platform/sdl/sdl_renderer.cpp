#include "platform/sdl/sdl_renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>

#include "platform/components.h"
#include "platform/input.h"
#include "platform/sdl/mesh.h"
#include "platform/sdl/sdl_memory.h"

namespace dig::sdl {

namespace {
constexpr SDL_Color kBars{Letterbox::r, Letterbox::g, Letterbox::b, 255};
// A scene draws at most six screenfuls of sprites within a second: eight keep what it draws again
// soon, and little of the scenes before it.
constexpr std::size_t kScreenfulsOfTextures = 8;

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
}  // namespace

void SdlRenderer::Release::operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
void SdlRenderer::Release::operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SDL_Surface* target, const Assets& assets,
                         std::optional<std::string> diskCacheDir)
    : target_(target),
      renderer_(renderer),
      sprites_(renderer, assets, std::move(diskCacheDir)),
      texts_(renderer) {}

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
  SDL_Renderer* r = renderer_.get();
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(r, &w, &h);
  Affine toScreen = canvasToScreen(ScreenMapping{w, h});
  Vec2 tl = toScreen.apply({-960, 540}), br = toScreen.apply({960, -540});
  SDL_Rect canvas = snapped({tl.x, tl.y, br.x - tl.x, br.y - tl.y});

  SDL_RenderSetClipRect(r, nullptr);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  SDL_Color c = bytes(list.clear);
  SDL_SetRenderDrawColor(r, c.r, c.g, c.b, 255);
  SDL_RenderClear(r);
  // Each pixel is written once: the bars are the part of the screen the canvas leaves, and each
  // scene's scenery past the frame covers them.
  SDL_SetRenderDrawColor(r, kBars.r, kBars.g, kBars.b, kBars.a);
  SDL_Rect bars[] = {{0, 0, canvas.x, h},
                     {canvas.x + canvas.w, 0, w - canvas.x - canvas.w, h},
                     {0, 0, w, canvas.y},
                     {0, canvas.y + canvas.h, w, h - canvas.y - canvas.h}};
  for (const SDL_Rect& b : bars)
    if (b.w > 0 && b.h > 0) SDL_RenderFillRect(r, &b);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  sprites_.setBudget(std::size_t(w) * h * 4 * kScreenfulsOfTextures);
  // A loading screen covers the whole scene it is shown over: what is under it isn't drawn. Past
  // the frame its scenery comes after its picture, and covers what lies there.
  std::size_t first = list.items.size();
  while (first > 0 && !hidesCanvas(list.items[first - 1], toScreen, canvas)) --first;
  if (first > 0) --first;
  for (std::size_t i = first; i < list.items.size(); ++i) drawItem(list.items[i], toScreen);
  SDL_RenderSetClipRect(r, nullptr);
  sprites_.endFrame();
  texts_.endFrame();
  if (!list.items.empty()) firstFrameDrawn();
}

// The scenery goes on past the canvas to the screen's edges; only a mask clips.
bool SdlRenderer::clipTo(const DrawItem& item, const Affine& toScreen) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_.get(), &w, &h);
  SDL_Rect screen{0, 0, w, h}, clip = screen;
  if (item.clipped) {
    Vec2 a = toScreen.apply({item.clip.x, item.clip.y + item.clip.h});
    Vec2 b = toScreen.apply({item.clip.x + item.clip.w, item.clip.y});
    SDL_Rect mask = snapped({a.x, a.y, b.x - a.x, b.y - a.y});
    if (!SDL_IntersectRect(&screen, &mask, &clip)) return false;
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

namespace {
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
}  // namespace

void SdlRenderer::drawSprite(const DrawItem& item, const Affine& turned) {
  // Upright about the same origin: the item's own rectangle keeps its centre closely enough.
  Affine m = withSmallTurnsUpright(turned);
  Mesh mesh = itemMesh(m, item.local, item.fillMethod, item.fill, item.fillOrigin);
  if (mesh.indices.empty()) return;
  const Texture* tex = nullptr;
  if (item.kind == DrawItem::Kind::Sprite) {
    tex = sprites_.get(item.sprite, mappedSize(m, item.local));
    if (!tex) return;
  }
  drawMesh(mesh, tex, item.color);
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

void SdlRenderer::drawText(const DrawItem& item, const Affine& m) {
  float sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
  if (sx <= 0 || sy <= 0) return;
  SDL_Color c = bytes(item.color);
  const Texture* tex = texts_.get(item.text, static_cast<int>(std::lround(item.fontSize * sy)), item.align,
                                  Uint32(c.r) << 16 | Uint32(c.g) << 8 | c.b);
  if (!tex) return;
  float w = tex->w / sx, h = tex->h / sy;
  const Rect& l = item.local;
  float x = item.align == 0 ? l.x : item.align == 2 ? l.x + l.w - w : l.x + (l.w - w) / 2;
  drawMesh(itemMesh(m, {x, l.y + (l.h - h) / 2, w, h}, FillMethod::None, 1, 0), tex, {1, 1, 1, item.color.a});
}

void SdlRenderer::drawMesh(const Mesh& mesh, const Texture* tex, Color color) {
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
  Turned turned;
  if (tex && turnedQuad(mesh, kMaxEdge, turned)) {
    SDL_SetTextureBlendMode(tex->texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(tex->texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(tex->texture, c.a);
    // Sampled nearest, as the triangles are: SDL's filtered rotation costs as much as they do.
    SDL_ScaleMode mode = SDL_ScaleModeLinear;
    SDL_GetTextureScaleMode(tex->texture, &mode);
    SDL_SetTextureScaleMode(tex->texture, SDL_ScaleModeNearest);
    SDL_RenderCopyExF(r, tex->texture, nullptr, &turned.dst, turned.degrees, nullptr,
                      turned.mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
    // A batching renderer reads the mode when it draws, so the copy is drawn before it goes back.
    SDL_RenderFlush(r);
    SDL_SetTextureScaleMode(tex->texture, mode);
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
    SDL_SetTextureBlendMode(tex.texture, SDL_BLENDMODE_BLEND);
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
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_.get(), &w, &h);
  // Drawn off screen, the picture is already in a surface of this format, and the next frame
  // clears it whole: it is read where it lies.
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
  bool saved = out && IMG_SavePNG_RW(pic, out, 0) == 0;
  if (out && SDL_RWclose(out) != 0) saved = false;
  if (!saved) {
    error = "cannot write " + file + " (" + IMG_GetError() + ")";
    return false;
  }
  return true;
}

}  // namespace dig::sdl
