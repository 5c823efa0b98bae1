// A small element tree for name-resolution tests: handles 1 (root), 2
// (MENU under the root), 3 (BUTTON under MENU). Every element has SELF,
// PARENT, X and VIS; SetAttr accepts names the element already has.
#pragma once

#include <map>
#include <string>

#include "script/script_host.h"

namespace qs::test {

class FakeHost : public ScriptHost {
 public:
  FakeHost() {
    Add(1, 0, "QSDB", 100);
    Add(2, 1, "MENU", 20);
    Add(3, 2, "BUTTON", 3);
  }
  // The handle returned by CurrentElement. 3 is BUTTON, so bare names read BUTTON's attributes and
  // log lines say "BUTTON <TQSImage>". Setting it to 0 makes ElementContext return an empty
  // string.
  uint32_t current = 3;
  // Looked up by Translate. It is empty by default, and a missing key yields an empty string.
  std::map<std::string, std::string> translations;

  uint32_t CurrentElement() override { return current; }
  uint32_t Root() override { return 1; }
  // Unknown handles report parent 0, the same as the root, so climbing past the root or from a
  // missing element ends at 0.
  uint32_t Parent(uint32_t e) override { return elements_.count(e) ? elements_[e].parent : 0; }
  bool Exists(uint32_t e) override { return elements_.count(e) != 0; }
  bool GetAttr(uint32_t e, std::string_view name, Variant& out) override {
    auto it = elements_.find(e);
    if (it == elements_.end()) return false;
    auto a = it->second.attrs.find(std::string(name));
    if (a == it->second.attrs.end()) return false;
    out = a->second;
    return true;
  }
  bool SetAttr(uint32_t e, std::string_view name, const Variant& value) override {
    auto it = elements_.find(e);
    if (it == elements_.end()) return false;
    auto a = it->second.attrs.find(std::string(name));
    // Names the element lacks are refused, so a write to an unknown attribute reports failure
    // instead of adding it.
    if (a == it->second.attrs.end()) return false;
    a->second = value;
    return true;
  }
  std::string Translate(std::string_view key) override {
    auto it = translations.find(std::string(key));
    return it == translations.end() ? std::string() : it->second;
  }
  std::string ElementContext() override {
    return current ? elements_[current].id + " <TQSImage>" : std::string();
  }
  // Gives tests direct access to stored values. Because operator[] is used, reading a missing
  // element or attribute creates it.
  Variant& Attr(uint32_t e, const std::string& name) { return elements_[e].attrs[name]; }

 private:
  struct Element {
    uint32_t parent = 0;
    std::string id;
    std::map<std::string, Variant> attrs;
  };
  // The distinct X values 100, 20 and 3 show which element a read reached.
  void Add(uint32_t e, uint32_t parent, const std::string& id, int x) {
    Element& el = elements_[e];
    el.parent = parent;
    el.id = id;
    el.attrs["SELF"] = Variant::Reference(e);
    // The root gets Reference(0) as its PARENT.
    el.attrs["PARENT"] = Variant::Reference(parent);
    el.attrs["X"] = Variant::Integer(x);
    el.attrs["VIS"] = Variant::Boolean(true);
  }
  std::map<uint32_t, Element> elements_;
};

}  // namespace qs::test
