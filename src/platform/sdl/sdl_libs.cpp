#include "platform/sdl/sdl_libs.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <iostream>
#include <set>

namespace dig::sdl {

namespace {
int users = 0;
}

ImageAndFontLibraries::ImageAndFontLibraries() {
  if (users++ == 0) {
    // SVG needs no loader of its own; PNG does, for art shipped as pixels and the disk cache.
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0)
      warnOnce(std::string("dig-and-build: PNG images can't be read (") + IMG_GetError() + ")");
  }
  fonts_ = TTF_Init() == 0;  // counted by SDL_ttf itself
  if (!fonts_)
    warnOnce(std::string("dig-and-build: fonts can't be used (") + TTF_GetError() + "); no text is drawn");
}

ImageAndFontLibraries::~ImageAndFontLibraries() {
  if (fonts_) TTF_Quit();
  if (--users == 0) IMG_Quit();
}

void warnOnce(const std::string& message) {
  static std::set<std::string> told;
  if (told.insert(message).second) std::cerr << message << "\n";
}

}  // namespace dig::sdl
