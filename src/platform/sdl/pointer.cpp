#include "platform/sdl/pointer.h"

#include <SDL.h>

#include "platform/input.h"

namespace dig::sdl {

bool PointerRouter::handle(const SDL_Event& e, Input& input) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return true;
      if (e.type == SDL_MOUSEBUTTONDOWN)
        input.down({e.button.x * sx_, e.button.y * sy_});
      else
        input.up({e.button.x * sx_, e.button.y * sy_});
      return true;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID && !fingerDown_)
        input.move({e.motion.x * sx_, e.motion.y * sy_});
      return true;
    case SDL_FINGERDOWN:
      if (fingerDown_) return true;
      fingerDown_ = true;
      finger_ = e.tfinger.fingerId;
      input.down({e.tfinger.x * w_, e.tfinger.y * h_});
      return true;
    case SDL_FINGERMOTION:
      if (fingerDown_ && e.tfinger.fingerId == finger_) input.move({e.tfinger.x * w_, e.tfinger.y * h_});
      return true;
    case SDL_FINGERUP:
      if (!fingerDown_ || e.tfinger.fingerId != finger_) return true;
      fingerDown_ = false;
      input.up({e.tfinger.x * w_, e.tfinger.y * h_});
      return true;
    default:
      return false;
  }
}

}  // namespace dig::sdl
