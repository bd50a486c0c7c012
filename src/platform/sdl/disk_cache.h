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
// own, as compressing a PNG takes longer than drawing a frame. Every screen size and window size
// has pictures of its own, so the folder is kept within a byte budget: before its first write a
// run lets go of the pictures used longest ago, and of what runs killed mid-write left behind.
class DiskCache {
 public:
  // The bytes of pictures kept: a game played at a dozen screen sizes takes less.
  static constexpr std::uintmax_t kKeptBytes = 128u << 20;
  // `dir` empty: no cache; none given: the folder under $XDG_CACHE_HOME, else ~/.cache.
  explicit DiskCache(std::optional<std::string> dir = std::nullopt, std::uintmax_t keptBytes = kKeptBytes);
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
  // Lets go of the pictures used longest ago while the folder holds more than its budget, and of
  // files written aside by runs that ended before renaming them.
  void tidy() const;
  std::string dir_;
  std::uintmax_t keptBytes_;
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
