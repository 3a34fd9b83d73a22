#include "platform/freed_memory.h"

#include <cstdlib>  // which defines __GLIBC__ where the C library is glibc

// malloc_trim is glibc's own; under another C library what a run frees stays with it.
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace quarn {

void ReturnFreedMemory() {
#if defined(__GLIBC__)
  // 0: keep no free pad at the top of the heap; every arena is trimmed, the run's writer
  // thread's among them.
  malloc_trim(0);
#endif
}

}  // namespace quarn
