/*
 * Trims glibc's heap, leaving no slack; does nothing elsewhere.
 */
#include "platform/sdl/freed_memory.h"

#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace dig {

void giveBackFreedMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace dig
