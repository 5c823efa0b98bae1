#include "platform/memory.h"

#include <malloc.h>

namespace qs::platform {

void ReturnLargeBlocksToTheSystem() {
  // A fixed threshold also turns off the allocator's raising of it.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
}

}  // namespace qs::platform
