/*
 * Answers whether full screen can work by looking for a hint's name in the list the X window
 * manager keeps on the root window. With another video driver, or when the X library or one of its
 * functions can't be had, the answer is yes; a list that can't be read or lacks the name gives no.
 */
#include "platform/sdl/full_screen.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace dig::sdl {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {
// The root window's list of what its window manager does, read through the X library that SDL
// itself has loaded.
bool rootSupports(Display* display, const char* name) {
  void* x11 = SDL_LoadObject("libX11.so.6");
  if (!x11) return true;
  using InternAtom = Atom (*)(Display*, const char*, Bool);
  using GetProperty = int (*)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                              unsigned long*, unsigned char**);
  using Free = int (*)(void*);
  auto intern = reinterpret_cast<InternAtom>(SDL_LoadFunction(x11, "XInternAtom"));
  auto get = reinterpret_cast<GetProperty>(SDL_LoadFunction(x11, "XGetWindowProperty"));
  auto release = reinterpret_cast<Free>(SDL_LoadFunction(x11, "XFree"));
  // A missing function makes this true at once, so no null pointer is called.
  bool found = !intern || !get || !release;
  if (!found) {
    Atom supported = intern(display, "_NET_SUPPORTED", False), wanted = intern(display, name, False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    // A window manager lists a few hundred names at most.
    if (get(display, DefaultRootWindow(display), supported, 0, 4096, False, XA_ATOM, &type, &format, &count,
            &left, &data) == Success &&
        data) {
      if (type == XA_ATOM && format == 32) {
        // Format 32 means Xlib hands back an array of longs, eight bytes each on 64-bit Linux,
        // hence Atom and not a 32-bit integer.
        auto* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count && !found; ++i) found = atoms[i] == wanted;
      }
      release(data);
    }
  }
  SDL_UnloadObject(x11);
  return found;
}
}  // namespace
#endif

bool canFillScreen(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  // SDL_GetWindowWMInfo reads this version first and fails without it.
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
    return rootSupports(info.info.x11.display, "_NET_WM_STATE_FULLSCREEN");
#else
  (void)window;
#endif
  return true;
}

}  // namespace dig::sdl
