#include "elements/imlist.h"

namespace qs {

TQSImList::TQSImList() : TQSElement(*FindClassSchema("TQSImList")) {
  // A list handles its own mouse events; the root does not see them.
  SetNoMsQSDB(true);
}

void TQSImList::WriteProp(int index, const Variant& v) {
  switch (IdAt(index)) {
    case PropId::ElWidth:
    case PropId::ElHeight: break;  // computed by the layout; writing does nothing
    default: TQSElement::WriteProp(index, v);
  }
}

}  // namespace qs
