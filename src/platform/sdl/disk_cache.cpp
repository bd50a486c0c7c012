#include "platform/sdl/disk_cache.h"

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <vector>

#include "platform/regular_file.h"
#include "platform/sdl/png_file.h"
#include "platform/value_reader.h"

namespace dig::sdl {

namespace fs = std::filesystem;

std::uint64_t contentHash(const std::string& bytes) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
  return h;
}

DiskCache::DiskCache(std::optional<std::string> dir, std::uintmax_t keptBytes) : keptBytes_(keptBytes) {
  if (dir) {
    dir_ = *dir;
    return;
  }
#ifndef __EMSCRIPTEN__  // a browser has no disk to keep, and no thread to write one
  const char* xdg = absolutePathFromEnv("XDG_CACHE_HOME");
  const char* home = absolutePathFromEnv("HOME");
  if (xdg)
    dir_ = std::string(xdg) + "/dig-and-build/sprites";
  else if (home)
    dir_ = std::string(home) + "/.cache/dig-and-build/sprites";
#endif
}

DiskCache::~DiskCache() {
  {
    std::lock_guard lock(mutex_);
    done_ = true;
  }
  wake_.notify_all();
  if (writer_.joinable()) writer_.join();
  for (auto& [f, pic] : queue_) SDL_FreeSurface(pic);
}

std::string DiskCache::file(std::uint64_t hash, int w, int h) const {
  char name[64];
  // The rasteriser's version is in the name: a newer SDL_image may draw the same SVG differently.
  std::snprintf(name, sizeof name, "/%016llx-%dx%d-i%d%d.png", static_cast<unsigned long long>(hash), w, h,
                SDL_IMAGE_MAJOR_VERSION, SDL_IMAGE_MINOR_VERSION);
  return dir_ + name;
}

SDL_Surface* DiskCache::load(std::uint64_t hash, int w, int h) const {
  if (dir_.empty()) return nullptr;
  std::string f = file(hash, w, h);
  std::error_code ec;
  fs::file_type type = fs::symlink_status(f, ec).type();
  if (type == fs::file_type::not_found) return nullptr;
  if (type != fs::file_type::regular) {
    // Only ever a picture of the game's own: anything else there is left alone, and said once.
    if (!saidOdd_.exchange(true))
      std::cerr << "dig-and-build: sprite cache " << printable(f, 400)
                << ": not a regular file; left it alone, and the sprite is drawn afresh\n";
    return nullptr;
  }
  SDL_Surface* s = readPng(f);
  if (s && (s->w != w || s->h != h)) {
    SDL_FreeSurface(s);
    return nullptr;
  }
  // Used now: the last to go when the folder is tidied.
  if (s) fs::last_write_time(f, fs::file_time_type::clock::now(), ec);
  return s;
}

namespace {
// Only the cache's own files are ever removed: its pictures, and the copies written aside.
bool ownPicture(const std::string& name) {
  return name.size() > 17 && name[16] == '-' && name.find('/') == std::string::npos &&
         name.find_first_not_of("0123456789abcdef") == 16 && name.ends_with(".png");
}
bool leftAside(const std::string& name) {
  auto at = name.find(".png.tmp");
  return at != std::string::npos && ownPicture(name.substr(0, at + 4));
}
}  // namespace

void DiskCache::tidy() const {
  struct Kept {
    fs::file_time_type used;
    std::uintmax_t bytes;
    fs::path path;
  };
  std::vector<Kept> pictures;
  std::uintmax_t total = 0;
  std::error_code ec;
  // Another run may be writing aside right now; one left for an hour is no run's.
  auto stale = fs::file_time_type::clock::now() - std::chrono::hours(1);
  for (fs::directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code fileEc;
    if (!it->is_regular_file(fileEc) || it->is_symlink(fileEc)) continue;
    std::string name = it->path().filename().string();
    auto used = it->last_write_time(fileEc);
    if (fileEc) continue;
    if (leftAside(name) && used < stale) {
      fs::remove(it->path(), fileEc);
    } else if (ownPicture(name)) {
      std::uintmax_t bytes = it->file_size(fileEc);
      if (fileEc) continue;
      pictures.push_back({used, bytes, it->path()});
      total += bytes;
    }
  }
  if (total <= keptBytes_) return;
  std::sort(pictures.begin(), pictures.end(), [](const Kept& a, const Kept& b) { return a.used < b.used; });
  // Down to three quarters, so that the next runs write for a while before tidying again.
  for (const Kept& k : pictures) {
    if (total <= keptBytes_ / 4 * 3) break;
    std::error_code fileEc;
    if (fs::remove(k.path, fileEc)) total -= k.bytes;
  }
}

void DiskCache::store(std::uint64_t hash, SDL_Surface* picture) {
  std::lock_guard lock(mutex_);
  if (dir_.empty() || broken_) {
    SDL_FreeSurface(picture);
    return;
  }
  queue_.emplace_back(file(hash, picture->w, picture->h), picture);
  if (!writer_.joinable()) writer_ = std::thread([this] { write(); });
  wake_.notify_one();
}

void DiskCache::write() {
  std::error_code ec;
  fs::create_directories(dir_, ec);
  if (!ec) tidy();
  for (;;) {
    std::unique_lock lock(mutex_);
    broken_ = broken_ || ec;
    wake_.wait(lock, [&] { return done_ || !queue_.empty(); });
    if (queue_.empty() || broken_) return;
    auto [f, pic] = queue_.front();
    queue_.pop_front();
    lock.unlock();
    // Written aside and renamed, so another run never reads half a file.
    std::string tmp = f + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(++temps_);
    // Whatever odd thing sits at the name stays there: only a picture of the game's own is replaced.
    fs::file_type there = fs::symlink_status(f, ec).type();
    ec.clear();
    bool free = there == fs::file_type::not_found || there == fs::file_type::regular;
    if (free && writeFastPng(pic, tmp)) fs::rename(tmp, f, ec);
    if (ec || fs::exists(tmp, ec)) fs::remove(tmp, ec);
    ec.clear();
    SDL_FreeSurface(pic);
  }
}

}  // namespace dig::sdl
