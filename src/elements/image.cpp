#include "elements/image.h"

#include <algorithm>

namespace qs {

namespace {

// round(v × 1000) as a 32-bit signed number, read back ÷ 1000.
double Thousandths(double v) {
  double t = RoundHalfEven(v * 1000);
  if (!(t == t)) t = 0;  // NaN
  t = std::clamp(t, -2147483648.0, 2147483647.0);
  return t / 1000;
}

}  // namespace

TQSImage::TQSImage() : TQSElement(*FindClassSchema("TQSImage")) {}

Variant TQSImage::ReadProp(int index) const {
  switch (IdAt(index)) {
    case PropId::rX: return Variant::Float(PosX());
    case PropId::rY: return Variant::Float(PosY());
    default: return TQSElement::ReadProp(index);
  }
}

void TQSImage::WriteProp(int index, const Variant& v) {
  switch (IdAt(index)) {
    case PropId::rX: SetPosX(v.raw_float()); break;
    case PropId::rY: SetPosY(v.raw_float()); break;
    case PropId::Scale:
    case PropId::Angle: Store(index, Variant::Float(Thousandths(v.raw_float()))); break;
    case PropId::hxColor: Store(index, Variant::Int64(v.raw_int() & 0xFFFFFF)); break;
    default: TQSElement::WriteProp(index, v);
  }
}

}  // namespace qs
