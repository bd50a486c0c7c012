#pragma once

#include <map>

#include "platform/keys.h"

union SDL_Event;
typedef struct _SDL_GameController SDL_GameController;

namespace dig::sdl {

// Turns keys and gamepad buttons into what they ask of the game. Every gamepad plugged in plays;
// one that is pulled out is closed.
class KeyRouter {
 public:
  ~KeyRouter();
  // True when the event was a key or a gamepad's.
  bool handle(const SDL_Event& e, Keys& keys);

 private:
  std::map<int, SDL_GameController*> pads_;
};

}  // namespace dig::sdl
