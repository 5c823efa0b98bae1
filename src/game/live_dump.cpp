/*
 * Turns a live element tree into JSON or into description records, and into YAML by way of those
 * records, by walking each element's properties, variables and children recursively. Records keep
 * the raw integer, real and text of every property slot side by side, while JSON converts each
 * slot through its class's property definition. Variables are mapped by kind in both forms. A
 * Reference becomes the Key of the element it resolves to, or 0 when it resolves to nothing.
 */
#include "game/live_dump.h"

#include <limits>

#include "model/description_form.h"
#include "model/element.h"
#include "model/property_json.h"
#include "platform/cp1251.h"

namespace qs {
namespace {

using Json = nlohmann::ordered_json;

// Float and Date become reals through RealToJson, texts are converted from the code page to UTF-8,
// and Booleans become true or false. Every other kind gives its raw integer.
Json VariableValue(const TQSElement& owner, const Variant& v) {
  switch (v.kind()) {
    case VKind::Empty: return nullptr;
    case VKind::Float:
    case VKind::Date: return RealToJson(v.raw_float());
    case VKind::String: return Cp1251ToUtf8(v.raw_string());
    case VKind::Boolean: return v.raw_int() != 0;
    case VKind::Reference: {
      const TQSElement* target = owner.Resolve(v.handle());
      // A handle that no longer resolves gives 0, the same as NIL.
      return target ? target->Key() : 0;
    }
    default: return v.raw_int();
  }
}

// A variable as a description entry. A description has no tag for Int64:
// values beyond 32 bits become reals, exact up to 2^53.
codec::VarEntry VariableEntry(const TQSElement& owner, const TVarItem& item) {
  codec::VarEntry e;
  e.name = item.Name;
  const Variant& v = item.Value;
  switch (v.kind()) {
    case VKind::Empty: e.tag = 'N'; break;  // any tag without a value reads as empty
    case VKind::Float:
    case VKind::Date:
      e.tag = 'E';
      e.r = v.raw_float();
      break;
    case VKind::String:
      e.tag = 'S';
      e.s = v.raw_string();
      break;
    case VKind::Word:
      e.tag = 'W';
      // Only the low 16 bits are kept: a raw value of 0x12345 is stored as 0x2345.
      e.i = static_cast<int32_t>(v.raw_int() & 0xFFFF);
      break;
    case VKind::Reference: {
      const TQSElement* target = owner.Resolve(v.handle());
      e.tag = 'O';
      e.i = target ? target->Key() : 0;
      break;
    }
    case VKind::Boolean:
      e.tag = 'I';
      e.i = v.raw_int() != 0;
      break;
    default:
      // For example, 3000000000 is above the int32 maximum of 2147483647, so it is stored under
      // tag 'E' as the real 3e9.
      if (v.raw_int() < std::numeric_limits<int32_t>::min() || v.raw_int() > std::numeric_limits<int32_t>::max()) {
        e.tag = 'E';
        e.r = static_cast<double>(v.raw_int());
      } else {
        e.tag = 'I';
        e.i = static_cast<int32_t>(v.raw_int());
      }
  }
  return e;
}

}  // namespace

codec::Record LiveTreeToRecord(const TQSElement& e) {
  codec::Record r;
  r.class_name = std::string(e.Class().name);
  r.schema = &e.Class();
  // The marker is set when the element declares variables or currently holds any; var_count is
  // written only in that case.
  r.marker = e.HasVariables() || e.Vars().Count() > 0;
  r.value_count = e.PropertyCount();
  for (int i = 0; i < e.PropertyCount(); ++i) {
    const Variant v = e.GetProperty(i);
    codec::Value value;
    // Each slot carries all three raw readings; the schema attached to the record decides which
    // one counts.
    value.i = static_cast<int32_t>(v.raw_int());
    value.r = v.raw_float();
    value.s = v.raw_string();
    r.values.push_back(std::move(value));
  }
  if (r.marker) {
    for (const TVarItem& item : e.Vars()) r.vars.push_back(VariableEntry(e, item));
    r.var_count = static_cast<int32_t>(r.vars.size());
  }
  for (const TQSElement* c : e.Children()) r.children.push_back(LiveTreeToRecord(*c));
  return r;
}

std::string LiveTreeToYaml(const TQSElement& e) { return DescriptionToYaml(LiveTreeToRecord(e)); }

Json LiveTreeToJson(const TQSElement& e) {
  Json j;
  j["class"] = std::string(e.Class().name);
  // Unlike the record, this marker reflects HasVariables alone, not whether the variable list is
  // non-empty.
  j["marker"] = e.HasVariables();
  Json props = Json::object();
  for (int i = 0; i < e.PropertyCount(); ++i) {
    const PropDef& p = e.Class().props[static_cast<size_t>(i)];
    const Variant v = e.GetProperty(i);
    props[std::string(p.name)] = PropertyValueToJson(p, v.raw_int(), v.raw_float(), v.raw_string());
  }
  j["properties"] = std::move(props);
  Json vars = Json::array();
  for (const TVarItem& v : e.Vars())
    vars.push_back({{"name", Cp1251ToUtf8(v.Name)}, {"kind", KindName(v.Value.kind())}, {"value", VariableValue(e, v.Value)}});
  j["variables"] = std::move(vars);
  Json children = Json::array();
  for (const TQSElement* c : e.Children()) children.push_back(LiveTreeToJson(*c));
  j["children"] = std::move(children);
  return j;
}

}  // namespace qs
