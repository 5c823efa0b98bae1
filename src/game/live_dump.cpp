#include "game/live_dump.h"

#include "model/element.h"
#include "model/property_json.h"
#include "platform/cp1251.h"

namespace qs {
namespace {

using Json = nlohmann::ordered_json;

Json VariableValue(const TQSElement& owner, const Variant& v) {
  switch (v.kind()) {
    case VKind::Empty: return nullptr;
    case VKind::Float:
    case VKind::Date: return RealToJson(v.raw_float());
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
