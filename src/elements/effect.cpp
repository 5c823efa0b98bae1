#include "elements/effect.h"

namespace qs {

TQSEffect::TQSEffect() : TQSElement(*FindClassSchema("TQSEffect")) {}

}  // namespace qs
