// Array textures in the colour layout (32 bits, alpha in the top byte),
// without mip levels.
#pragma once

#include <cstdint>

namespace qs {

// An empty texture of the given layer size and layer count; 0 (logged)
// when the driver cannot make it.
unsigned CreateArrayTexture(int width, int height, int layers);
void DeleteTexture(unsigned& texture);

// Writes width x height pixels into one layer at (x, y). rowLength is the
// pitch of the source in pixels.
bool WriteLayer(unsigned texture, int layer, int x, int y, int width, int height,
                const uint32_t* pixels, int rowLength);

}  // namespace qs
