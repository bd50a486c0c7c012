/*
 * Translates SDL's pointer events into down, move and up calls on the game's input. Mouse
 * positions are scaled from window units to pixels; touch positions arrive as fractions of the
 * window and are multiplied by the output size. A finger gets its number when it goes down and
 * loses it when it lifts.
 */
#include "platform/sdl/pointer.h"

#include <SDL.h>

#include <algorithm>

#include "platform/input.h"

namespace dig::sdl {

long PointerRouter::numberOf(std::int64_t sdlFinger, bool add) {
  if (auto it = fingers_.find(sdlFinger); it != fingers_.end()) return it->second;
  if (!add) return 0;
  // The smallest number no finger down has: numbers stay small however long the game is played.
  auto taken = [this](long k) {
    return std::any_of(fingers_.begin(), fingers_.end(), [k](const auto& f) { return f.second == k; });
  };
  // With 1 and 3 held, a new finger gets 2.
  long n = 1;
  while (taken(n)) ++n;
  return fingers_[sdlFinger] = n;
}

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
      if (e.motion.which != SDL_TOUCH_MOUSEID) input.move({e.motion.x * sx_, e.motion.y * sy_});
      return true;
    case SDL_FINGERDOWN:
      input.down(numberOf(e.tfinger.fingerId, true), {e.tfinger.x * w_, e.tfinger.y * h_});
      return true;
    case SDL_FINGERMOTION:
      // Zero means a finger not known to be down: its event is swallowed without reaching the
      // input.
      if (long n = numberOf(e.tfinger.fingerId, false)) input.move(n, {e.tfinger.x * w_, e.tfinger.y * h_});
      return true;
    case SDL_FINGERUP:
      if (long n = numberOf(e.tfinger.fingerId, false)) {
        fingers_.erase(e.tfinger.fingerId);
        input.up(n, {e.tfinger.x * w_, e.tfinger.y * h_});
      }
      return true;
    default:
      return false;
  }
}

}  // namespace dig::sdl
