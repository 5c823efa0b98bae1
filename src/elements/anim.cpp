#include "elements/anim.h"

namespace qs {

TQSAnim::TQSAnim() : TQSElement(*FindClassSchema("TQSAnim")) { SetMousedNotVis(true); }

void TQSAnim::WriteProp(int index, const Variant& v) {
  switch (IdAt(index)) {
    case PropId::Pos: Store(index, Variant::Int64(v.raw_int() < 0 ? 0 : v.raw_int())); break;
    case PropId::Angle: break;  // accepted and ignored
    default: TQSElement::WriteProp(index, v);
  }
}

TQSAnKey::TQSAnKey() : TQSElement(*FindClassSchema("TQSAnKey")) {}

TQSExAnim::TQSExAnim() : TQSElement(*FindClassSchema("TQSExAnim")) {}

TQSElement* TQSExAnim::Referenced() const {
  TQSElement* e = ObAnim() != 0 ? FindByKey(ObAnim()) : nullptr;
  return e && e->Class().name == "TQSAnim" ? e : nullptr;
}

}  // namespace qs
