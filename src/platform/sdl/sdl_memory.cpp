#include "platform/sdl/sdl_memory.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

#ifndef __EMSCRIPTEN__
#include <sys/mman.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace dig {

namespace {
// Threads drawing sprites ahead allocate while the first frame is drawn: the switch is atomic.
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

#ifndef __EMSCRIPTEN__
// SDL's big blocks (pictures and textures, a screenful is 8 MB) each get a mapping of their own,
// given back whole when freed. From the allocator they would come from the arena of the thread that
// asked, which keeps the memory for later blocks: over a game in a window, the drawing threads'
// arenas and the renderer's held over a hundred megabytes no picture or texture used any more.
class OwnMappings {
 public:
  static constexpr std::size_t kSmallest = 256u << 10;

  static bool wanted(std::size_t size) { return size >= kSmallest; }

  void* map(std::size_t size) {
    void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    std::lock_guard lock(mutex_);
    sizes_[p] = size;
    return p;
  }
  // The block's size when it is one of these, else 0.
  std::size_t sizeOf(void* p) {
    std::lock_guard lock(mutex_);
    auto it = sizes_.find(p);
    return it == sizes_.end() ? 0 : it->second;
  }
  // Grown or shrunk where it lies when it can be, moved by the system's page tables when not.
  void* remap(void* p, std::size_t size, std::size_t wanted) {
    void* moved = mremap(p, size, std::max<std::size_t>(wanted, 1), MREMAP_MAYMOVE);
    if (moved == MAP_FAILED) return nullptr;
    std::lock_guard lock(mutex_);
    sizes_.erase(p);
    sizes_[moved] = std::max<std::size_t>(wanted, 1);
    return moved;
  }
  void unmap(void* p, std::size_t size) {
    {
      std::lock_guard lock(mutex_);
      sizes_.erase(p);
    }
    munmap(p, size);
  }

 private:
  std::mutex mutex_;
  std::unordered_map<void*, std::size_t> sizes_;
};

OwnMappings& mappings() {
  static OwnMappings* m = new OwnMappings;  // outlives every block, whatever the order of exit
  return *m;
}

void* largeMalloc(std::size_t size) {
  void* p = mappings().wanted(size) ? mappings().map(size) : nullptr;
  return advised(p ? p : std::malloc(size), size);
}
void* largeCalloc(std::size_t n, std::size_t size) {
  if (size && n > SIZE_MAX / size) return nullptr;
  // A fresh mapping is zeroed already.
  void* p = mappings().wanted(n * size) ? mappings().map(n * size) : nullptr;
  return advised(p ? p : std::calloc(n, size), n * size);
}
void largeFree(void* p) {
  if (!p) return;
  if (std::size_t mapped = mappings().sizeOf(p))
    mappings().unmap(p, mapped);
  else
    std::free(p);
}
void* largeRealloc(void* p, std::size_t size) {
  std::size_t mapped = p ? mappings().sizeOf(p) : 0;
  if (!mapped) return std::realloc(p, size);
  return mappings().remap(p, mapped, size);
}
#else
void* largeMalloc(std::size_t size) { return advised(std::malloc(size), size); }
void* largeCalloc(std::size_t n, std::size_t size) { return advised(std::calloc(n, size), n * size); }
void* largeRealloc(void* p, std::size_t size) { return std::realloc(p, size); }
void largeFree(void* p) { std::free(p); }
#endif
}  // namespace

void useGameMemoryForSdl() {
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
