// From a located source to the bitmap the cache uploads: decoding, the
// alpha-mask companions of BMP and JPEG sources, the silhouette ("*") and
// grey ("#") markers, and the frame grid of the ".an" side file.
#pragma once

#include <string_view>

#include "media/bitmap.h"
#include "media/resources.h"

namespace qs {

struct TImageMarkers {
  bool silhouette = false;
  bool grey = false;
};

// Decodes the source found at that place and applies the companion rules;
// companions are looked up in the same place only. Empty when the source
// cannot be read or decoded.
TBitmap LoadSourceBitmap(const TResources& res, std::string_view source, TResourcePlace place,
                         TImageMarkers markers);

// Colour pixels take the mask's values as alpha; the result is 32-bit.
// False (nothing changed) when the sizes differ.
bool MergeMask(TBitmap& colour, const TBitmap& mask);

struct TFrameGrid {
  int columns = 1;
  int rows = 1;
};

// First line the columns, second the rows; a missing, unreadable or
// non-positive value means 1.
TFrameGrid ParseFrameGrid(std::string_view text);
// The grid of the side file: the source name without its last four
// characters, plus ".an", in the same place as the source.
TFrameGrid ReadFrameGrid(const TResources& res, std::string_view source, TResourcePlace place);

}  // namespace qs
