/*
 * Turns a raw property value into JSON by the property's kind, so the caller does not need to know
 * which representation the kind uses.
 */
#include "model/property_json.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/cp1251.h"

namespace qs {

nlohmann::ordered_json RealToJson(double r) {
  // JSON numbers cannot hold infinity or NaN, so those are written as text holding their 64-bit
  // pattern in hex.
  if (std::isfinite(r)) return r;
  char buf[40];
  std::snprintf(buf, sizeof buf, "bits:0x%016llX", static_cast<unsigned long long>(std::bit_cast<uint64_t>(r)));
  return std::string(buf);
}

nlohmann::ordered_json PropertyValueToJson(const PropDef& p, int64_t i, double r, std::string_view s) {
  switch (p.kind) {
    case PropKind::Real: return RealToJson(r);
    case PropKind::Text: return Cp1251ToUtf8(s);
    // The int64 is truncated to 32 bits unsigned.
    case PropKind::Cardinal: return static_cast<uint32_t>(i);
    case PropKind::Bool:
      // Only 0 and 1 become false and true; a stored 2 stays the number 2.
      if (i == 0 || i == 1) return i == 1;
      return i;
    case PropKind::Enum:
      // The enumeration name is used only when the index falls inside its value list.
      if (p.enumDef && i >= 0 && static_cast<size_t>(i) < p.enumDef->values.size())
        return std::string(p.enumDef->values[static_cast<size_t>(i)]);
      return i;
    default: return i;
  }
}

}  // namespace qs
