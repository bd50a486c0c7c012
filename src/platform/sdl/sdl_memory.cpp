#include "platform/sdl/sdl_memory.h"

#include <SDL.h>

#include <array>
#include <cstdlib>
#include <mutex>
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace dig {

namespace {
#if defined(__GLIBC__)
constexpr std::size_t kOwnMapping = 256 << 10;

// SDL's software renderer turns a sprite into a picture of its own every time it draws it turned or
// mirrored, and frees it straight after: a few hundred KB, a fresh mapping each time, which the
// kernel maps, clears page by page as it is written and unmaps, on every frame a rocking title or a
// mirrored truck is drawn. The last few such blocks freed are kept, already in memory, for the next
// to take; when the sprite cache lets sprites go, they are given back with the rest.
class SpareBlocks {
 public:
  // A kept block big enough, and not much bigger, so a lasting picture does not hold twice its size.
  void* take(std::size_t size) {
    if (size < kOwnMapping || size > kLargest) return nullptr;
    std::lock_guard lock(mutex_);
    for (Spare& s : spares_)
      if (s.block && s.size >= size && s.size <= 2 * size) return std::exchange(s.block, nullptr);
    return nullptr;
  }
  // True when the block is kept instead of freed; the one kept longest makes room.
  bool keep(void* p) {
    std::size_t size = p ? malloc_usable_size(p) : 0;
    if (size < kOwnMapping || size > kLargest) return false;
    void* gone = nullptr;
    {
      std::lock_guard lock(mutex_);
      Spare* slot = &spares_[0];
      for (Spare& s : spares_)
        if (!s.block || (slot->block && s.age < slot->age)) slot = &s;
      gone = slot->block;
      *slot = {p, size, ++age_};
    }
    std::free(gone);
    return true;
  }
  void giveBack() {
    std::array<Spare, kKept> gone;
    {
      std::lock_guard lock(mutex_);
      gone = std::exchange(spares_, {});
    }
    for (Spare& s : gone) std::free(s.block);
  }

 private:
  // Two or three turned sprites a frame, each up to about a screen height square.
  static constexpr std::size_t kKept = 3, kLargest = 2 << 20;
  struct Spare {
    void* block = nullptr;
    std::size_t size = 0;
    unsigned long age = 0;
  };
  std::mutex mutex_;
  std::array<Spare, kKept> spares_{};
  unsigned long age_ = 0;
};
SpareBlocks spares;
#endif

void* largeMalloc(std::size_t size) {
#if defined(__GLIBC__)
  if (void* p = spares.take(size)) return p;
#endif
  return std::malloc(size);
}
void* largeCalloc(std::size_t n, std::size_t size) { return std::calloc(n, size); }
void* largeRealloc(void* p, std::size_t size) { return std::realloc(p, size); }
void largeFree(void* p) {
#if defined(__GLIBC__)
  if (spares.keep(p)) return;
#endif
  std::free(p);
}
}  // namespace

void useGameMemoryForSdl() {
#if defined(__GLIBC__)
  // Big blocks (pictures and textures, a screenful is 8 MB) each get a mapping of their own, given
  // back whole when freed. A fixed threshold also keeps the allocator from raising it as big blocks
  // are freed, after which they would stay in the arena of the thread that asked, held for later.
  mallopt(M_MMAP_THRESHOLD, kOwnMapping);
#endif
  SDL_SetMemoryFunctions(largeMalloc, largeCalloc, largeRealloc, largeFree);
}

void giveBackFreedMemory() {
#if defined(__GLIBC__)
  spares.giveBack();
  malloc_trim(0);
#endif
}

}  // namespace dig
