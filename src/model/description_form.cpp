/*
 * Renders a codec Record tree as ordered JSON, and from that as YAML, for reading by people. Class
 * names, variable names and text values are converted from CP1251 to UTF-8. Counts and tails
 * appear only when the decoded values alone cannot reproduce them, and unparsed bytes are shown as
 * lowercase hex.
 */
#include "model/description_form.h"

#include "model/property_json.h"
#include "platform/cp1251.h"

namespace qs {
namespace {

using Json = nlohmann::ordered_json;
using codec::Record;
using codec::Value;
using codec::VarEntry;

// Two lowercase digits per byte, high nibble first; the byte 0x1F becomes "1f".
std::string ToHex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (char c : bytes) {
    out += kDigits[static_cast<uint8_t>(c) >> 4];
    out += kDigits[static_cast<uint8_t>(c) & 15];
  }
  return out;
}

Json ValueToJson(const PropDef& prop, const Value& v) { return PropertyValueToJson(prop, v.i, v.r, v.s); }

bool IsLetter(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Letters as themselves, any other byte as its number.
Json TagToJson(uint8_t tag) {
  // 'W' becomes "W", and a tag byte of 0 stays the number 0.
  if (IsLetter(tag)) return std::string(1, static_cast<char>(tag));
  return tag;
}

Json VarToJson(const VarEntry& e) {
  Json j;
  j["name"] = Cp1251ToUtf8(e.name);
  j["tag"] = TagToJson(e.tag);
  switch (e.tag) {
    case 'E': j["value"] = RealToJson(e.r); break;
    case 'I':
    case 'O': j["value"] = e.i; break;
    case 'S': j["value"] = Cp1251ToUtf8(e.s); break;
    case 'W': {
      // Value 0x00020005 gives value 5 and high 2. The high half is written only when it is
      // non-zero.
      auto u = static_cast<uint32_t>(e.i);
      j["value"] = u & 0xFFFF;
      // The bytes the player ignores, kept so the entry rebuilds exactly.
      if (u >> 16) j["high"] = u >> 16;
      if (e.discarded) j["discarded"] = e.discarded;
      break;
    }
    default: break;
  }
  return j;
}

}  // namespace

Json RecordToJson(const Record& r) {
  Json j = Json::object();
  if (r.has_name) {
    j["class"] = Cp1251ToUtf8(r.class_name);
    j["marker"] = r.marker;
  }
  if (r.has_name && r.schema) {
    if (!r.value_count) {
      // Null says the class is known but its value count could not be read.
      j["count"] = nullptr;
    } else {
      // Written only when the values alone would not restore N. For example, N = 40 in a
      // 38-property class, a truncated value list, or a negative N all show the count.
      if (static_cast<size_t>(*r.value_count) != r.values.size() || *r.value_count < 0) j["count"] = *r.value_count;
      Json props = Json::object();
      for (size_t k = 0; k < r.values.size(); ++k)
        props[std::string(r.schema->props[k].name)] = ValueToJson(r.schema->props[k], r.values[k]);
      j["properties"] = std::move(props);
    }
    if (r.marker) {
      if (!r.var_count) {
        // Without a value count nothing after it was read, so variable_count is omitted instead of
        // being set to null.
        if (r.value_count) j["variable_count"] = nullptr;
      } else {
        if (*r.var_count < 0 || static_cast<size_t>(*r.var_count) != r.vars.size())
          j["variable_count"] = *r.var_count;
        Json vars = Json::array();
        for (const auto& e : r.vars) vars.push_back(VarToJson(e));
        j["variables"] = std::move(vars);
      }
    }
    if (!r.children.empty()) {
      Json children = Json::array();
      for (const auto& c : r.children) children.push_back(RecordToJson(c));
      j["children"] = std::move(children);
    }
  }
  // A record without a name always gets a tail, even an empty one, so its absence from the output
  // is not ambiguous.
  if (!r.tail.empty() || !r.has_name) j["tail"] = ToHex(r.tail);
  return j;
}

std::string DescriptionToYaml(const codec::Record& record) { return ToYaml(RecordToJson(record)); }

}  // namespace qs
