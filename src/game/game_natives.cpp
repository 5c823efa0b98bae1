#include "game/game_natives.h"

#include <cstdint>
#include <vector>

#include "elements/image.h"
#include "game/game_native_support.h"
#include "render/image_textures.h"
#include "script/random.h"

namespace qs {

namespace {

struct GameNative {
  const char* name;
  NativeFn fn;
};

constexpr GameNative kGame[] = {
    {"BrindleLev6_1", natives::BrindleLev6_1},
    {"BrindleLev6_2", natives::BrindleLev6_2},
    {"BrindleLev6_3", natives::BrindleLev6_3},
    {"BrindleLev6Log_Rend", natives::BrindleLev6Log_Rend},
    {"BrindleLev6Log_Upd", natives::BrindleLev6Log_Upd},
    {"BrindleLev4In_3", natives::BrindleLev4In_3},
    {"BrindleLev4InLog_Rend", natives::BrindleLev4InLog_Rend},
    {"BrindleLev4InLog_Upd", natives::BrindleLev4InLog_Upd},
    {"BrindleLev7Log", natives::BrindleLev7Log},
    {"BrindleLev15Log", natives::BrindleLev15Log},
    {"BrindleLev12Log", natives::BrindleLev12Log},
    {"BrindleGIProg", natives::BrindleGIProg},
    {"BrindleLevProg", natives::BrindleLevProg},
    {"BrindleMapProg", natives::BrindleMapProg},
    {"BrindleLev6InLog", natives::BrindleLev6InLog},
    {"BrindleLev6InLogO", natives::BrindleLev6InLogO},
    {"StarsToUp", natives::StarsToUp},
    {"StarsTopToUp", natives::StarsTopToUp},
    {"StarsAll", natives::StarsAll},
    {"StarsAll2", natives::StarsAll2},
    {"StarsAll3", natives::StarsAll3},
    {"JuniperShar_1", natives::JuniperShar_1},
    {"JuniperGIListUpdate", natives::JuniperGIListUpdate},
    {"JuniperLevel2LogPr", natives::JuniperLevel2LogPr},
    {"Juniper2Lev12Log", natives::Juniper2Lev12Log},
    {"Juniper2Lev20Log", natives::Juniper2Lev20Log},
    {"Juniper2Lev23Log", natives::Juniper2Lev23Log},
    {"J2L4P", natives::J2L4P},
};

// The picture of an image argument with its current frame; null when the
// argument is no image or shows nothing.
struct Picture {
  TQSImage* image = nullptr;
  TGfxImage* texture = nullptr;
  int frame = 0;
  // Columns left to left + width - 1 of the visible part, read back at once:
  // every pixel read alone would wait for the driver.
  int left = 0, width = 0;
  std::vector<uint32_t> pixels;
  bool Read(int x, int w) {
    left = x;
    width = w;
    return texture->ReadPixels(frame, x, 0, w, texture->VisibleHeight(), pixels);
  }
  uint32_t Pixel(int x, int y) const {
    return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x - left)];
  }
  int Alpha(int x, int y) const { return static_cast<int>(Pixel(x, y) >> 24); }
};

Picture PictureArg(TQSInterpreter& in, const TVarList& args) {
  Picture p;
  p.image = game::FirstArg<TQSImage>(in, args);
  p.texture = p.image ? p.image->Loaded() : nullptr;
  if (!p.texture || p.texture->VisibleWidth() <= 0 || p.texture->VisibleHeight() <= 0) return {};
  p.frame = p.image->Anim();
  return p;
}

// A rising, spinning, shrinking spark at (x, y): frame 2, random colour,
// drawn additively.
void RisingSpark(TQSInterpreter& in, double x, double y, int layer = SpritePool::kTopLayer) {
  TQSDB* root = RootOf(in);
  if (!root) return;
  SpriteMotion m;
  m.angle = qs::Random(360);
  m.x = x;
  m.y = y;
  m.scale = 0.5 + qs::Random(50) / 100.0;
  m.angleStep = qs::Random(10) - 5;
  m.scaleStep = -0.02;
  m.xStep = 0;
  m.yStep = -1.0;
  root->Sprites().Add(2, "", 260, layer, m);
}

// Every tenth pixel (both directions) whose colour word exceeds $64FFFFFF,
// that is whose alpha is above 100, gets a spark of its own colour.
void SparkOnOpaquePixels(TQSInterpreter& in, const TVarList& args, const SpriteMotion& motion, int layer) {
  Picture p = PictureArg(in, args);
  TQSDB* root = RootOf(in);
  if (!p.texture || !root) return;
  const int w = p.texture->VisibleWidth(), h = p.texture->VisibleHeight();
  if (!p.Read(0, w)) return;
  for (int y = 0; y < h; y += 10) {
    for (int x = 0; x < w; x += 10) {
      const uint32_t pixel = p.Pixel(x, y);
      if (pixel <= 0x64FFFFFFu) continue;
      SpriteMotion m = motion;
      m.x = p.image->AbsX() + x;
      m.y = p.image->AbsY() + y;
      root->Sprites().Add(2, std::to_string(pixel & 0xFFFFFF), 260, layer, m);
    }
  }
}

}  // namespace

void RegisterGameNatives(TQSInterpreter& in) {
  for (const GameNative& g : kGame) in.SetFunction(g.name, g.fn);
}

namespace natives {

// A hovered image flashes up (with a sound when it was hidden) and fades
// out over 17 calls afterwards.
QS_NATIVE(J2L4P) {
  auto* image = game::FirstArg<TQSImage>(in, args);
  EngineState* st = EngineOf(in);
  if (!image || !st) return true;
  const int trans = game::Int(*image, "HXTRANS");
  if (st->underCursor != 0 && st->underCursor == image->Handle()) {
    if (trans == 0) game::PlayEntry(in, "Lev18.Ok");
    game::SetInt(*image, "HXTRANS", 255);
  } else if (trans != 0) {
    game::SetInt(*image, "HXTRANS", std::max(0, trans - 15));
  }
  return true;
}

// A spark at the topmost fully opaque pixel of a random column.
QS_NATIVE(StarsTopToUp) {
  Picture p = PictureArg(in, args);
  if (!p.texture) return true;
  const int x = qs::Random(p.texture->VisibleWidth());
  if (!p.Read(x, 1)) return true;
  for (int y = 0; y < p.texture->VisibleHeight(); ++y) {
    if (p.Alpha(x, y) < 255) continue;
    RisingSpark(in, p.image->X() + x, p.image->Y() + y - 1);
    return true;
  }
  return true;
}

// A spark at the lower end of the first run of a random column whose alpha
// exceeds the threshold (second argument, default 100), on the layer of the
// third (default above every screen layer).
QS_NATIVE(StarsToUp) {
  Picture p = PictureArg(in, args);
  if (!p.texture) return true;
  int threshold = 100, layer = SpritePool::kTopLayer;
  try {
    if (args.Count() >= 2) threshold = IntArg(args, 1);
    if (args.Count() >= 3) layer = IntArg(args, 2);
  } catch (const ConversionError&) {
    return true;
  }
  const int x = qs::Random(p.texture->VisibleWidth()), h = p.texture->VisibleHeight();
  if (!p.Read(x, 1)) return true;
  int y = 0;
  while (y < h && p.Alpha(x, y) <= threshold) ++y;
  while (y < h && p.Alpha(x, y) >= threshold) ++y;
  if (y < h) RisingSpark(in, p.image->X() + x, p.image->Y() + y, layer);
  return true;
}

// Sparks that stay and shrink.
QS_NATIVE(StarsAll) {
  SpriteMotion m;
  m.scale = 0.5;
  m.scaleStep = -0.02;
  SparkOnOpaquePixels(in, args, m, SpritePool::kTopLayer);
  return true;
}

// Sparks that rise while they shrink.
QS_NATIVE(StarsAll2) {
  SpriteMotion m;
  m.scale = 0.5;
  m.scaleStep = -0.02;
  m.yStep = -1.0;
  m.angleStep = 3;
  SparkOnOpaquePixels(in, args, m, SpritePool::kTopLayer);
  return true;
}

// Sparks that drift apart in random directions, on the image's own layer.
QS_NATIVE(StarsAll3) {
  auto* image = game::FirstArg<TQSImage>(in, args);
  if (!image) return true;
  SpriteMotion m;
  m.scale = 0.7;
  m.scaleStep = -0.03;
  m.xStep = (qs::Random(21) - 10) / 10.0;
  m.yStep = (qs::Random(21) - 10) / 10.0;
  SparkOnOpaquePixels(in, args, m, image->Order());
  return true;
}

}  // namespace natives
}  // namespace qs
