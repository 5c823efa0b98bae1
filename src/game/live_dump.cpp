#include "game/live_dump.h"

#include <bit>
#include <cmath>
#include <cstdio>

#include "model/element.h"
#include "platform/cp1251.h"

namespace qs {
namespace {

using Json = nlohmann::ordered_json;

Json Real(double r) {
  if (std::isfinite(r)) return r;
  char buf[40];
  std::snprintf(buf, sizeof buf, "bits:0x%016llX", static_cast<unsigned long long>(std::bit_cast<uint64_t>(r)));
  return std::string(buf);
}

Json PropertyValue(const PropDef& p, const Variant& v) {
  switch (p.kind) {
    case PropKind::Real: return Real(v.raw_float());
    case PropKind::Text: return Cp1251ToUtf8(v.raw_string());
    case PropKind::Cardinal: return static_cast<uint32_t>(v.raw_int());
    case PropKind::Bool: return v.raw_int() != 0;
    case PropKind::Enum:
      if (p.enumDef && v.raw_int() >= 0 && static_cast<size_t>(v.raw_int()) < p.enumDef->values.size())
        return std::string(p.enumDef->values[static_cast<size_t>(v.raw_int())]);
      return v.raw_int();
    default: return v.raw_int();
  }
}

Json VariableValue(const TQSElement& owner, const Variant& v) {
  switch (v.kind()) {
    case VKind::Empty: return nullptr;
    case VKind::Float:
    case VKind::Date: return Real(v.raw_float());
    case VKind::String: return Cp1251ToUtf8(v.raw_string());
    case VKind::Boolean: return v.raw_int() != 0;
    case VKind::Reference: {
      const TQSElement* target = owner.Resolve(v.handle());
      return target ? target->Key() : 0;
    }
    default: return v.raw_int();
  }
}

}  // namespace

Json LiveTreeToJson(const TQSElement& e) {
  Json j;
  j["class"] = std::string(e.Class().name);
  j["marker"] = e.HasVariables();
  Json props = Json::object();
  for (int i = 0; i < e.PropertyCount(); ++i) {
    const PropDef& p = e.Class().props[static_cast<size_t>(i)];
    props[std::string(p.name)] = PropertyValue(p, e.GetProperty(i));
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
