#include "elements/text.h"

namespace qs {

TQSText::TQSText() : TQSElement(*FindClassSchema("TQSText")) {}

void TQSText::WriteProp(int index, const Variant& v) {
  switch (IdAt(index)) {
    case PropId::hxColor1:
    case PropId::hxColor2: Store(index, Variant::Int64(v.raw_int() & 0xFFFFFF)); break;
    default: TQSElement::WriteProp(index, v);
  }
}

}  // namespace qs
