#include "media/image_upload.h"

#include <algorithm>
#include <vector>

#include "media/decoders.h"

namespace qs {
namespace {

// Rows a band holds: small enough to stay in the cache between decoding
// and upload, large enough that the upload calls are few.
constexpr int kBandRows = 32;

// Uploads each band as it is decoded. Decoding goes on after a failed
// upload, so that the image's size counts just as for a whole bitmap.
class TextureSink : public TRowSink {
 public:
  TextureSink(TGfxImage& image, TFrameGrid grid) : image_(image), grid_(grid) {}
  bool Begin(int width, int height) override {
    width_ = width;
    height_ = height;
    uploaded_ = image_.BeginLoad(width, height, width / grid_.columns, height / grid_.rows,
                                 grid_.columns * grid_.rows);
    return true;
  }
  uint32_t* Rows(int, int& count) override {
    count = std::min(count, kBandRows);
    band_.resize(static_cast<size_t>(width_) * count);
    return band_.data();
  }
  bool Filled(int y, int count) override {
    if (uploaded_) uploaded_ = image_.LoadRows(y, count, band_.data());
    return true;
  }
  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Uploaded() const { return uploaded_; }

 private:
  TGfxImage& image_;
  TFrameGrid grid_;
  std::vector<uint32_t> band_;
  int width_ = 0;
  int height_ = 0;
  bool uploaded_ = false;
};

}  // namespace

TUploadResult UploadBitmap(TGfxImage& image, const TSourceImage& source, TFrameGrid grid) {
  const TBitmap& b = source.bitmap;
  TUploadResult r{b.width, b.height, source.opaqueBox, false};
  r.uploaded = !b.Empty() && image.LoadFromBitmap(b.pixels.data(), b.width, b.height, b.width / grid.columns,
                                                  b.height / grid.rows, grid.columns * grid.rows);
  return r;
}

TUploadResult UploadJpegBands(TGfxImage& image, std::string_view bytes, std::string_view name,
                              TFrameGrid grid) {
  TextureSink sink(image, grid);
  if (!DecodeJpegRows(bytes, name, sink)) return TUploadResult{};
  // Opaque: the box is the whole image.
  return {sink.Width(), sink.Height(), {0, 0, sink.Width() - 1, sink.Height() - 1}, sink.Uploaded()};
}

}  // namespace qs
