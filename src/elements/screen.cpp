#include "elements/screen.h"

namespace qs {

TQSScreen::TQSScreen() : TQSElement(*FindClassSchema("TQSScreen")) {
  // Screens process and take the mouse even while invisible; the shell's
  // choice of the current screen decides what is shown.
  SetMousedNotVis(true);
}

void TQSScreen::Init() {
  if (!AutoInit()) {
    SetInitDone(true);
    return;
  }
  TQSElement::Init();
}

TQSExScreen::TQSExScreen() : TQSElement(*FindClassSchema("TQSExScreen")) {}

TQSElement* TQSExScreen::Referenced() const {
  TQSElement* e = ObScreen() != 0 ? FindByKey(ObScreen()) : nullptr;
  return e && e->Class().name == "TQSScreen" ? e : nullptr;
}

int TQSExScreen::GetSizeX() const {
  TQSElement* s = Referenced();
  return s ? s->GetSizeX() : 0;
}

int TQSExScreen::GetSizeY() const {
  TQSElement* s = Referenced();
  return s ? s->GetSizeY() : 0;
}

}  // namespace qs
