#include "platform/sdl/sdl_memory.h"

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>

#ifndef __EMSCRIPTEN__
#include <sys/mman.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace dig {

namespace {
// SDL's sound thread may allocate while the first frame is drawn: the switch is atomic.
std::atomic<bool> largePages{false};

void* advised(void* p, std::size_t size) {
#ifdef MADV_HUGEPAGE
  constexpr std::uintptr_t kLargePage = 2u << 20;
  if (!largePages.load(std::memory_order_relaxed)) return p;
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

void useGameMemoryForSdl() {
#if defined(__GLIBC__)
  // Big blocks (pictures and textures, a screenful is 8 MB) each get a mapping of their own, given
  // back whole when freed. A fixed threshold also keeps the allocator from raising it as big blocks
  // are freed, after which they would stay in the arena of the thread that asked, held for later.
  mallopt(M_MMAP_THRESHOLD, 256 << 10);
#endif
  largePages = true;
  SDL_SetMemoryFunctions(largeMalloc, largeCalloc, largeRealloc, largeFree);
}

void firstFrameDrawn() { largePages = false; }

void giveBackFreedMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace dig
