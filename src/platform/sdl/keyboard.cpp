/*
 * Translates SDL's key and gamepad events into presses and releases on Keys, each carrying what is
 * asked and a number for the key behind it. Gamepads are opened as they are plugged in and kept by
 * instance id until they are pulled out or the router goes. The lookups by name use the same
 * tables, so a named key gives the same ask and number as a real one.
 */
#include "platform/sdl/keyboard.h"

#include <SDL.h>

#include "platform/sdl/sdl_backend.h"

namespace dig::sdl {

namespace {
Ask askOfKey(SDL_Keycode k) {
  switch (k) {
    // Switch interfaces send Space or Enter.
    case SDLK_SPACE:
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Ask::Go;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return Ask::Back;
    case SDLK_LEFT:
      return Ask::Left;
    case SDLK_RIGHT:
      return Ask::Right;
    case SDLK_UP:
      return Ask::Up;
    case SDLK_DOWN:
      return Ask::Down;
    default:
      return Ask::Nothing;
  }
}

Ask askOfButton(int b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A:
    case SDL_CONTROLLER_BUTTON_START:
      return Ask::Go;
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_BACK:
      return Ask::Back;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return Ask::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return Ask::Right;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return Ask::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return Ask::Down;
    default:
      return Ask::Nothing;
  }
}

// Buttons count apart from keys, so that a button's release never lets go of a key.
int buttonKey(int b) { return -1 - b; }
}  // namespace

KeyRouter::~KeyRouter() {
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
}

bool KeyRouter::handle(const SDL_Event& e, Keys& keys) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // The window keeps its full-screen key; a key held down presses once.
      SDL_Keycode k = e.key.keysym.sym;
      if (k == SDLK_F11) return false;
      // Repeats are swallowed but still count as handled, so the caller doesn't treat them as
      // something else.
      if (e.key.repeat) return true;
      if (e.type == SDL_KEYDOWN)
        keys.press(askOfKey(k), k);
      else
        keys.release(askOfKey(k), k);
      return true;
    }
    case SDL_CONTROLLERDEVICEADDED:
      // Here `which` is a device index, good only for opening; on removal it is the instance id,
      // so the map is keyed by that.
      if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
        pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
        SDL_GameControllerClose(it->second);
        pads_.erase(it);
      }
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
      // Button A is 0 and becomes key -1, B is 1 and becomes -2; SDL's keycodes are never
      // negative, so the two can't meet.
      keys.press(askOfButton(e.cbutton.button), buttonKey(e.cbutton.button));
      return true;
    case SDL_CONTROLLERBUTTONUP:
      keys.release(askOfButton(e.cbutton.button), buttonKey(e.cbutton.button));
      return true;
    default:
      return false;
  }
}

}  // namespace dig::sdl

namespace dig {

std::optional<KeyEvent> keyNamed(const std::string& name) {
  SDL_Keycode k = SDL_GetKeyFromName(name.c_str());
  // Only a name SDL doesn't know gives nothing; a known key without a use here still gives an
  // event, with Ask::Nothing.
  if (k == SDLK_UNKNOWN) return std::nullopt;
  return KeyEvent{sdl::askOfKey(k), k, true};
}

std::optional<KeyEvent> buttonNamed(const std::string& name) {
  SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(name.c_str());
  if (b == SDL_CONTROLLER_BUTTON_INVALID) return std::nullopt;
  return KeyEvent{sdl::askOfButton(b), sdl::buttonKey(b), true};
}

}  // namespace dig
