/*
 * Picks a decoder from the name's extension, compared in upper case.
 */
#include "media/decoders.h"
#include "media/resource_names.h"

namespace qs {

TBitmap DecodeImage(std::string_view bytes, std::string_view name) {
  const std::string ext = media::UpperExtension(name);
  if (ext == ".TGA") return DecodeTga(bytes, name);
  if (ext == ".JPG" || ext == ".JPEG") return DecodeJpeg(bytes, name);
  if (ext == ".PNG") return DecodePng(bytes, name);
  // Any other extension, or none, is decoded as BMP.
  return DecodeBmp(bytes, name);
}

}  // namespace qs
