// Published property values in the readable JSON form that description dumps
// and live tree dumps share: texts as UTF-8, enumerations by value name,
// booleans as true/false, reals that a number cannot carry as "bits:0x...".
#pragma once

#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

#include "model/class_schema.h"

namespace qs {

nlohmann::ordered_json RealToJson(double r);

// The value of property p held as integer i, real r or code page text s,
// whichever its kind uses. A boolean or enumeration outside its values
// stays a number.
nlohmann::ordered_json PropertyValueToJson(const PropDef& p, int64_t i, double r, std::string_view s);

}  // namespace qs
