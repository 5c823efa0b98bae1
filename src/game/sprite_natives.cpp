/*
 * Implements the sprite natives that add particles to the root's sprite list. AddStar places one
 * sprite from eight motion numbers. ImStarsR makes count random picks over an image's visible
 * pixels and adds a sprite only where the pixel's top byte reaches the minimum alpha. Both read
 * the optional frame, colour, layer and draw code through SpriteLookArgs.
 */
#include "game/sprite_natives.h"

#include <cstdint>
#include <vector>

#include "elements/image.h"
#include "game/native_args.h"
#include "render/image_textures.h"
#include "script/random.h"

namespace qs {

// Reads up to four trailing arguments starting at index first, and missing ones keep SpriteLook's
// defaults; with first 8 and 10 arguments, frame and colour are read while layer and drawCode stay
// default.
SpriteLook SpriteLookArgs(const TVarList& args, int first) {
  SpriteLook look;
  const int n = args.Count();
  if (n > first) look.frame = natives::IntArg(args, first);
  if (n > first + 1) look.colour = natives::TextArg(args, first + 1);
  if (n > first + 2) look.layer = natives::IntArg(args, first + 2);
  if (n > first + 3) look.drawCode = natives::IntArg(args, first + 3);
  return look;
}

namespace natives {

QS_NATIVE(AddStar) {
  const int n = args.Count();
  // Eight motion numbers plus up to four look arguments.
  if (n < 8 || n > 12) return false;
  SpriteMotion m;
  m.angle = FloatArg(args, 0);
  m.x = FloatArg(args, 1);
  m.y = FloatArg(args, 2);
  m.scale = FloatArg(args, 3);
  m.angleStep = FloatArg(args, 4);
  m.scaleStep = FloatArg(args, 5);
  m.xStep = FloatArg(args, 6);
  m.yStep = FloatArg(args, 7);
  const SpriteLook look = SpriteLookArgs(args, 8);
  // Without a root nothing is added, yet the native still succeeds with result 0.
  if (TQSDB* root = RootOf(in)) root->Sprites().Add(look.frame, look.colour, look.drawCode, look.layer, m);
  result.Value = Variant::Byte(0);
  return true;
}

// image, count, minimum alpha, scale, scale spread, scale step, angle,
// angle step, x step, y step [, frame [, colour [, layer [, draw code]]]]
QS_NATIVE(ImStarsR) {
  const int n = args.Count();
  // Ten required arguments plus up to four look arguments.
  if (n < 10 || n > 14) return false;
  auto* image = ElementArgOf<TQSImage>(in, args, 0);
  TGfxImage* picture = image ? image->Loaded() : nullptr;
  TQSDB* root = RootOf(in);
  // No loaded picture or no root: success, with nothing added.
  if (!picture || !root) return true;
  const int count = IntArg(args, 1);
  const int minAlpha = IntArg(args, 2);
  const double scale = FloatArg(args, 3);
  const int spread = IntArg(args, 4);
  SpriteMotion m;
  m.scaleStep = FloatArg(args, 5);
  m.angle = FloatArg(args, 6);
  m.angleStep = FloatArg(args, 7);
  m.xStep = FloatArg(args, 8);
  m.yStep = FloatArg(args, 9);
  const SpriteLook look = SpriteLookArgs(args, 10);
  const int w = picture->VisibleWidth(), h = picture->VisibleHeight();
  // Read back once: every pixel read alone would wait for the driver.
  std::vector<uint32_t> pixels;
  // A zero size, a zero count or a failed read returns success with no sprites.
  if (w <= 0 || h <= 0 || count <= 0 || !picture->ReadPixels(image->Anim(), 0, 0, w, h, pixels)) return true;
  for (int i = 0; i < count; ++i) {
    const int x = qs::Random(w), y = qs::Random(h);
    // Pixels are row-major, so pixel (x, y) is at y*w + x.
    const uint32_t pixel = pixels[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
    // Each of the count picks is a single try, so fewer than count sprites may be added; with
    // minAlpha 128, a pixel 0x40FFFFFF (top byte 64) is skipped.
    if (static_cast<int>(pixel >> 24) < minAlpha) continue;
    // The sprite starts at the image's absolute position plus the pixel's offset.
    m.x = image->AbsX() + x;
    m.y = image->AbsY() + y;
    // The spread is in hundredths: with scale 1.0, a Random(spread) draw of 25 gives a scale of
    // 1.25.
    m.scale = scale + qs::Random(spread) / 100.0;
    root->Sprites().Add(look.frame, look.colour, look.drawCode, look.layer, m);
  }
  return true;
}

}  // namespace natives
}  // namespace qs
