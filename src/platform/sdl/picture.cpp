/*
 * Loads an image file and copies it into a tightly packed ARGB array, whatever its own pixel
 * format; a file that can't be read or converted gives nothing.
 */
#include "platform/sdl/picture.h"

#include <SDL.h>
#include <SDL_image.h>

#include "platform/sdl/sdl_libs.h"

namespace dig::sdl {

std::optional<Picture> readPicture(const std::string& file) {
  ImageAndFontLibraries libraries;
  SDL_Surface* loaded = img().IMG_Load(file.c_str());
  if (!loaded) return std::nullopt;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  if (!s) return std::nullopt;
  Picture p;
  p.width = s->w;
  p.height = s->h;
  p.argb.resize(static_cast<std::size_t>(s->w) * s->h);
  // Copied row by row, as a surface's pitch may exceed its width times four.
  for (int y = 0; y < s->h; ++y)
    SDL_memcpy(&p.argb[static_cast<std::size_t>(y) * s->w], static_cast<Uint8*>(s->pixels) + y * s->pitch,
               s->w * 4);
  SDL_FreeSurface(s);
  return p;
}

}  // namespace dig::sdl
