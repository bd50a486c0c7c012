#pragma once

#include <cstdint>
#include <map>

union SDL_Event;

namespace dig {
class Input;
}

namespace dig::sdl {

// Turns mouse and touch events into the game's fingers, in renderer pixels: the mouse is finger 0
// and every finger on the screen has a number of its own from 1 on while it stays down. The mouse
// events SDL makes up from touches are ignored, so a tap is not taken twice.
class PointerRouter {
 public:
  // Window coordinates are multiplied by these to get pixels (they differ on high-DPI screens).
  void setPixelScale(float x, float y) { sx_ = x, sy_ = y; }
  void setOutputSize(int w, int h) { w_ = w, h_ = h; }
  // True when the event was a pointer event.
  bool handle(const SDL_Event& e, Input& input);

 private:
  float sx_ = 1, sy_ = 1;
  int w_ = 1, h_ = 1;
  // The finger's number in the game, kept while the finger is down.
  long numberOf(std::int64_t sdlFinger, bool add);
  std::map<std::int64_t, long> fingers_;
};

}  // namespace dig::sdl
