/*
 * Builds a renderer that paints into a surface in memory, reporting on stderr and returning null
 * when SDL can't make either part.
 */
#include "platform/sdl/sdl_backend.h"

#include <SDL.h>

#include <iostream>

#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/sdl/sdl_renderer.h"

namespace dig {

std::unique_ptr<Renderer> makeSoftwareRenderer(Engine& engine, int width, int height) {
  // Needs no display: a surface and SDL's software renderer on it.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* r = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
  if (!r) {
    std::cerr << "dig-and-build: cannot draw off screen at " << width << "x" << height << " ("
              << SDL_GetError() << ")\n";
    // Null when the surface itself failed, which SDL ignores.
    SDL_FreeSurface(target);
    return nullptr;
  }
  // Both pointers now belong to the SdlRenderer, which frees them.
  return std::make_unique<sdl::SdlRenderer>(r, target, engine.assets());
}

}  // namespace dig
