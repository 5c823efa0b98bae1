#include "game/element_natives.h"

#include <chrono>

#include "elements/image.h"
#include "elements/shape.h"
#include "game/native_args.h"
#include "render/image_textures.h"

namespace qs::natives {
namespace {

// Runs one operation on the first argument when it is an element.
template <typename Op>
bool OnElement(TQSInterpreter& in, const TVarList& args, Op op) {
  if (TQSElement* e = ElementArg(in, args, 0)) op(*e);
  return true;
}

// GetAlpha and GetPixel: the pixel (x, y) of the image's current frame in
// colour layout; false when the arguments name no loaded picture.
bool ImagePixel(TQSInterpreter& in, const TVarList& args, uint32_t& pixel) {
  auto* image = ElementArgOf<TQSImage>(in, args, 0);
  TGfxImage* picture = image ? image->Loaded() : nullptr;
  if (!picture) return false;
  const int x = IntArg(args, 1), y = IntArg(args, 2);
  return picture->ReadPixel(image->Anim(), x, y, pixel);
}

}  // namespace

QS_NATIVE(Update) { return OnElement(in, args, [](TQSElement& e) { e.Update(); }); }
QS_NATIVE(Process) { return OnElement(in, args, [](TQSElement& e) { e.Process(); }); }
QS_NATIVE(Show) { return OnElement(in, args, [](TQSElement& e) { e.Show(); }); }
QS_NATIVE(MsDown) { return OnElement(in, args, [](TQSElement& e) { e.MouseDown(); }); }
QS_NATIVE(MsUp) { return OnElement(in, args, [](TQSElement& e) { e.MouseUp(); }); }
QS_NATIVE(MsMove) { return OnElement(in, args, [](TQSElement& e) { e.MouseMove(); }); }
// The repeated initialisation, which runs even where AutoInit is off.
QS_NATIVE(Init) { return OnElement(in, args, [](TQSElement& e) { e.InitPr(); }); }
QS_NATIVE(InitValues) { return OnElement(in, args, [](TQSElement& e) { e.RestoreSnapshotTree(); }); }
QS_NATIVE(ToFront) { return OnElement(in, args, [](TQSElement& e) { e.ToFront(); }); }

// The time shapes take to draw their targets on a script's request is
// added up for diagnostics.
QS_NATIVE(Render) {
  auto* shape = ElementArgOf<TQSShape>(in, args, 0);
  if (!shape) return true;
  const auto start = std::chrono::steady_clock::now();
  shape->RenderTarget();
  if (EngineState* st = EngineOf(in)) {
    st->renderTargetSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++st->renderTargetCalls;
  }
  return true;
}

QS_NATIVE(MoveTo) {
  if (!HasCount(args, 3) || !IsReference(args, 0)) return true;
  const int x = IntArg(args, 1), y = IntArg(args, 2);
  if (TQSElement* e = ElementArg(in, args, 0)) e->SetPos(x, y);
  result.Value = Variant::Byte(0);
  return true;
}

QS_NATIVE(GetAlpha) {
  if (!HasCount(args, 3) || !IsReference(args, 0)) return true;
  uint32_t pixel;
  result.Value = ImagePixel(in, args, pixel) ? Variant::Integer(static_cast<int32_t>(pixel >> 24)) : Variant::Byte(0);
  return true;
}

QS_NATIVE(GetPixel) {
  if (!HasCount(args, 3) || !IsReference(args, 0)) return true;
  uint32_t pixel;
  result.Value =
      ImagePixel(in, args, pixel) ? Variant::Integer(static_cast<int32_t>(pixel & 0xFFFFFF)) : Variant::Byte(0);
  return true;
}

}  // namespace qs::natives
