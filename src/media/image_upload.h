// From a decoded source to the textures of an image object: a whole bitmap
// cut into its frames, or a plain JPEG decoded band by band straight into
// them, so that the largest images never exist as a whole bitmap.
#pragma once

#include <string_view>

#include "media/image_source.h"
#include "render/image_textures.h"

namespace qs {

struct TUploadResult {
  int width = 0;  // of the decoded bitmap, also when the upload failed;
  int height = 0;  // 0 x 0 when it could not be decoded
  TOpaqueBox opaqueBox;
  bool uploaded = false;
};

TUploadResult UploadBitmap(TGfxImage& image, const TSourceImage& source, TFrameGrid grid);
TUploadResult UploadJpegBands(TGfxImage& image, std::string_view bytes, std::string_view name,
                              TFrameGrid grid);

}  // namespace qs
