#pragma once

#include <cstdint>

union SDL_Event;

namespace dig {
class Input;
}

namespace dig::sdl {

// Turns mouse and touch events into the game's one pointer, in renderer pixels. The first finger down
// owns the pointer until it lifts; the mouse events SDL makes up from touches are ignored, so a tap
// is not taken twice.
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
  bool fingerDown_ = false;
  std::int64_t finger_ = 0;
};

}  // namespace dig::sdl
