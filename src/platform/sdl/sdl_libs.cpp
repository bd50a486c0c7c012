#include "platform/sdl/sdl_libs.h"

#include <SDL.h>

#include <cstdlib>
#include <iostream>
#include <set>

namespace dig::sdl {

namespace {
int users = 0;

// Defines `Calls name()`, which fills the table `Calls` with the calls `list` names.
#ifdef __EMSCRIPTEN__
#define DIG_CALL_FILLED(f) c.f = &::f;
#define DIG_CALLS_FROM(Calls, name, library, list) \
  Calls name() {                                   \
    Calls c;                                       \
    list(DIG_CALL_FILLED) return c;                \
  }
#else
[[noreturn]] void cannotLoad(const char* library) {
  // Another thread may be opening the window: nothing is torn down.
  std::cerr << "dig-and-build: " << library << " can't be loaded (" << SDL_GetError() << ")\n";
  std::_Exit(2);
}
template <typename F>
void find(void* lib, const char* library, const char* name, F& f) {
  f = reinterpret_cast<F>(lib ? SDL_LoadFunction(lib, name) : nullptr);
  if (!f) cannotLoad(library);
}
#define DIG_CALL_FILLED(f) find(lib, file, #f, c.f);
#define DIG_CALLS_FROM(Calls, name, library, list) \
  Calls name() {                                   \
    const char* file = library;                    \
    void* lib = SDL_LoadObject(file);              \
    Calls c;                                       \
    list(DIG_CALL_FILLED) return c;                \
  }
#endif
DIG_CALLS_FROM(ImageCalls, imageCalls, "libSDL2_image-2.0.so.0", DIG_IMAGE_CALLS)
DIG_CALLS_FROM(FontCalls, fontCalls, "libSDL2_ttf-2.0.so.0", DIG_FONT_CALLS)
#undef DIG_CALLS_FROM
}  // namespace

const ImageCalls& img() {
  static const ImageCalls loaded = imageCalls();
  return loaded;
}

const FontCalls& ttf() {
  static const FontCalls loaded = fontCalls();
  return loaded;
}

ImageAndFontLibraries::ImageAndFontLibraries() {
  if (users++ == 0) {
    // SVG needs no loader of its own; PNG does, for art shipped as pixels and the disk cache.
    if ((img().IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0)
      warnOnce(std::string("dig-and-build: PNG images can't be read (") + IMG_GetError() + ")");
  }
  fonts_ = ttf().TTF_Init() == 0;  // counted by SDL_ttf itself
  if (!fonts_)
    warnOnce(std::string("dig-and-build: fonts can't be used (") + TTF_GetError() + "); no text is drawn");
}

ImageAndFontLibraries::~ImageAndFontLibraries() {
  if (fonts_) ttf().TTF_Quit();
  if (--users == 0) img().IMG_Quit();
}

void warnOnce(const std::string& message) {
  static std::set<std::string> told;
  if (told.insert(message).second) std::cerr << message << "\n";
}

}  // namespace dig::sdl
