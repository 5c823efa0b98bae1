// The readable form of a game description record tree, as the tools dump it
// and `qstool build` reads it back: a JSON tree of class, marker, properties
// by name, tagged variables and children, written as JSON or YAML. Texts are
// UTF-8 here and code page bytes in records. The player's live dumps use it
// too, so what they write builds into a description.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "model/description_codec.h"
#include "model/yaml_writer.h"

namespace qs {

nlohmann::ordered_json RecordToJson(const codec::Record& record);
std::string DescriptionToYaml(const codec::Record& record);

}  // namespace qs
