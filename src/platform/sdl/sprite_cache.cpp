#include "platform/sdl/sprite_cache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>
#include <tuple>
#include <utility>

#include "platform/assets.h"
#include "platform/loader.h"
#include "platform/sdl/png_file.h"
#include "platform/sdl/sdl_libs.h"
#include "platform/sdl/sdl_memory.h"

namespace dig::sdl {

namespace {
constexpr int kMaxSide = 4096;
constexpr size_t kMaxSvgBytes = 4u << 20;
constexpr float kStep = 1.25f;
// A texture drawn enlarged by up to this much looks no different: a sprite that swells a little
// (a pulse of light rays) keeps the texture it was first drawn with, rather than taking another
// screenful for the few percent it grows.
constexpr float kEnlarged = 1.1f;
// Pictures drawn ahead and not yet taken hold at most this much: a few screens' worth.
constexpr std::size_t kAheadBudget = 32u << 20;
constexpr unsigned kAheadThreads = 3;
// Two seconds of frames.
constexpr long kIdleFrames = 120;

// What a picture or a texture of w × h holds, four bytes a pixel.
std::size_t bytesOf(int w, int h) { return std::size_t(w) * h * 4; }

SDL_Surface* toArgb(SDL_Surface* s) {
  if (!s || s->format->format == SDL_PIXELFORMAT_ARGB8888) return s;
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  return c;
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
  stopAhead();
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
  // The largest sprite of the game is 25 KB of SVG; one of megabytes, or a PNG of more pixels than
  // a screen shows many times over, would hold the game up for minutes.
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

namespace {
// The size a sprite drawn at w × h gets a texture of when its size keeps changing: the next step up.
std::pair<int, int> stepUp(int w, int h) {
  float side = float(std::max(w, h));
  float k = std::pow(kStep, std::ceil(std::log(side) / std::log(kStep))) / side;
  return {std::min(kMaxSide, static_cast<int>(std::ceil(w * k))),
          std::min(kMaxSide, static_cast<int>(std::ceil(h * k)))};
}
}  // namespace

const Texture* SpriteCache::get(const std::string& name, Vec2 pixels) {
  Sprite& s = sprite(name);
  if (s.missing) return nullptr;
  int w = std::clamp(static_cast<int>(std::lround(pixels.x)), 1, kMaxSide);
  int h = std::clamp(static_cast<int>(std::lround(pixels.y)), 1, kMaxSide);
  Entry* best = fitting(s, w, h);
  bool exact = best && best->w == w && best->h == h;
  if (!exact && (s.entries.empty() || steady(s, w, h))) {
    best = make(name, s, w, h);
  } else if (!best) {
    auto [sw, sh] = stepUp(w, h);
    best = make(name, s, sw, sh);
  }
  if (!best) return nullptr;
  best->lastUsed = frame_;
  return &best->tex;
}

SDL_Surface* SpriteCache::rasterise(const Sprite& s, int w, int h, bool& fresh) const {
  fresh = false;
  if (s.pixels) return stretched(s.pixels, w, h, true);
  if (SDL_Surface* cached = toArgb(disk_.load(s.hash, w, h))) return cached;
  fresh = true;
  SDL_RWops* rw = SDL_RWFromConstMem(s.svg.data(), static_cast<int>(s.svg.size()));
  // SDL_image keeps the SVG's proportions; a sprite drawn stretched is stretched after.
  SDL_Surface* out = stretched(toArgb(IMG_LoadSizedSVG_RW(rw, w, h)), w, h, false);
  SDL_RWclose(rw);
  return out;
}

namespace {
int side(float pixels) { return std::clamp(static_cast<int>(std::lround(pixels)), 1, kMaxSide); }
}  // namespace

void SpriteCache::drawPicture(Picture& p) const {
  p.picture = rasterise(*p.sprite, p.w, p.h, p.fresh);
  if (p.picture) findSolidRows(p.picture, p.rows);
}

void SpriteCache::prefetch(const std::vector<std::pair<const std::string*, Vec2>>& expected) {
  unsigned cores = std::thread::hardware_concurrency();
  if (cores < 2) return;  // with no second core, nothing is drawn ahead
  std::vector<Picture> wanted;
  for (const auto& e : expected) {
    // Named, not bound: clang 14 (the fuzzers' compiler) lets no lambda capture a structured binding.
    const std::string* name = e.first;
    Vec2 pixels = e.second;
    Sprite& s = sprite(*name);
    s.expectedIn = expectations_ + 1;
    int w = side(pixels.x), h = side(pixels.y);
    Entry* fits = fitting(s, w, h);
    if (s.missing || (fits && fits->w == w && fits->h == h)) continue;
    auto want = [&](int pw, int ph) {
      if (std::none_of(wanted.begin(), wanted.end(),
                       [&](const Picture& p) { return p.sprite == &s && p.w == pw && p.h == ph; }))
        wanted.push_back({*name, &s, pw, ph});
    };
    // Drawn before at other sizes, a sprite borrows a texture or gets one a step up, and one of its
    // own size once that size has lasted a few frames.
    if (!s.entries.empty() && !fits) std::apply(want, stepUp(w, h));
    want(w, h);
  }
  std::lock_guard lock(aheadMutex_);
  auto bytes = [](const Picture& p) { return bytesOf(p.w, p.h); };
  for (auto it = ahead_.begin(); it != ahead_.end();) {
    auto same = [&](const Picture& p) {
      return p.sprite == it->p.sprite && p.w == it->p.w && p.h == it->p.h;
    };
    auto kept = std::find_if(wanted.begin(), wanted.end(), same);
    if (it->dropped || kept != wanted.end()) {
      if (kept != wanted.end()) wanted.erase(kept);
      ++it;
      continue;
    }
    aheadBytes_ -= bytes(it->p);
    if (it->state == Ahead::State::Drawing) {
      it->dropped = true;
      ++it;
      continue;
    }
    SDL_FreeSurface(it->p.picture);
    it = ahead_.erase(it);
  }
  for (Picture& p : wanted) {
    if (aheadBytes_ + bytes(p) > kAheadBudget) continue;
    aheadBytes_ += bytes(p);
    ahead_.push_back({std::move(p)});
  }
  ++expectations_;
  // A core is left to the frames.
  while (aheadThreads_.size() + 1 < std::min(cores, kAheadThreads + 1))
    aheadThreads_.emplace_back([this] { drawAhead(); });
  aheadChanged_.notify_all();
}

void SpriteCache::drawAhead() {
  std::unique_lock lock(aheadMutex_);
  for (;;) {
    auto next = ahead_.end();
    aheadChanged_.wait(lock, [&] {
      next = std::find_if(ahead_.begin(), ahead_.end(),
                          [](const Ahead& a) { return a.state == Ahead::State::Queued; });
      return stopping_ || next != ahead_.end();
    });
    if (stopping_) return;
    next->state = Ahead::State::Drawing;
    lock.unlock();
    drawPicture(next->p);
    lock.lock();
    if (next->dropped) {
      SDL_FreeSurface(next->p.picture);
      ahead_.erase(next);
    } else {
      next->state = Ahead::State::Drawn;
    }
    aheadChanged_.notify_all();
  }
}

SDL_Surface* SpriteCache::takeAhead(const Sprite& s, int w, int h, bool& fresh, Texture& rows) {
  std::unique_lock lock(aheadMutex_);
  auto it = std::find_if(ahead_.begin(), ahead_.end(), [&](const Ahead& a) {
    return !a.dropped && a.p.sprite == &s && a.p.w == w && a.p.h == h;
  });
  if (it == ahead_.end()) return nullptr;
  aheadChanged_.wait(lock, [&] { return it->state != Ahead::State::Drawing; });
  SDL_Surface* pic = std::exchange(it->p.picture, nullptr);
  fresh = it->p.fresh;
  rows = it->p.rows;
  aheadBytes_ -= bytesOf(w, h);
  ahead_.erase(it);
  return pic;
}

void SpriteCache::stopAhead() {
  {
    std::lock_guard lock(aheadMutex_);
    stopping_ = true;
  }
  aheadChanged_.notify_all();
  for (auto& t : aheadThreads_) t.join();
  for (Ahead& a : ahead_) SDL_FreeSurface(a.p.picture);
  ahead_.clear();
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

void SpriteCache::prepare(const std::vector<std::pair<const std::string*, Vec2>>& wanted) {
  std::vector<Picture> jobs;
  for (auto& [name, pixels] : wanted) {
    Sprite& s = sprite(*name);
    s.wantedIn = frame_;
    if (s.missing || !s.entries.empty()) continue;
    if (std::any_of(jobs.begin(), jobs.end(), [&](const Picture& j) { return j.sprite == &s; })) continue;
    jobs.push_back({*name, &s, side(pixels.x), side(pixels.y)});
  }
  // A new screen's textures take the place of the last one's, rather than adding to them.
  std::size_t incoming = 0;
  for (const Picture& j : jobs) incoming += bytesOf(j.w, j.h);
  makeRoom(incoming);
  std::erase_if(jobs, [&](Picture& j) {
    j.picture = takeAhead(*j.sprite, j.w, j.h, j.fresh, j.rows);
    if (j.picture && !adopt(j.name, *j.sprite, j.picture, j.fresh, &j.rows)) cantDraw(j.name, *j.sprite);
    return j.picture != nullptr;
  });
  if (jobs.size() < 2) return;
  // Textures belong to the renderer's thread, which makes each one as soon as its picture is ready,
  // while the others are still being drawn; with a single core, it draws them itself in turn.
  std::atomic<size_t> next{0};
  std::mutex mutex;
  std::condition_variable ready;
  std::vector<size_t> done;
  auto drawNext = [&] {
    size_t i = next++;
    if (i >= jobs.size()) return false;
    drawPicture(jobs[i]);
    std::lock_guard lock(mutex);
    done.push_back(i);
    ready.notify_one();
    return true;
  };
  unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::thread> threads;
  for (size_t i = 0; cores > 1 && i < std::min<size_t>(jobs.size(), cores); ++i)
    threads.emplace_back([&] {
      while (drawNext()) {
      }
    });
  std::vector<bool> failed(jobs.size());
  for (size_t adopted = 0; adopted < jobs.size(); ++adopted) {
    if (threads.empty()) drawNext();
    std::unique_lock lock(mutex);
    ready.wait(lock, [&] { return done.size() > adopted; });
    size_t i = done[adopted];
    lock.unlock();
    Picture& j = jobs[i];
    failed[i] = !j.picture || !adopt(j.name, *j.sprite, j.picture, j.fresh, &j.rows);
  }
  for (auto& t : threads) t.join();
  for (size_t i = 0; i < jobs.size(); ++i)
    if (failed[i]) cantDraw(jobs[i].name, *jobs[i].sprite);
}

SpriteCache::Entry* SpriteCache::make(const std::string& name, Sprite& s, int w, int h) {
  for (auto& e : s.entries)
    if (e.w == w && e.h == h) return &e;
  // A sprite that grows (a tween) or a new particle size makes its room before its texture is made:
  // let go of only at the frame's end, what the frame made on top of a full cache was all held at
  // once.
  makeRoom(bytesOf(w, h));
  bool fresh = false;
  Texture rows;
  SDL_Surface* pic = takeAhead(s, w, h, fresh, rows);
  const Texture* found = pic ? &rows : nullptr;
  if (!pic) pic = rasterise(s, w, h, fresh);
  Entry* e = pic ? adopt(name, s, pic, fresh, found) : nullptr;
  if (!e) cantDraw(name, s);
  return e;
}

SpriteCache::Entry* SpriteCache::adopt(const std::string&, Sprite& s, SDL_Surface* pic, bool fresh,
                                       const Texture* rows) {
  SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, pic);
  if (!t) {
    SDL_FreeSurface(pic);
    return nullptr;
  }
  Texture tex{t, pic->w, pic->h};
  if (rows) {
    tex.solidTop = rows->solidTop;
    tex.solidBottom = rows->solidBottom;
  } else {
    findSolidRows(pic, tex);
  }
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  s.entries.push_back({pic->w, pic->h, tex, frame_});
  bytes_ += bytesOf(pic->w, pic->h);
  if (fresh)
    disk_.store(s.hash, pic);
  else
    SDL_FreeSurface(pic);
  return &s.entries.back();
}

void SpriteCache::endFrame() {
  for (auto& [name, s] : sprites_) std::erase_if(s.wishes, [&](const Wish& w) { return w.last < frame_; });
  if (bytes_ > budget_) {
    evict(budget_ * 3 / 4, false);
  } else {
    std::size_t ahead = 0;
    {
      std::lock_guard lock(aheadMutex_);
      ahead = aheadBytes_;
    }
    // Pictures drawn ahead are soon textures: while the two together hold over three quarters of
    // the budget, the screens before make room, a texture a frame, so that letting go costs a frame
    // little. Two seconds keep a new screen's first frames, which have the least time to spare, from
    // it.
    if (bytes_ + ahead > budget_ * 3 / 4) letGoOneIdle(kIdleFrames);
  }
  ++frame_;
}

void SpriteCache::letGoOneIdle(long idleFrames) {
  Sprite* owner = nullptr;
  std::size_t at = 0;
  long oldest = frame_ - idleFrames;
  for (auto& [name, s] : sprites_) {
    if (s.expectedIn == expectations_) continue;
    for (std::size_t i = 0; i < s.entries.size(); ++i)
      if (long used = std::max(s.entries[i].lastUsed, s.wantedIn); used < oldest)
        owner = &s, at = i, oldest = used;
  }
  if (owner) letGo(*owner, at);
}

std::size_t SpriteCache::letGo(Sprite& s, std::size_t at) {
  Entry& e = s.entries[at];
  std::size_t bytes = bytesOf(e.w, e.h);
  SDL_DestroyTexture(e.tex.texture);
  bytes_ -= bytes;
  s.entries.erase(s.entries.begin() + static_cast<std::ptrdiff_t>(at));
  return bytes;
}

void SpriteCache::makeRoom(std::size_t incoming) {
  if (bytes_ + incoming <= budget_) return;
  evict(budget_ * 3 / 4 > incoming ? budget_ * 3 / 4 - incoming : 0, true);
}

void SpriteCache::evict(std::size_t target, bool keepWanted) {
  struct Victim {
    long lastUsed;
    Sprite* sprite;
    int w, h;
  };
  std::vector<Victim> victims;
  for (auto& [name, s] : sprites_)
    for (auto& e : s.entries)
      if (e.lastUsed < frame_ && !(keepWanted && s.wantedIn == frame_))
        victims.push_back({e.lastUsed, &s, e.w, e.h});
  std::sort(victims.begin(), victims.end(),
            [](const Victim& a, const Victim& b) { return a.lastUsed < b.lastUsed; });
  std::size_t gone = 0;
  for (auto& v : victims) {
    if (bytes_ <= target) break;
    auto& es = v.sprite->entries;
    auto it = std::find_if(es.begin(), es.end(), [&](const Entry& e) { return e.w == v.w && e.h == v.h; });
    gone += letGo(*v.sprite, static_cast<std::size_t>(it - es.begin()));
  }
  if (gone > 0) giveBackFreedMemory();
}

}  // namespace dig::sdl
