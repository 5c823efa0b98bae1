/*
 * Decodes JPEG bytes with libjpeg. Errors longjmp back into DecodeJpegRows, which cleans up and
 * logs them. DecodeJpegRows streams rows into a TRowSink: Begin gets the size, Rows hands out a
 * buffer for up to count rows from y, and Filled is told when they are done. Any false from the
 * sink stops the decode. DecodeJpeg uses a sink that holds the whole image.
 */
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include "media/decoders.h"
#include "platform/log.h"

namespace qs {
namespace {

// base is the first member, so libjpeg's err pointer can be cast back to the whole struct.
struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// libjpeg's error_exit must not return, so control jumps back to the setjmp point with the message
// saved.
void OnError(j_common_ptr info) {
  auto* e = reinterpret_cast<ErrorManager*>(info->err);
  info->err->format_message(info, e->message);
  std::longjmp(e->jump, 1);
}

void OnMessage(j_common_ptr, int) {}  // warnings about slightly odd files stay quiet

// Rows straight into a whole bitmap.
class BitmapSink : public TRowSink {
 public:
  TBitmap bitmap;
  bool Begin(int width, int height) override {
    bitmap.width = width;
    bitmap.height = height;
    bitmap.bits = 24;
    bitmap.pixels.resize(bitmap.Count());
    return true;
  }
  // The buffer is the rest of the bitmap, so count is left as it was.
  uint32_t* Rows(int y, int&) override { return bitmap.pixels.data() + static_cast<size_t>(y) * bitmap.width; }
  bool Filled(int, int) override { return true; }
};

}  // namespace

bool DecodeJpegRows(std::string_view bytes, std::string_view name, TRowSink& sink) {
  jpeg_decompress_struct info{};
  ErrorManager err{};
  info.err = jpeg_std_error(&err.base);
  err.base.error_exit = OnError;
  err.base.emit_message = OnMessage;
  // No local that changes after setjmp is read after the jump.
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&info);
    log::Warn("Image \"", name, "\": JPEG cannot be decoded: ", err.message);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()),
               static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  // The check comes before jpeg_start_decompress, which allocates the decoder's buffers.
  if (info.image_width > kMaxImageSide || info.image_height > kMaxImageSide) {
    jpeg_destroy_decompress(&info);
    log::Warn("Image \"", name, "\": JPEG is larger than ", kMaxImageSide, " pixels a side");
    return false;
  }
  info.out_color_space = JCS_EXT_RGBA;  // bytes R, G, B, 255: the engine's layout
  jpeg_start_decompress(&info);
  const int width = static_cast<int>(info.output_width);
  const int height = static_cast<int>(info.output_height);
  bool ok = sink.Begin(width, height);
  while (ok && info.output_scanline < info.output_height) {
    const int y = static_cast<int>(info.output_scanline);
    // count is offered as every remaining row, and the sink may lower it.
    int count = height - y;
    uint32_t* rows = sink.Rows(y, count);
    // jpeg_read_scanlines can return fewer rows than asked, so reading repeats until count rows
    // are done.
    for (int done = 0; done < count;) {
      JSAMPROW row = reinterpret_cast<JSAMPROW>(rows + static_cast<size_t>(done) * width);
      done += static_cast<int>(jpeg_read_scanlines(&info, &row, 1));
    }
    ok = sink.Filled(y, count);
  }
  // Finishing is skipped when the sink stopped the decode early; the destroy below frees
  // everything in both cases.
  if (ok) jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return ok;
}

TBitmap DecodeJpeg(std::string_view bytes, std::string_view name) {
  BitmapSink sink;
  if (!DecodeJpegRows(bytes, name, sink)) return TBitmap{};
  return std::move(sink.bitmap);
}

}  // namespace qs
