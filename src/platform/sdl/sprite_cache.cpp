#include "platform/sdl/sprite_cache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <limits>
#include <tuple>
#include <utility>

#include "platform/assets.h"
#include "platform/loader.h"
#include "platform/sdl/pictures_ahead.h"
#include "platform/sdl/png_file.h"
#include "platform/sdl/sdl_libs.h"
#include "platform/sdl/sdl_memory.h"

namespace dig::sdl {

namespace {
constexpr int kMaxSide = 4096;
constexpr float kStep = 1.25f;
// A texture drawn enlarged by up to this much looks no different: a sprite that swells a little
// (a pulse of light rays) keeps the texture it was first drawn with, rather than taking another
// screenful for the few percent it grows.
constexpr float kEnlarged = 1.1f;
// A picture carried for a frame that no frame has asked for in this many is not made: the sprite
// has moved on to other sizes.
constexpr long kStaleFrames = 2;
// A carried sprite's first picture of more pixels than this is made at half its size each way, a
// quarter of the work, and drawn scaled until its own comes (a scene's backdrop, the advert's card).
constexpr long kQuickPixels = 384 * 384;
// Pictures made ahead wait in this many at a time, so that what a frame asks for goes first.
constexpr int kAheadCarried = 4;
// A frame takes in made pictures for this long at most: a screenful's texture takes a few
// milliseconds, and a window made full screen comes with a dozen.
constexpr double kTakingMs = 6;
#ifdef __EMSCRIPTEN__
// A browser has no thread to make pictures on: each frame gives them this long.
constexpr double kMakingMsAFrame = 8;
#endif

// What a picture or a texture of w × h holds, four bytes a pixel.
std::size_t bytesOf(int w, int h) { return std::size_t(w) * h * 4; }

SDL_Surface* toArgb(SDL_Surface* s) {
  if (!s || s->format->format == SDL_PIXELFORMAT_ARGB8888) return s;
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  return c;
}

// A wholly opaque picture in `format`, the window's own, so that copying it is a copy of memory;
// null when it has clear pixels or there is no such format.
SDL_Surface* inOpaqueFormat(SDL_Surface* pic, const Texture& rows, std::uint32_t format) {
  if (!pic || !format || rows.solidTop != 0 || rows.solidBottom != pic->h) return nullptr;
  return SDL_ConvertSurfaceFormat(pic, format, 0);
}

// A copy of `s` stretched to exactly w × h, or `s` itself when it already is.
SDL_Surface* stretched(SDL_Surface* s, int w, int h, bool keepSource) {
  if (!s) return nullptr;
  if (s->w == w && s->h == h && !keepSource) return s;
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (out) {
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
    if (SDL_SoftStretchLinear(s, nullptr, out, nullptr) != 0) SDL_BlitScaled(s, nullptr, out, nullptr);
  }
  if (!keepSource) SDL_FreeSurface(s);
  return out;
}

}  // namespace

void findSolidRows(SDL_Surface* s, Texture& tex) {
  int bestTop = 0, bestLen = 0, runTop = 0;
  SDL_LockSurface(s);
  for (int y = 0; y <= s->h; ++y) {
    bool solid = y < s->h;
    if (solid) {
      const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
      for (int x = 0; x < s->w && solid; ++x) solid = (row[x] >> 24) == 255;
    }
    if (!solid) {
      if (y - runTop > bestLen) bestTop = runTop, bestLen = y - runTop;
      runTop = y + 1;
    }
  }
  SDL_UnlockSurface(s);
  tex.solidTop = bestTop;
  tex.solidBottom = bestTop + bestLen;
}

SpriteCache::SpriteCache(SDL_Renderer* renderer, const Assets& assets,
                         std::optional<std::string> diskCacheDir)
    : renderer_(renderer), assets_(assets), disk_(std::move(diskCacheDir)) {}

SpriteCache::~SpriteCache() {
  {
    std::lock_guard lock(mutex_);
    done_ = true;
  }
  wake_.notify_all();
  if (maker_.joinable()) maker_.join();
  for (Job& j : waiting_) SDL_FreeSurface(j.picture);
  for (Job& j : made_) SDL_FreeSurface(j.picture), SDL_FreeSurface(j.opaque);
  for (auto& [name, s] : sprites_) {
    for (auto& e : s.entries) SDL_DestroyTexture(e.tex.texture);
    SDL_FreeSurface(s.pixels);
  }
}

SpriteCache::Sprite& SpriteCache::sprite(const std::string& name) {
  auto it = sprites_.find(name);
  if (it != sprites_.end()) return it->second;
  Sprite& s = sprites_[name];
  std::error_code ec;
  auto file = assets_.spriteFile(name);
  if (!file) {
    s.missing = true;
    warnOnce("dig-and-build: no sprite \"" + name + "\" under assets/sprites; it is not drawn");
    return s;
  }
  // An SVG too large, or a PNG of more pixels than a screen shows many times over, would hold the
  // game up for minutes.
  if (file->ends_with(".svg")) {
    auto text = readTextFile(*file, kMaxSvgBytes);
    if (!text && std::filesystem::file_size(*file, ec) > kMaxSvgBytes) return tooLarge(name, s);
    s.svg = text.value_or("");
    s.hash = contentHash(s.svg);
  } else {
    if (!pngWithinLimits(*file) && std::filesystem::is_regular_file(*file, ec)) return tooLarge(name, s);
    s.pixels = toArgb(readPng(*file));
  }
  if (s.svg.empty() && !s.pixels) {
    s.missing = true;
    warnOnce("dig-and-build: sprite \"" + name + "\" can't be read; it is not drawn");
  }
  return s;
}

// True once a size has been asked for in three frames running.
bool SpriteCache::steady(Sprite& s, int w, int h) {
  for (auto& wish : s.wishes)
    if (wish.w == w && wish.h == h) {
      if (wish.last == frame_ - 1) ++wish.frames, wish.last = frame_;
      return wish.frames >= 3;
    }
  s.wishes.push_back({w, h, 1, frame_});
  return false;
}

SpriteCache::Entry* SpriteCache::fitting(Sprite& s, int w, int h) {
  Entry* best = nullptr;
  Entry* smaller = nullptr;
  for (auto& e : s.entries) {
    if (e.ahead) continue;
    if (e.w == w && e.h == h) return &e;
    // A borrowed texture is at most one step larger, so it still looks sharp scaled down.
    if (e.w >= w && e.h >= h && e.w <= w * kStep * kStep) {
      if (!best || e.w < best->w) best = &e;
    } else if (e.w * kEnlarged >= w && e.h * kEnlarged >= h && e.w < w && (!smaller || e.w > smaller->w)) {
      smaller = &e;
    }
  }
  return best ? best : smaller;
}

bool SpriteCache::holds(const std::string& name, int w, int h) {
  auto it = sprites_.find(name);
  return it != sprites_.end() && exactly(it->second, w, h);
}

namespace {
// The size a sprite drawn at w × h gets a texture of when its size keeps changing: the next step up.
std::pair<int, int> stepUp(int w, int h) {
  float side = float(std::max(w, h));
  float k = std::pow(kStep, std::ceil(std::log(side) / std::log(kStep))) / side;
  return {std::min(kMaxSide, static_cast<int>(std::ceil(w * k))),
          std::min(kMaxSide, static_cast<int>(std::ceil(h * k)))};
}

}  // namespace

int pixelSide(float pixels) { return std::clamp(static_cast<int>(std::lround(pixels)), 1, kMaxSide); }

const Texture* SpriteCache::get(const std::string& name, Vec2 pixels) {
  Sprite& s = sprite(name);
  if (s.missing) return nullptr;
  int w = pixelSide(pixels.x), h = pixelSide(pixels.y);
  Entry* best = fitting(s, w, h);
  bool exact = best && best->w == w && best->h == h;
  bool drawnBefore = std::any_of(s.entries.begin(), s.entries.end(), [](const Entry& e) { return !e.ahead; });
  int mw = 0, mh = 0;
  if (!exact && (!drawnBefore || steady(s, w, h)))
    mw = w, mh = h;
  else if (!best)
    std::tie(mw, mh) = stepUp(w, h);
  if (mw > 0) {
    // Carried, it is drawn from the picture it borrows, or the nearest in size, until it is made.
    // A picture made ahead at the size is the frame's own at once, as when the frame makes it.
    bool carries = carrying_ && !s.svg.empty() && !exactly(s, mw, mh) &&
                   !(pictures_ && pictures_->holds(s.hash, mw, mh));
    Entry* standIn = !carries ? nullptr : best ? best : nearest(s, w, h);
    if (!standIn && carries && long(mw) * mh > kQuickPixels)
      standIn = make(name, s, std::max(1, mw / 2), std::max(1, mh / 2), false);
    if (standIn) {
      carry(name, s, mw, mh, false);
      best = standIn;
    } else {
      best = make(name, s, mw, mh, false);
    }
  }
  if (!best) return nullptr;
  best->lastUsed = frame_;
  best->ahead = false;
  return &best->tex;
}

SDL_Surface* svgPicture(const std::string& svg, std::uint64_t hash, int w, int h, const DiskCache& disk,
                        bool& fresh) {
  fresh = false;
  if (SDL_Surface* cached = toArgb(disk.load(hash, w, h))) return cached;
  fresh = true;
  SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
  // SDL_image keeps the SVG's proportions; a sprite drawn stretched is stretched after.
  SDL_Surface* out = stretched(toArgb(img().IMG_LoadSizedSVG_RW(rw, w, h)), w, h, false);
  SDL_RWclose(rw);
  return out;
}

SDL_Surface* SpriteCache::rasterise(const Sprite& s, int w, int h, bool& fresh) const {
  fresh = false;
  if (s.pixels) return stretched(s.pixels, w, h, true);
  return svgPicture(s.svg, s.hash, w, h, disk_, fresh);
}

void SpriteCache::takePicturesFrom(std::unique_ptr<PicturesAhead> pictures) {
  pictures_ = std::move(pictures);
}

void SpriteCache::prefetch(const std::vector<std::pair<const std::string*, Vec2>>& expected) {
  ahead_.clear();
  aheadSince_ = frame_;
  for (const auto& [name, pixels] : expected) {
    Sprite& s = sprite(*name);
    int w = pixelSide(pixels.x), h = pixelSide(pixels.y);
    if (s.missing || std::any_of(ahead_.begin(), ahead_.end(),
                                 [&](const Wanted& a) { return a.sprite == &s && a.w == w && a.h == h; }))
      continue;
    ahead_.push_back({*name, &s, w, h});
  }
}

void SpriteCache::drawAhead(double milliseconds) {
  if (freed_) giveBackFreedMemory();
  freed_ = false;
  using Clock = std::chrono::steady_clock;
  auto until = Clock::now() + std::chrono::duration<double, std::milli>(milliseconds);
  bool first = true;
  int queued = int(std::count_if(carried_.begin(), carried_.end(), [](const Carried& c) { return c.ahead; }));
  while (!ahead_.empty() && (first || Clock::now() < until)) {
    Wanted a = ahead_.front();
    if (carrying_ && !a.sprite->svg.empty() && queued >= kAheadCarried) return;
    ahead_.pop_front();
    if (a.sprite->missing || exactly(*a.sprite, a.w, a.h)) continue;
    // Carried, it is made between frames, and takes its room as it comes in.
    if (carrying_ && !a.sprite->svg.empty()) {
      carry(a.name, *a.sprite, a.w, a.h, true);
      ++queued;
      continue;
    }
    // What was listed before this texture keeps its room: the list is in the order it is wanted.
    if (!makeRoom(bytesOf(a.w, a.h), aheadSince_)) {
      ahead_.clear();
      return;
    }
    make(a.name, *a.sprite, a.w, a.h, true);
    first = false;
  }
}

SpriteCache::Sprite& SpriteCache::tooLarge(const std::string& name, Sprite& s) {
  s.missing = true;
  warnOnce("dig-and-build: sprite \"" + name +
           "\" is larger than a sprite may be (an SVG over 4 MB, a PNG over " +
           "64 MB or 4096 x 4096 pixels); it is not drawn");
  return s;
}

void SpriteCache::cantDraw(const std::string& name, Sprite& s) {
  warnOnce("dig-and-build: sprite \"" + name + "\" can't be drawn (" + SDL_GetError() + ")");
  s.missing = true;
}

SpriteCache::Entry* SpriteCache::exactly(Sprite& s, int w, int h) {
  for (auto& e : s.entries)
    if (e.w == w && e.h == h) return &e;
  return nullptr;
}

SpriteCache::Entry* SpriteCache::make(const std::string& name, Sprite& s, int w, int h, bool ahead) {
  // What a frame makes may have been made ahead: the very texture it would have made.
  if (Entry* e = exactly(s, w, h)) return e;
  // A frame's own textures make their room from what no frame has drawn since the one before.
  if (!ahead) makeRoom(bytesOf(w, h), frame_);
  bool fresh = false;
  // Drawn ahead of the first frame, the picture is taken here, on the frames' own thread.
  SDL_Surface* pic = pictures_ ? pictures_->take(s.hash, w, h, fresh) : nullptr;
  if (!pic) pic = rasterise(s, w, h, fresh);
  Texture rows;
  if (pic) findSolidRows(pic, rows);
  return add(name, s, pic, fresh, rows, ahead);
}

SpriteCache::Entry* SpriteCache::add(const std::string& name, Sprite& s, SDL_Surface* pic, bool fresh,
                                     const Texture& rows, bool ahead, SDL_Surface* opaque) {
  if (!opaque) opaque = inOpaqueFormat(pic, rows, opaqueFormat_);
  SDL_Texture* t = pic ? SDL_CreateTextureFromSurface(renderer_, opaque ? opaque : pic) : nullptr;
  SDL_FreeSurface(opaque);
  if (!t) {
    SDL_FreeSurface(pic);
    cantDraw(name, s);
    return nullptr;
  }
  Texture tex{t, pic->w, pic->h, rows.solidTop, rows.solidBottom};
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  s.entries.push_back({pic->w, pic->h, tex, frame_, ahead});
  bytes_ += bytesOf(pic->w, pic->h);
  if (fresh)
    disk_.store(s.hash, pic);
  else
    SDL_FreeSurface(pic);
  return &s.entries.back();
}

SpriteCache::Entry* SpriteCache::nearest(Sprite& s, int w, int h) {
  Entry* larger = nullptr;
  Entry* smaller = nullptr;
  for (auto& e : s.entries) {
    if (e.w >= w && e.h >= h) {
      if (!larger || e.w < larger->w) larger = &e;
    } else if (!smaller || e.w > smaller->w) {
      smaller = &e;
    }
  }
  // Scaled down, a picture stays sharp.
  return larger ? larger : smaller;
}

void SpriteCache::carry(const std::string& name, Sprite& s, int w, int h, bool ahead) {
  std::lock_guard lock(mutex_);
  auto same = [&](const auto& c) { return c.sprite == &s && c.w == w && c.h == h; };
  auto known = std::find_if(carried_.begin(), carried_.end(), same);
  Job job{name, &s, w, h, ahead, aheadSince_, frame_, opaqueFormat_, nullptr, nullptr, false, {}};
  if (known != carried_.end()) {
    auto queued = std::find_if(waiting_.begin(), waiting_.end(), same);
    // Being made, or a frame's already: it only needs to be still wanted.
    if (queued == waiting_.end() || !queued->ahead || ahead) {
      if (queued != waiting_.end()) queued->asked = frame_;
      return;
    }
    // Made ahead no longer: a frame draws it now.
    waiting_.erase(queued);
    known->ahead = false;
    job.ahead = false;
  } else {
    carried_.push_back({&s, w, h, ahead});
  }
  auto area = [](const Job& j) { return long(j.w) * j.h; };
  auto at = ahead ? waiting_.end() : std::find_if(waiting_.begin(), waiting_.end(), [&](const Job& o) {
    return o.ahead || area(o) < area(job);
  });
  waiting_.insert(at, std::move(job));
#ifndef __EMSCRIPTEN__
  if (!maker_.joinable())
    maker_ = std::thread([this] { makeWaiting(std::numeric_limits<double>::infinity()); });
  wake_.notify_one();
#endif
}

void SpriteCache::makeWaiting(double milliseconds) {
  using Clock = std::chrono::steady_clock;
  bool onThread = std::isinf(milliseconds);
  auto until = onThread ? Clock::time_point::max()
                        : Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double, std::milli>(milliseconds));
  for (bool first = true;; first = false) {
    std::unique_lock lock(mutex_);
    if (onThread) wake_.wait(lock, [&] { return done_ || !waiting_.empty(); });
    if (done_ || waiting_.empty() || (!first && Clock::now() >= until)) return;
    Job job = std::move(waiting_.front());
    waiting_.pop_front();
    bool stale = !job.ahead && job.asked < frameNow_ - kStaleFrames;
    lock.unlock();
    // Only this thread reads the sprite's picture or SVG, which stay as they are once read.
    if (!stale) job.picture = rasterise(*job.sprite, job.w, job.h, job.fresh);
    if (job.picture) findSolidRows(job.picture, job.rows);
    // Converting a screenful's pixels takes longer than making its texture: it is done here.
    job.opaque = inOpaqueFormat(job.picture, job.rows, job.opaqueFormat);
    lock.lock();
    made_.push_back(std::move(job));
  }
}

bool SpriteCache::takeReady() {
#ifdef __EMSCRIPTEN__
  makeWaiting(kMakingMsAFrame);
#endif
  using Clock = std::chrono::steady_clock;
  auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                  std::chrono::duration<double, std::milli>(kTakingMs));
  std::vector<Job> made;
  {
    std::lock_guard lock(mutex_);
    made.swap(made_);
  }
  std::size_t taken = 0;
  for (; taken < made.size() && (taken == 0 || Clock::now() < until); ++taken) takeIn(made[taken]);
  std::lock_guard lock(mutex_);
  // What there was no time for goes first in the next frame.
  made_.insert(made_.begin(), std::make_move_iterator(made.begin() + long(taken)),
               std::make_move_iterator(made.end()));
  return std::any_of(carried_.begin(), carried_.end(), [](const Carried& c) { return !c.ahead; });
}

void SpriteCache::takeIn(Job& j) {
  {
    std::lock_guard lock(mutex_);
    std::erase_if(carried_,
                  [&](const Carried& c) { return c.sprite == j.sprite && c.w == j.w && c.h == j.h; });
  }
  Sprite& s = *j.sprite;
  if (!j.picture) return;
  auto drop = [&] {
    SDL_FreeSurface(j.picture);
    SDL_FreeSurface(j.opaque);
  };
  if (s.missing || exactly(s, j.w, j.h)) return drop();
  // Made ahead, it takes the room only of what was drawn before its list came, as drawn ahead.
  if (!makeRoom(bytesOf(j.w, j.h), j.ahead ? j.since : frame_) && j.ahead) {
    ahead_.clear();
    return drop();
  }
  add(j.name, s, j.picture, j.fresh, j.rows, j.ahead, j.opaque);
}

void SpriteCache::endFrame() {
  if (pictures_ && pictures_->stop()) pictures_.reset();
  for (auto& [name, s] : sprites_) std::erase_if(s.wishes, [&](const Wish& w) { return w.last < frame_; });
  ++frame_;
  frameNow_ = frame_;
}

bool SpriteCache::makeRoom(std::size_t incoming, long keepFrom) {
  if (bytes_ + incoming <= budget_) return true;
  struct Victim {
    long lastUsed;
    Sprite* sprite;
    int w, h;
  };
  std::vector<Victim> victims;
  for (auto& [name, s] : sprites_)
    for (auto& e : s.entries)
      if (e.lastUsed < keepFrom) victims.push_back({e.lastUsed, &s, e.w, e.h});
  std::sort(victims.begin(), victims.end(),
            [](const Victim& a, const Victim& b) { return a.lastUsed < b.lastUsed; });
  // Room for a few more besides: the allocator's pages go back to the system once per batch.
  std::size_t target = budget_ * 3 / 4 > incoming ? budget_ * 3 / 4 - incoming : 0;
  std::size_t gone = 0;
  for (auto& v : victims) {
    if (bytes_ <= target) break;
    auto& es = v.sprite->entries;
    auto it = std::find_if(es.begin(), es.end(), [&](const Entry& e) { return e.w == v.w && e.h == v.h; });
    SDL_DestroyTexture(it->tex.texture);
    bytes_ -= bytesOf(it->w, it->h);
    gone += bytesOf(it->w, it->h);
    es.erase(it);
  }
  if (gone > 0) freed_ = true;
  return bytes_ + incoming <= budget_;
}

}  // namespace dig::sdl
