// Writes a JSON value tree as block-style YAML: maps and sequences indented,
// multi-line texts as literal blocks (tagged !crlf when their line breaks are
// CR LF), every other text plain when that is unambiguous, else double-quoted.
// What yaml-cpp reads back is exactly the tree that was written.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace qs {

std::string ToYaml(const nlohmann::ordered_json& value);

}  // namespace qs
