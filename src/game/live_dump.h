// The element tree as it is now, for the player's --dump and for tests:
// every element with its class, current published property values and
// variables, nested.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "model/description_codec.h"

namespace qs {

class TQSElement;

// {"class", "marker", "properties" (by name, index order), "variables"
// ([{"name", "kind", "value"}]), "children"}. Texts are UTF-8; References
// are given as the Key of the element they name (0 for NIL or a destroyed
// element); reals that a number cannot carry travel as "bits:0x...".
nlohmann::ordered_json LiveTreeToJson(const TQSElement& element);

// The tree as description records, and in the YAML form `qstool build`
// turns back into a description. Variables take the description's tags;
// an element holding variables carries the variable marker.
codec::Record LiveTreeToRecord(const TQSElement& element);
std::string LiveTreeToYaml(const TQSElement& element);

}  // namespace qs
