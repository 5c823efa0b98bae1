// Compiling an animation's keys into its frame table: straight moves toward
// the same image in the next key, optionally a spline through all keys,
// cross-fades where the picture changes, and the sixteen direction frames
// of images whose frame is -1.
#include <algorithm>
#include <array>
#include <cmath>

#include "elements/anim.h"
#include "elements/image.h"
#include "elements/spline.h"
#include "media/image_cache.h"
#include "model/element_tree.h"
#include "model/engine_state.h"
#include "platform/log.h"
#include "platform/text.h"
#include "render/image_textures.h"
#include "script/variant.h"

namespace qs {

namespace {

// A key image with its picture; images without one take no part.
struct KeyImage {
  TQSImage* image = nullptr;
  const TGfxImage* picture = nullptr;
  double relX = 0, relY = 0;  // left and top edge from the animation's

  int Width() const { return picture->VisibleWidth(); }
  int Height() const { return picture->VisibleHeight(); }
  double CentreX() const { return relX + image->Scale() * Width() * 0.5; }
  double CentreY() const { return relY + image->Scale() * Height() * 0.5; }
  uint32_t Alpha() const { return image->Colour() >> 24; }
  uint32_t Tint() const { return image->Colour() & 0xFFFFFF; }
};

// The samples of one image Id over the keys, and their curves.
struct Track {
  enum Value { kX, kY, kScale, kScaleX, kScaleY, kAngle, kValues };
  std::string id;
  std::vector<double> times;
  std::array<std::vector<double>, kValues> values;
  std::array<CubicSpline, kValues> curves;
  bool fitted = false;
};

// Beyond these a frame table comes only from a damaged description: over
// nine hours of frames, or some hundreds of megabytes of sprites.
constexpr int64_t kMaxFrames = int64_t{1} << 20;
constexpr int64_t kMaxSprites = int64_t{1} << 22;

int32_t RoundInt(double v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<int32_t>(std::clamp(RoundHalfEven(v), -2147483648.0, 2147483647.0));
}

// Angle into [0, 360) in thousandths of a degree; an image whose frame is
// -1 picks one of 16 direction frames and keeps the rest as rotation.
void PostProcess(AnimSprite& s) {
  double a = RoundHalfEven(s.angle * 1000) / 1000;
  if (!(a >= -100000 && a <= 100000)) a = 0;
  a = std::fmod(a, 360.0);
  if (a < 0) a += 360;
  if (a >= 360) a -= 360;
  if (s.frame == -1) {
    s.frame = std::min(15, RoundInt(a * 10) / 225);
    a -= s.frame * 22.5;
  }
  s.angle = a;
}

}  // namespace

void TQSAnim::Rebuild() {
  frames_.clear();
  ElementTree* tree = Tree();
  if (tree && tree->rebuildsHeld > 0) return;
  EngineState* st = tree ? tree->engine : nullptr;
  TQSImageCache* cache = st ? st->imageCache : nullptr;
  const int animX = AbsX(), animY = AbsY();

  // The keys' images that have a picture, key by key.
  std::vector<std::vector<KeyImage>> keys;
  std::vector<const TQSAnKey*> keyElements;
  for (TQSElement* c : Children()) {
    auto* key = dynamic_cast<TQSAnKey*>(c);
    if (!key) continue;
    keyElements.push_back(key);
    auto& images = keys.emplace_back();
    for (TQSElement* e : key->Children()) {
      auto* im = dynamic_cast<TQSImage*>(e);
      if (!im) continue;
      KeyImage k;
      k.image = im;
      k.picture = cache && im->ImEntry() ? cache->GetImage(im->ImEntry()) : nullptr;
      k.relX = static_cast<double>(int64_t{im->AbsX()} - animX);
      k.relY = static_cast<double>(int64_t{im->AbsY()} - animY);
      images.push_back(k);
    }
  }
  const size_t keyCount = keys.size();

  std::vector<Track> tracks;
  if (Interpol()) {
    int64_t start = 0;
    for (size_t k = 0; k < keyCount; ++k) {
      for (const KeyImage& ki : keys[k]) {
        if (!ki.picture || ki.image->Id().empty()) continue;
        auto it = std::find_if(tracks.begin(), tracks.end(), [&](const Track& t) { return t.id == ki.image->Id(); });
        if (it == tracks.end()) {
          tracks.emplace_back();
          tracks.back().id = ki.image->Id();
          it = tracks.end() - 1;
        }
        Track& t = *it;
        t.times.push_back(static_cast<double>(start));
        t.values[Track::kX].push_back(ki.CentreX());
        t.values[Track::kY].push_back(ki.CentreY());
        t.values[Track::kScale].push_back(ki.image->Scale());
        t.values[Track::kScaleX].push_back(ki.image->ScaleX());
        t.values[Track::kScaleY].push_back(ki.image->ScaleY());
        t.values[Track::kAngle].push_back(ki.image->Angle());
      }
      start += keyElements[k]->Count() + 1;
    }
    for (Track& t : tracks) {
      if (t.times.size() < 2) continue;
      t.fitted = true;
      for (int v = 0; v < Track::kValues; ++v) t.fitted = t.curves[v].Fit(t.times, t.values[v]) && t.fitted;
    }
  }
  auto fittedTrack = [&](const std::string& id) -> const Track* {
    for (const Track& t : tracks)
      if (t.fitted && t.id == id) return &t;
    return nullptr;
  };

  int64_t frameCount = 0, sprites = 0;
  for (size_t k = 0; k < keyCount; ++k) {
    const int count = keyElements[k]->Count();
    // Each image gives at most two sprites a frame.
    const int64_t keySprites = static_cast<int64_t>(keys[k].size()) * 2 * (count + 1);
    if (frameCount + count + 1 > kMaxFrames || sprites + keySprites > kMaxSprites) {
      log::Warn("animation '", Id(), "': the keys from number ", k + 1,
                " on would make a frame table beyond any real animation; they are left out");
      break;
    }
    sprites += keySprites;
    const bool morph = keyElements[k]->Morph() && count > 0;  // a one-frame key has no time to fade
    const std::vector<KeyImage>* next = k + 1 < keyCount ? &keys[k + 1] : (Rep() ? &keys[0] : nullptr);
    frames_.resize(static_cast<size_t>(frameCount + count + 1));
    for (const KeyImage& from : keys[k]) {
      const TQSImage& I = *from.image;
      const KeyImage* partner = nullptr;
      if (next && !I.Id().empty()) {
        for (const KeyImage& n : *next)
          if (Cp1251EqualNoCase(n.image->Id(), I.Id())) {
            partner = &n;
            break;
          }
      }
      if (!from.picture) continue;
      if (!partner) {
        // An image that leaves in the next key is not shown in this one.
        if (!I.Id().empty() && next) continue;
        partner = &from;
      }
      if (!partner->picture) continue;
      const TQSImage& P = *partner->image;
      const bool newPicture = I.ImEntry() != P.ImEntry() || I.Anim() != P.Anim();
      const Track* track = I.Interpol() && Interpol() && !I.Id().empty() ? fittedTrack(I.Id()) : nullptr;

      for (int j = 0; j <= count; ++j) {
        const int64_t f = frameCount + j;
        const double t = static_cast<double>(j) / (count + 1);
        AnimSprite s;
        s.key = j == 0 ? -static_cast<int32_t>(k + 1) : static_cast<int32_t>(k);
        s.step = j;
        s.id = I.Id();
        s.name = I.ImImage();
        s.image = I.ImEntry();
        s.frame = I.Anim();
        s.scale = I.Scale() + (P.Scale() - I.Scale()) * t;
        s.scaleX = I.ScaleX() + (P.ScaleX() - I.ScaleX()) * t;
        s.scaleY = I.ScaleY() + (P.ScaleY() - I.ScaleY()) * t;
        s.angle = I.Angle() + (P.Angle() - I.Angle()) * t;
        s.x = from.relX + (partner->relX - from.relX) * t + from.Width() * 0.5 * s.scale;
        s.y = from.relY + (partner->relY - from.relY) * t + from.Height() * 0.5 * s.scale;
        if (track) {
          const auto ft = static_cast<double>(f);
          s.x = track->curves[Track::kX].At(ft);
          s.y = track->curves[Track::kY].At(ft);
          if (I.InterpolSc()) {
            s.scale = track->curves[Track::kScale].At(ft);
            s.scaleX = track->curves[Track::kScaleX].At(ft);
            s.scaleY = track->curves[Track::kScaleY].At(ft);
          }
          s.angle = track->curves[Track::kAngle].At(ft);
        }
        const int64_t alpha =
            int64_t{from.Alpha()} + RoundInt((static_cast<double>(partner->Alpha()) - from.Alpha()) * t);
        s.colour = from.Tint() + static_cast<uint32_t>(alpha) * 0x1000000u;
        s.drawFx = I.DrawFx();
        if (newPicture) {
          // The outgoing picture stays where it is.
          s.x = from.CentreX();
          s.y = from.CentreY();
          s.scale = I.Scale();
          s.angle = I.Angle();
          s.colour = I.Colour();
        }
        AnimFrame& frame = frames_[static_cast<size_t>(f)];
        if (!newPicture || !morph) {
          frame.push_back(std::move(s));
          continue;
        }
        // Cross-fade: the outgoing picture loses 32/255 of its opacity over
        // the first half and the rest over the second; the incoming one
        // gains 223/255, then the rest.
        const double h = count / 2.0, A = from.Alpha(), B = partner->Alpha();
        double a, b;
        if (j <= count / 2) {
          a = A * (255 - 32 * j / h) / 255;
          b = B * 223 * j / h / 255;
        } else {
          a = A * 223 * (1 - (j - h) / h) / 255;
          b = B * (223 + 32 * (j - h) / h) / 255;
        }
        s.colour = from.Tint() + static_cast<uint32_t>(RoundInt(a)) * 0x1000000u;
        AnimSprite in = s;
        in.image = P.ImEntry();
        in.frame = P.Anim();
        in.x = partner->CentreX();
        in.y = partner->CentreY();
        in.scale = P.Scale();
        in.angle = P.Angle();
        in.colour = partner->Tint() + static_cast<uint32_t>(RoundInt(b)) * 0x1000000u;
        in.drawFx = P.DrawFx();
        frame.push_back(std::move(s));
        frame.push_back(std::move(in));
      }
    }
    frameCount += count + 1;
  }
  for (AnimFrame& frame : frames_)
    for (AnimSprite& s : frame) PostProcess(s);
  SetProperty(PropIndex(PropId::Pos), GetProperty(PropIndex(PropId::Pos)));
}

}  // namespace qs
