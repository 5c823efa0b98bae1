// Process-wide memory behaviour.
#pragma once

namespace qs::platform {

// Large blocks (decoded images, textures of the software rasteriser) are
// mapped on their own and given back to the system when freed. Without
// this the allocator starts serving them from its heap once one has been
// freed, and an image cache that evicts by a budget sees the process grow
// anyway. Call once at start-up.
void ReturnLargeBlocksToTheSystem();

}  // namespace qs::platform
