// The readable form of a game description record tree: a JSON tree for
// dumps (written as JSON or YAML) and a YAML/JSON document read back into
// records for building. Texts are UTF-8 here and code page bytes in records.
#pragma once

#include <yaml-cpp/yaml.h>

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "model/description_codec.h"

namespace qs::tool {

nlohmann::ordered_json RecordToJson(const codec::Record& record);

// A document that cannot become a description; the message names the line.
class FormError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Element properties may be written in any order and may skip some: missing
// ones below the highest given index take the class defaults.
codec::Record RecordFromYaml(const YAML::Node& node);

}  // namespace qs::tool
