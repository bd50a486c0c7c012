#include "platform/sdl/sdl_backend.h"

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <iostream>

#ifndef __EMSCRIPTEN__
#include <sys/mman.h>
#endif

#include "platform/engine.h"
#include "platform/sdl/sdl_renderer.h"

namespace dig {

namespace {
void* advised(void* p, std::size_t size) {
#ifdef MADV_HUGEPAGE
  constexpr std::uintptr_t kLargePage = 2u << 20;
  // Only whole large pages inside the block can be given; the block stays an ordinary allocation.
  auto begin = (reinterpret_cast<std::uintptr_t>(p) + kLargePage - 1) & ~(kLargePage - 1);
  auto end = (reinterpret_cast<std::uintptr_t>(p) + size) & ~(kLargePage - 1);
  if (p && end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
  (void)size;
#endif
  return p;
}
void* largeMalloc(std::size_t size) { return advised(std::malloc(size), size); }
void* largeCalloc(std::size_t n, std::size_t size) { return advised(std::calloc(n, size), n * size); }
void* largeRealloc(void* p, std::size_t size) { return std::realloc(p, size); }
void largeFree(void* p) { std::free(p); }
}  // namespace

void useLargePagesForPictures() { SDL_SetMemoryFunctions(largeMalloc, largeCalloc, largeRealloc, largeFree); }

std::unique_ptr<Renderer> makeSoftwareRenderer(Engine& engine, int width, int height) {
  // Needs no display: a surface and SDL's software renderer on it.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* r = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
  if (!r) {
    std::cerr << "dig-and-build: cannot draw off screen at " << width << "x" << height << " ("
              << SDL_GetError() << ")\n";
    SDL_FreeSurface(target);
    return nullptr;
  }
  return std::make_unique<sdl::SdlRenderer>(r, target, engine.assets());
}

}  // namespace dig
