#include "elements/shape.h"

namespace qs {

TQSShape::TQSShape() : TQSShape(*FindClassSchema("TQSShape")) {}
TQSShape::TQSShape(const ClassDef& cls) : TQSElement(cls) {}

void TQSShape::WriteProp(int index, const Variant& v) {
  if (IdAt(index) == PropId::hxColor)
    Store(index, Variant::Int64(v.raw_int() & 0xFFFFFF));
  else
    TQSElement::WriteProp(index, v);
}

TQSShapeEff::TQSShapeEff() : TQSShape(*FindClassSchema("TQSShapeEff")) {}

}  // namespace qs
