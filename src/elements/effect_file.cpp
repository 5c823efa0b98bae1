/*
 * Decodes the fixed effect parameter block into EffectParams and rejects blocks no sensible effect
 * would have. BlockReader reads little-endian fields at fixed byte offsets and remembers whether
 * any float it read was not finite. ReadEffectParams reads every field first, then checks
 * finiteness, rate and lifetimes. On any failure Fail resets the output to defaults and stores the
 * reason, so callers always get a usable block.
 */
#include "elements/effect_file.h"

#include <cmath>
#include <cstring>

namespace qs {

namespace {

// Beyond these no authored effect goes; they keep a damaged file from
// asking for particles that live for days or for millions a second.
constexpr int32_t kMaxRate = 1000000;
constexpr float kMaxLife = 3600;

class BlockReader {
 public:
  explicit BlockReader(std::string_view b) : b_(b) {}
  // Bytes are assembled from at+3 down to at, so the lowest offset ends up as the lowest byte
  // whatever the host's byte order: bytes 01 00 00 00 give 1. The caller keeps at+3 inside the
  // view.
  uint32_t U32(size_t at) const {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b_[at + static_cast<size_t>(i)]);
    return v;
  }
  int32_t I32(size_t at) const { return static_cast<int32_t>(U32(at)); }
  // The bits are copied, not converted, so the float is exactly the stored value. A NaN or
  // infinity clears finite_, which is mutable so that const reads can record it.
  float F32(size_t at) const {
    const uint32_t u = U32(at);
    float f;
    std::memcpy(&f, &u, sizeof f);
    if (!std::isfinite(f)) finite_ = false;
    return f;
  }
  bool Byte(size_t at) const { return b_[at] != 0; }
  bool AllFinite() const { return finite_; }

 private:
  std::string_view b_;
  mutable bool finite_ = true;
};

// Clearing out means a rejected file yields the all-default block, never a partly filled one.
bool Fail(EffectParams& out, std::string* error, std::string why) {
  out = EffectParams{};
  if (error) *error = std::move(why);
  return false;
}

}  // namespace

bool ReadEffectParams(std::string_view bytes, EffectParams& out, std::string* error) {
  // A shorter input fails before any read, so no offset up to 132 can run past the end.
  if (bytes.size() < kEffectFileSize)
    return Fail(out, error, std::to_string(bytes.size()) + " bytes where an effect has 136");
  const BlockReader r(bytes.substr(0, kEffectFileSize));
  EffectParams p;
  // Bytes 8 to 11 are skipped; each other four-byte slot up to 132 is one field.
  p.firstFrame = r.I32(0);
  p.lastFrame = r.I32(4);
  p.drawFx = r.U32(12);
  p.rate = r.I32(16);
  p.duration = r.F32(20);
  p.lifeA = r.F32(24);
  p.lifeB = r.F32(28);
  p.direction = r.F32(32);
  p.spread = r.F32(36);
  p.relative = r.Byte(40);
  p.speedMin = r.F32(44);
  p.speedMax = r.F32(48);
  p.gravityMin = r.F32(52);
  p.gravityMax = r.F32(56);
  p.radialMin = r.F32(60);
  p.radialMax = r.F32(64);
  p.tangentialMin = r.F32(68);
  p.tangentialMax = r.F32(72);
  p.sizeStart = r.F32(76);
  p.sizeMiddle = r.F32(80);
  p.sizeEnd = r.F32(84);
  p.sizeVariation = r.F32(88);
  p.spinStart = r.F32(92);
  p.spinMiddle = r.F32(96);
  p.spinEnd = r.F32(100);
  p.spinVariation = r.F32(104);
  p.colourStart = r.U32(108);
  p.colourMiddle = r.U32(112);
  p.colourEnd = r.U32(116);
  p.colourVariation = r.F32(120);
  p.alphaVariation = r.F32(124);
  p.middleTime = r.F32(128);
  p.newestFirst = r.Byte(132);
  // Checked only after all the reads, because F32 just records non-finite values; the range checks
  // below then compare real numbers.
  if (!r.AllFinite()) return Fail(out, error, "a number that is not finite");
  // rate is read as a signed value, so a block with its top bit set gives a negative rate and
  // fails here.
  if (p.rate < 0 || p.rate > kMaxRate) return Fail(out, error, "emission rate " + std::to_string(p.rate) + " per second");
  if (p.lifeA < 0 || p.lifeB < 0 || p.lifeA > kMaxLife || p.lifeB > kMaxLife)
    return Fail(out, error, "particle life beyond 0 .. 3600 seconds");
  out = p;
  return true;
}

}  // namespace qs
