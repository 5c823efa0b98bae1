// Reading the readable form of a game description (model/description_form.h
// writes it) back into records for building.
#pragma once

#include <yaml-cpp/yaml.h>

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "model/description_codec.h"
#include "model/description_form.h"

namespace qs::tool {

// A document that cannot become a description; the message names the line.
class FormError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Element properties may be written in any order and may skip some: missing
// ones below the highest given index take the class defaults.
codec::Record RecordFromYaml(const YAML::Node& node);

}  // namespace qs::tool
