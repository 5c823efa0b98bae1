// A small tree built in code, and a probe element that records what the
// base class asks of it; the model and the game tests each pick the root,
// the classes and the probe's base.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "model/class_registry.h"
#include "model/element.h"

namespace qs::test {

// Hits inside a 10 x 10 box at its position in its own layer.
template <typename Base>
class ProbeOf : public Base {
 public:
  template <typename... BaseArgs>
  explicit ProbeOf(std::vector<std::string>* log, BaseArgs&&... args)
      : Base(std::forward<BaseArgs>(args)...), log_(log) {}
  ~ProbeOf() override {
    // Runs before the base destructor; the count shows which children of the
    // parent are still attached.
    if (log_)
      log_->push_back("destroy " + this->Id() + " " +
                      std::to_string(this->Parent() ? this->Parent()->ChildCount() : 0));
  }
  TQSElement* HitTest(int layer, int x, int y, int margin, uint8_t alpha) override {
    if (TQSElement* c = TQSElement::HitTest(layer, x, y, margin, alpha)) return c;
    if (!this->TakesMouse() || layer != this->Order()) return nullptr;
    return x >= this->X() && x < this->X() + 10 && y >= this->Y() && y < this->Y() + 10 ? this : nullptr;
  }
  void Render(int layer, uint32_t colour, double ox, double oy) override {
    if (log_ && layer == this->Order())
      log_->push_back("render " + this->Id() + " " + std::to_string(ox) + "," + std::to_string(oy));
    TQSElement::Render(layer, colour, ox, oy);
  }
  int stores = 0;          // every property write
  int imageStores = 0;     // writes of imImage

 protected:
  void PropertyStored(int index) override {
    ++stores;
    if (this->IdAt(index) == PropId::imImage) ++imageStores;
  }

 private:
  std::vector<std::string>* log_;
};

// A root of type Root made with the registry Classes() gives, children of
// those classes, and probes made by Probe(log).
template <typename Root, const ClassRegistry& (*Classes)(), typename Probe>
struct TreeOf {
  std::unique_ptr<Root> root = std::make_unique<Root>(Classes());

  TQSElement* Add(TQSElement& parent, const char* cls, const char* id = "") {
    TQSElement* e = Classes().CreateChild(parent, cls);
    if (e) e->SetId(id);
    return e;
  }
  Probe* AddProbe(TQSElement& parent, const char* id, std::vector<std::string>* log = nullptr) {
    auto* p = new Probe(log);
    parent.Adopt(p);
    p->SetId(id);
    return p;
  }
};

// The elements of the tree under e, e included.
inline int CountElements(const TQSElement& e) {
  int n = 1;
  for (const TQSElement* c : e.Children()) n += CountElements(*c);
  return n;
}

// A property's value as text; a name the element does not have fails the test.
inline std::string Prop(const TQSElement& e, const char* name) {
  Variant v;
  EXPECT_TRUE(e.GetProperty(name, v)) << name;
  return v.ToString();
}

}  // namespace qs::test
