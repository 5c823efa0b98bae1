#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include "media/decoders.h"
#include "platform/log.h"

namespace qs {
namespace {

struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void OnError(j_common_ptr info) {
  auto* e = reinterpret_cast<ErrorManager*>(info->err);
  info->err->format_message(info, e->message);
  std::longjmp(e->jump, 1);
}

void OnMessage(j_common_ptr, int) {}  // warnings about slightly odd files stay quiet

}  // namespace

TBitmap DecodeJpeg(std::string_view bytes, std::string_view name) {
  jpeg_decompress_struct info{};
  ErrorManager err{};
  info.err = jpeg_std_error(&err.base);
  err.base.error_exit = OnError;
  err.base.emit_message = OnMessage;
  // Everything the jump may skip over lives outside this frame's locals
  // that change after setjmp.
  TBitmap* result = new TBitmap;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&info);
    delete result;
    log::Warn("Image \"", name, "\": JPEG cannot be decoded: ", err.message);
    return TBitmap{};
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()),
               static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  if (info.image_width > kMaxImageSide || info.image_height > kMaxImageSide) {
    jpeg_destroy_decompress(&info);
    delete result;
    log::Warn("Image \"", name, "\": JPEG is larger than ", kMaxImageSide, " pixels a side");
    return TBitmap{};
  }
  info.out_color_space = JCS_EXT_RGBA;  // bytes R, G, B, 255: the engine's layout
  jpeg_start_decompress(&info);
  result->width = static_cast<int>(info.output_width);
  result->height = static_cast<int>(info.output_height);
  result->bits = 24;
  result->pixels.resize(result->Count());
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = reinterpret_cast<JSAMPROW>(result->pixels.data() +
                                              static_cast<size_t>(info.output_scanline) * info.output_width);
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  TBitmap out = std::move(*result);
  delete result;
  return out;
}

}  // namespace qs
