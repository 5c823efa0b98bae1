// From a located source to the bitmap the cache uploads: decoding, the
// alpha-mask companions of BMP and JPEG sources, the silhouette ("*") and
// grey ("#") markers, the opaque box, and the frame grid of the ".an" side
// file.
#pragma once

#include <string_view>

#include "media/bitmap.h"
#include "media/resources.h"

namespace qs {

// Inclusive pixel bounds of the pixels whose alpha is not 0.
struct TOpaqueBox {
  int left = 0;
  int top = 0;
  int right = -1;
  int bottom = -1;
  bool operator==(const TOpaqueBox&) const = default;
};

// The bounds of the pixels with alpha; the whole bitmap when it is not
// 32-bit or has no such pixel.
TOpaqueBox ComputeOpaqueBox(const TBitmap& bitmap);

struct TImageMarkers {
  bool silhouette = false;
  bool grey = false;
};

struct TSourceImage {
  TBitmap bitmap;
  TOpaqueBox opaqueBox;  // as ComputeOpaqueBox gives it for the bitmap
};

// Decodes the bytes of the source found at that place and applies the
// companion rules; companions are looked up in the same place only. The
// passes that set alpha from a mask take the opaque box on the way, so only
// images that bring their own alpha are scanned for it. The bitmap is empty
// when the bytes cannot be decoded.
TSourceImage LoadSourceImage(const TResources& res, std::string_view source, TResourcePlace place,
                             std::string_view bytes, TImageMarkers markers);

// True when the source decodes to the image as it is: a JPEG that no mask
// companion applies to (no marker acts on JPEGs), which may therefore go to
// the textures without LoadSourceImage.
bool IsPlainJpeg(const TResources& res, std::string_view source, TResourcePlace place);

// Colour pixels take the mask's values as alpha; the result is 32-bit and
// box the bounds of the mask values that are not 0 (ComputeOpaqueBox of the
// result). False (nothing changed) when the sizes differ.
bool MergeMask(TBitmap& colour, const TBitmap& mask, TOpaqueBox& box);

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
