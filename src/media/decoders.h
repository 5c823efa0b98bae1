// Image decoders over bytes in memory. Each gives an empty bitmap (and a
// log line naming the image) when the bytes cannot be decoded.
#pragma once

#include <cstdint>
#include <string_view>

#include "media/bitmap.h"

namespace qs {

// 24-bit colour.
TBitmap DecodeJpeg(std::string_view bytes, std::string_view name);

// Where DecodeJpegRows puts the rows, for callers that use them a band at
// a time instead of keeping the whole bitmap.
class TRowSink {
 public:
  virtual ~TRowSink() = default;
  // The size, once known; false stops the decoding.
  virtual bool Begin(int width, int height) = 0;
  // Room for rows y onwards, width pixels each; count comes in as the rows
  // left and may be lowered.
  virtual uint32_t* Rows(int y, int& count) = 0;
  // Rows y to y + count - 1 are in place; false stops the decoding.
  virtual bool Filled(int y, int count) = 0;
};

// The pixels of DecodeJpeg (engine layout, alpha 255), handed to the sink.
// False (logged) when the bytes cannot be decoded or the sink stops.
bool DecodeJpegRows(std::string_view bytes, std::string_view name, TRowSink& sink);
// 32-bit with the file's alpha for colour types 6 and 4 (colour or grey
// with alpha); every other PNG is 24-bit and opaque, transparency chunks
// included.
TBitmap DecodePng(std::string_view bytes, std::string_view name);
// The file's own depth; 8-bit files keep their palette indices.
TBitmap DecodeBmp(std::string_view bytes, std::string_view name);
// Uncompressed (type 2) or run-length (type 10) true colour, 24 or 32 bits,
// no colour map; 32-bit keeps its alpha.
TBitmap DecodeTga(std::string_view bytes, std::string_view name);

// By extension, any case: ".tga", ".jpg"/".jpeg", ".png", else BMP.
TBitmap DecodeImage(std::string_view bytes, std::string_view name);

}  // namespace qs
