/*
 * Turns a YAML element tree into codec records for building a game description. RecordFromYaml
 * checks an element's keys and looks up its class schema. It then fills property values by schema
 * index, reads the variable list, and recurses into child elements. Every scalar goes through a
 * typed parser that converts text to code page 1251 or reads an integer or real with range checks.
 * Any problem throws FormError through Fail, which prefixes the line of the offending node, so the
 * first bad value stops the whole read and no partial record is returned.
 */
#include "qstool/description_form.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <set>

#include "platform/cp1251.h"
#include "platform/text.h"

namespace qs::tool {
namespace {

using codec::Record;
using codec::Value;
using codec::VarEntry;

// Reals that a number cannot carry exactly (infinities, NaNs) travel as bits.
constexpr std::string_view kBitsPrefix = "bits:";

// Only ASCII A to Z and a to z count; ParseTag uses this to take a one-letter tag such as W as its
// own byte.
bool IsLetter(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// --- reading ---------------------------------------------------------------

[[noreturn]] void Fail(const YAML::Node& at, const std::string& message) {
  // yaml-cpp marks count lines from 0, hence the +1 so the message matches the line an editor
  // shows.
  throw FormError("line " + std::to_string(at.Mark().line + 1) + ": " + message);
}

// Maps and sequences are refused, so every typed parser below sees plain text; a null node is not
// scalar either, which is why ParseText and ParseCount test IsNull before calling this.
std::string ScalarOf(const YAML::Node& n, const std::string& what) {
  if (!n.IsScalar()) Fail(n, what + " must be a single value");
  return n.Scalar();
}

// Takes an optional sign and an optional 0x or 0X prefix, reads the magnitude unsigned, then
// applies the sign; e.g. "-0x10" gives -16. The magnitude is capped at 2^62, so the negation and
// int64 cast cannot overflow before the caller's lo to hi check.
int64_t ParseInt(const YAML::Node& n, const std::string& what, int64_t lo, int64_t hi) {
  std::string s = ScalarOf(n, what);
  std::string_view v = s;
  bool neg = !v.empty() && v[0] == '-';
  if (neg || (!v.empty() && v[0] == '+')) v.remove_prefix(1);
  int base = 10;
  // The size test demands a digit after the prefix; a bare "0x" stays base 10 and then fails,
  // because reading stops at the x.
  if (v.size() > 2 && v[0] == '0' && (v[1] == 'x' || v[1] == 'X')) {
    base = 16;
    v.remove_prefix(2);
  }
  uint64_t u = 0;
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), u, base);
  // end must reach the end of the string, so trailing junk such as "12a" is refused; a string
  // empty after its sign is refused too.
  if (v.empty() || ec != std::errc() || end != v.data() + v.size() || u > (uint64_t{1} << 62))
    Fail(n, what + ": \"" + s + "\" is not an integer");
  int64_t r = neg ? -static_cast<int64_t>(u) : static_cast<int64_t>(u);
  if (r < lo || r > hi) Fail(n, what + ": " + s + " is out of range");
  return r;
}

int32_t ParseInt32(const YAML::Node& n, const std::string& what) {
  return static_cast<int32_t>(ParseInt(n, what, INT32_MIN, INT32_MAX));
}

// Cardinals (colours, draw effects) are written unsigned; the file holds the same 32 bits.
int32_t ParseBits32(const YAML::Node& n, const std::string& what) {
  // The range spans both signed and unsigned 32-bit values, so 0xFFFFFFFF and -1 give the same
  // bits and both come back as int32 -1.
  return static_cast<int32_t>(static_cast<uint32_t>(ParseInt(n, what, INT32_MIN, UINT32_MAX)));
}

// Two forms are read. One is "bits:" followed by hex digits, optionally 0x-prefixed, of the
// double's 64-bit pattern, which are bit-cast unchanged so infinities and NaNs survive. The other
// is a plain decimal number, which must be finite.
double ParseReal(const YAML::Node& n, const std::string& what) {
  std::string s = ScalarOf(n, what);
  if (s.starts_with(kBitsPrefix)) {
    std::string_view hex = std::string_view(s).substr(kBitsPrefix.size());
    if (hex.starts_with("0x") || hex.starts_with("0X")) hex.remove_prefix(2);
    uint64_t bits = 0;
    auto [end, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), bits, 16);
    if (hex.empty() || ec != std::errc() || end != hex.data() + hex.size()) Fail(n, what + ": bad bits \"" + s + "\"");
    return std::bit_cast<double>(bits);
  }
  std::string_view v = s;
  if (!v.empty() && v[0] == '+') v.remove_prefix(1);
  double d = 0;
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), d);
  // Infinities and NaNs spelled in decimal are refused, so they can only arrive through the bits
  // form; from_chars also reports an exponent out of range as an error.
  if (v.empty() || ec != std::errc() || end != v.data() + v.size() || !std::isfinite(d))
    Fail(n, what + ": \"" + s + "\" is not a number");
  return d;
}

int32_t ParseBool(const YAML::Node& n, const std::string& what) {
  std::string s = ScalarOf(n, what);
  std::string low;
  // Lowering is ASCII only, so TRUE and False match; anything else falls through to an integer,
  // which lets a flag hold values other than 0 and 1.
  for (char c : s) low += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  if (low == "true") return 1;
  if (low == "false") return 0;
  return ParseInt32(n, what);
}

std::string ParseText(const YAML::Node& n, const std::string& what) {
  if (n.IsNull()) return {};
  std::string s = ScalarOf(n, what);
  // The !crlf tag puts a CR before each LF, so text written with plain line breaks comes back with
  // CR LF pairs; without the tag, line ends stay as YAML delivers them.
  if (n.Tag() == "!crlf") {
    std::string expanded;
    for (char c : s) {
      if (c == '\n') expanded += '\r';
      expanded += c;
    }
    s = std::move(expanded);
  }
  std::string out;
  if (!Utf8ToCp1251(s, out)) Fail(n, what + ": text has characters that code page 1251 lacks");
  return out;
}

// A name is matched case-insensitively in code page 1251 against the schema's list and yields its
// position. Only after that fails is a value starting with a digit or minus read as a raw index,
// so indices past the list pass through unchecked.
int32_t ParseEnum(const YAML::Node& n, const PropDef& prop, const std::string& what) {
  std::string s = ScalarOf(n, what);
  if (prop.enumDef) {
    for (size_t k = 0; k < prop.enumDef->values.size(); ++k)
      if (Cp1251EqualNoCase(prop.enumDef->values[k], s)) return static_cast<int32_t>(k);
  }
  if (!s.empty() && (s[0] == '-' || (s[0] >= '0' && s[0] <= '9'))) return ParseInt32(n, what);
  std::string names;
  if (prop.enumDef)
    for (auto v : prop.enumDef->values) names += (names.empty() ? "" : ", ") + std::string(v);
  // The error lists the allowed names; with no enum definition that list is empty.
  Fail(n, what + ": \"" + s + "\" is none of " + names);
}

// Only the field matching the property's kind is filled, and the other Value fields keep their
// defaults; any kind not listed is read as a signed 32-bit integer.
Value ParseValue(const YAML::Node& n, const PropDef& prop, const std::string& what) {
  Value v;
  switch (prop.kind) {
    case PropKind::Real: v.r = ParseReal(n, what); break;
    case PropKind::Text: v.s = ParseText(n, what); break;
    case PropKind::Cardinal: v.i = ParseBits32(n, what); break;
    case PropKind::Bool: v.i = ParseBool(n, what); break;
    case PropKind::Enum: v.i = ParseEnum(n, prop, what); break;
    default: v.i = ParseInt32(n, what); break;
  }
  return v;
}

// All three default fields are copied whatever the kind, so a gap filler carries exactly what the
// class declares.
Value DefaultValue(const PropDef& prop) {
  Value v;
  v.i = static_cast<int32_t>(prop.def.i);
  v.r = prop.def.r;
  v.s = std::string(prop.def.s);
  return v;
}

// Spaces and newlines are dropped first, so a long block may be wrapped over lines. Each remaining
// pair of digits gives one byte, high digit first; e.g. "0A ff" gives bytes 10 and 255.
std::string ParseHex(const YAML::Node& n, const std::string& what) {
  std::string s = ScalarOf(n, what);
  auto digit = [](char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
  };
  std::string out;
  std::string digits;
  for (char c : s)
    if (c != ' ' && c != '\n') digits += c;
  if (digits.size() % 2) Fail(n, what + ": odd number of hex digits");
  for (size_t i = 0; i < digits.size(); i += 2) {
    int hi = digit(digits[i]), lo = digit(digits[i + 1]);
    if (hi < 0 || lo < 0) Fail(n, what + ": not hex digits");
    out += static_cast<char>(hi << 4 | lo);
  }
  return out;
}

// A single ASCII letter stands for its own byte ('W' is 87); anything else must be a number from 0
// to 255.
uint8_t ParseTag(const YAML::Node& n) {
  std::string s = ScalarOf(n, "tag");
  if (s.size() == 1 && IsLetter(static_cast<uint8_t>(s[0]))) return static_cast<uint8_t>(s[0]);
  return static_cast<uint8_t>(ParseInt(n, "tag", 0, 255));
}

// Fields are gathered first and checked after the loop, so their order in the map does not matter.
// The tag decides, through codec::TagHasValue, whether a value must be present, and it also
// decides how the value is read.
VarEntry ParseVar(const YAML::Node& n) {
  if (!n.IsMap()) Fail(n, "a variable must be a map with name, tag and value");
  VarEntry e;
  bool has_value = false, has_tag = false, has_high = false, has_discarded = false;
  YAML::Node value, high, discarded;
  for (const auto& kv : n) {
    std::string key = kv.first.Scalar();
    if (key == "name") e.name = ParseText(kv.second, "variable name");
    else if (key == "tag") { e.tag = ParseTag(kv.second); has_tag = true; }
    else if (key == "value") { value = kv.second; has_value = true; }
    else if (key == "high") { high = kv.second; has_high = true; }
    else if (key == "discarded") { discarded = kv.second; has_discarded = true; }
    else if (key == "kind") Fail(kv.first, "\"kind\" belongs to a live dump, which cannot be built; give \"tag\"");
    else Fail(kv.first, "unknown variable field \"" + key + "\"");
  }
  // The name is already in code page 1251 at this point, so it is converted back to UTF-8 for the
  // message.
  if (!has_tag) Fail(n, "variable \"" + Cp1251ToUtf8(e.name) + "\" has no tag");
  std::string what = "variable " + Cp1251ToUtf8(e.name);
  if (codec::TagHasValue(e.tag) && !has_value) Fail(n, what + " has no value");
  if (!codec::TagHasValue(e.tag) && has_value) Fail(n, what + ": tag " + std::to_string(e.tag) + " carries no value");
  if ((has_high || has_discarded) && e.tag != 'W') Fail(n, what + ": high and discarded belong to W entries");
  switch (e.tag) {
    case 'E': e.r = ParseReal(value, what); break;
    case 'I': e.i = ParseInt32(value, what); break;
    case 'O': e.i = ParseBits32(value, what); break;
    case 'S': e.s = ParseText(value, what); break;
    case 'W': {
      // A W value is two 16-bit halves: value is the low half and high the upper one, 0 when
      // absent. E.g. value 5 with high 1 gives 0x00010005, that is 65541.
      auto low = static_cast<uint32_t>(ParseInt(value, what, 0, 0xFFFF));
      uint32_t hi = has_high ? static_cast<uint32_t>(ParseInt(high, what + " high", 0, 0xFFFF)) : 0;
      e.i = static_cast<int32_t>(hi << 16 | low);
      if (has_discarded) e.discarded = ParseBits32(discarded, what + " discarded");
      break;
    }
    // Other tags keep only their name and tag.
    default: break;
  }
  return e;
}

// An explicit count: a number, or null when the file ends before it.
std::optional<int32_t> ParseCount(const YAML::Node& n, const std::string& what) {
  // Null becomes nullopt, which RecordFromYaml takes as a record that ends before this count.
  if (n.IsNull()) return std::nullopt;
  return ParseInt32(n, what);
}

}  // namespace

Record RecordFromYaml(const YAML::Node& node) {
  if (!node.IsMap()) Fail(node, "an element must be a map with class, properties, variables and children");
  // Every key is checked before anything is parsed, so a misspelt key fails even where it would
  // otherwise be ignored.
  static const std::set<std::string> kKeys = {"class", "marker", "count", "properties", "variables",
                                              "variable_count", "children", "tail"};
  for (const auto& kv : node) {
    std::string key = kv.first.Scalar();
    if (!kKeys.count(key)) Fail(kv.first, "unknown element field \"" + key + "\"");
  }
  Record r;
  if (node["tail"]) r.tail = ParseHex(node["tail"], "tail");
  // Without a class the element is only a raw tail, so every other key is refused and has_name is
  // cleared.
  if (!node["class"]) {
    for (const char* key : {"marker", "count", "properties", "variables", "variable_count", "children"})
      if (node[key]) Fail(node, std::string("an element without class can only have a tail, not ") + key);
    if (!node["tail"]) Fail(node, "an element needs a class");
    r.has_name = false;
    return r;
  }
  std::string cls = ScalarOf(node["class"], "class");
  if (!Utf8ToCp1251(cls, r.class_name)) Fail(node["class"], "class name has characters that code page 1251 lacks");
  r.schema = FindClassSchema(r.class_name);
  // When marker is not given, it follows whether a variables key is present, even a null one.
  r.marker = node["marker"] ? ParseBool(node["marker"], "marker") != 0 : static_cast<bool>(node["variables"]);
  // A class with no schema keeps only its name, marker and tail.
  if (!r.schema) {
    for (const char* key : {"count", "properties", "variables", "variable_count", "children"})
      if (node[key]) Fail(node, "unknown class \"" + cls + "\" can only have a tail, not " + key);
    return r;
  }
  const std::string in_class = " in " + cls;
  YAML::Node props = node["properties"];
  if (props && !props.IsNull()) {
    if (!props.IsMap()) Fail(props, "properties must be a map of name: value");
    std::vector<bool> given(r.schema->props.size(), false);
    for (const auto& kv : props) {
      std::string name = kv.first.Scalar();
      int idx = FindProp(*r.schema, name);
      if (idx < 0) Fail(kv.first, "no property \"" + name + "\"" + in_class);
      auto k = static_cast<size_t>(idx);
      if (given[k]) Fail(kv.first, "property \"" + name + "\" given twice");
      given[k] = true;
      while (r.values.size() <= k) r.values.push_back(DefaultValue(r.schema->props[r.values.size()]));
      r.values[k] = ParseValue(kv.second, r.schema->props[k], std::string(r.schema->props[k].name));
    }
  }
  // An explicit count may differ from the number of values; when absent, it is the number of
  // values filled in, and a null count gives nullopt.
  r.value_count = node["count"] ? ParseCount(node["count"], "count") : static_cast<int32_t>(r.values.size());
  // With no count the record stops before it, so nothing that follows the count in the record may
  // be given.
  if (!r.value_count) {
    for (const char* key : {"properties", "variables", "variable_count", "children"})
      if (node[key]) Fail(node, std::string("without a count there can be no ") + key);
    return r;
  }
  // codec::ValueSlots decides how many values the count leaves room for; more filled values than
  // that are refused.
  if (r.values.size() > codec::ValueSlots(r))
    Fail(node["count"], "count " + std::to_string(*r.value_count) + " leaves no room for the properties given");
  YAML::Node vars = node["variables"];
  // With marker set but no variables key, the list stays empty and variable_count defaults to 0.
  if (!r.marker && (vars || node["variable_count"])) Fail(node, "variables need marker: true");
  if (r.marker) {
    if (vars && !vars.IsNull()) {
      if (!vars.IsSequence()) Fail(vars, "variables must be a list");
      for (const auto& v : vars) r.vars.push_back(ParseVar(v));
    }
    r.var_count = node["variable_count"] ? ParseCount(node["variable_count"], "variable_count")
                                         : static_cast<int32_t>(r.vars.size());
    // A null variable_count means the record ends before it, so any variables or children key is
    // refused, even a null one.
    if (!r.var_count && (vars || node["children"])) Fail(node, "without a variable count there can be no variables or children");
  }
  YAML::Node children = node["children"];
  if (children && !children.IsNull()) {
    if (!children.IsSequence()) Fail(children, "children must be a list");
    // Children recurse, so an error deep in the tree still reports its own line.
    for (const auto& c : children) r.children.push_back(RecordFromYaml(c));
  }
  return r;
}

}  // namespace qs::tool
