#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/math.h"
#include "platform/sdl/disk_cache.h"

struct SDL_Surface;

namespace dig {
class Assets;
}

namespace dig::sdl {

// The pictures of a window's first frame, rasterised side by side on threads of their own while
// the window opens, before there is a renderer to make textures with: the frame then only makes
// their textures. Pictures are found by the sprite's content and size, so one listed wrongly is
// only work done for nothing.
class PicturesAhead {
 public:
  // Starts drawing each SVG sprite listed at its pixel size, the largest first.
  PicturesAhead(const Assets& assets, const std::vector<std::pair<const std::string*, Vec2>>& wanted);
  ~PicturesAhead();  // waits for the pictures being drawn; what was not taken is freed
  PicturesAhead(const PicturesAhead&) = delete;
  PicturesAhead& operator=(const PicturesAhead&) = delete;

  // The picture of the SVG of content `hash` at w × h, the caller's from now on: waited for while
  // a thread draws it, drawn by the caller when no thread has started it; null when it was not
  // listed or could not be drawn. `fresh`: drawn from its SVG, not read from the disk cache.
  SDL_Surface* take(std::uint64_t hash, int w, int h, bool& fresh);
  // True when take() would give a picture of that SVG at w × h: the frame waits for it rather than
  // drawing a stand-in.
  bool holds(std::uint64_t hash, int w, int h);
  // Starts no more pictures; true once none is being drawn.
  bool stop();

 private:
  enum class State { Waiting, Drawing, Done, Taken };
  struct Job {
    std::string svg;
    std::uint64_t hash = 0;
    int w = 0, h = 0;
    State state = State::Waiting;
    SDL_Surface* picture = nullptr;
    bool fresh = false;
  };
  void work();
  // Draws the job, the lock let go meanwhile.
  void draw(Job& job, std::unique_lock<std::mutex>& lock);

  DiskCache disk_;
  std::vector<Job> jobs_;
  std::mutex mutex_;
  std::condition_variable done_;
  std::vector<std::thread> threads_;
};

}  // namespace dig::sdl
