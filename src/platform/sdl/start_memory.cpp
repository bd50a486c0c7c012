#include "platform/sdl/start_memory.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_map>

#ifndef __EMSCRIPTEN__
#include <sys/mman.h>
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
// Pictures drawn on other threads than the renderer's each get a mapping of their own, given back
// whole when freed. From the allocator they would come from that thread's own arena, which keeps
// its largest size for good: a game's worth of drawing threads held a hundred megabytes that way.
// The renderer's own blocks (its textures) stay with the allocator, which hands a freed one to the
// next texture without the cost of fresh pages in the middle of a frame.
class OwnMappings {
 public:
  static constexpr std::size_t kSmallest = 256u << 10;

  void setRendererThread() { renderer_ = std::this_thread::get_id(); }
  bool wanted(std::size_t size) const { return size >= kSmallest && std::this_thread::get_id() != renderer_; }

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
  std::thread::id renderer_;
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

void useLargePagesUntilFirstFrame() {
  largePages = true;
#ifndef __EMSCRIPTEN__
  mappings().setRendererThread();
#endif
  SDL_SetMemoryFunctions(largeMalloc, largeCalloc, largeRealloc, largeFree);
}

void firstFrameDrawn() { largePages = false; }

}  // namespace dig
