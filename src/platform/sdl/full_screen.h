#pragma once

struct SDL_Window;

namespace dig::sdl {

// Whether anything can make the window fill the screen. Under X that is the window manager's
// work: SDL asks it and then waits up to a tenth of a second for the window to change. With none
// that does full screen (a bare X server), nothing changes: the window keeps its size while SDL
// takes the screen's, so it shows only a corner of a picture drawn for the whole screen.
bool canFillScreen(SDL_Window* window);

}  // namespace dig::sdl
