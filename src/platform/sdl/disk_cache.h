#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

struct SDL_Surface;

namespace dig::sdl {

// Rasterised sprites kept as PNG files between runs, so a start doesn't redraw every SVG. Any
// failure here only means the picture is rasterised again. Files are written on a thread of their
// own, as compressing a PNG takes longer than drawing a frame.
class DiskCache {
 public:
  // `dir` empty: no cache; none given: the folder under $XDG_CACHE_HOME, else ~/.cache.
  explicit DiskCache(std::optional<std::string> dir = std::nullopt);
  ~DiskCache();  // waits for the files still being written
  DiskCache(const DiskCache&) = delete;
  DiskCache& operator=(const DiskCache&) = delete;

  // An ARGB8888 surface of exactly w × h pixels, or null. Safe from any thread.
  SDL_Surface* load(std::uint64_t contentHash, int w, int h) const;
  // Takes the picture and writes it later.
  void store(std::uint64_t contentHash, SDL_Surface* picture);

 private:
  std::string file(std::uint64_t contentHash, int w, int h) const;
  void write();
  std::string dir_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::pair<std::string, SDL_Surface*>> queue_;
  bool done_ = false;
  bool broken_ = false;
  mutable std::atomic<bool> saidOdd_ = false;
  unsigned temps_ = 0;  // only the writer's thread counts them
  std::thread writer_;
};

std::uint64_t contentHash(const std::string& bytes);

}  // namespace dig::sdl
