// The element tree as it is now, in the readable form of description dumps:
// every element with its class, current published property values and
// variables, nested. Used by the player's --dump and by tests.
#pragma once

#include <nlohmann/json.hpp>

namespace qs {

class TQSElement;

// {"class", "marker", "properties" (by name, index order), "variables"
// ([{"name", "kind", "value"}]), "children"}. Texts are UTF-8; References
// are given as the Key of the element they name (0 for NIL or a destroyed
// element); reals that a number cannot carry travel as "bits:0x...".
nlohmann::ordered_json LiveTreeToJson(const TQSElement& element);

}  // namespace qs
