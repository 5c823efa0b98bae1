// Small trees built in code for the element tests: a root and plain
// elements of every class, with nothing of the element kinds or the game
// above the model.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/class_registry.h"
#include "model/class_schema.h"
#include "model/element.h"

namespace qs::test {

// An element of the named class with only the model's behaviour.
class Plain : public TQSElement {
 public:
  explicit Plain(const char* cls) : TQSElement(*FindClassSchema(cls)) {}
};

// The root of a test tree: owns the tree tables like a game's root.
class TestRoot : public TQSElement {
 public:
  explicit TestRoot(const ClassRegistry& registry) : TQSElement(*FindClassSchema("TQSDB"), &registry) {}
};

// Plain elements for every class a description may hold below the root.
inline const ClassRegistry& TestClasses() {
  static const ClassRegistry registry = [] {
    ClassRegistry r;
    r.Register("TQSDB", nullptr);
    r.Register("TQSScreen", []() -> TQSElement* { return new Plain("TQSScreen"); });
    r.Register("TQSImage", []() -> TQSElement* { return new Plain("TQSImage"); });
    r.Register("TQSExScreen", []() -> TQSElement* { return new Plain("TQSExScreen"); });
    r.Register("TQSAnim", []() -> TQSElement* { return new Plain("TQSAnim"); });
    r.Register("TQSAnKey", []() -> TQSElement* { return new Plain("TQSAnKey"); });
    r.Register("TQSExAnim", []() -> TQSElement* { return new Plain("TQSExAnim"); });
    r.Register("TQSEffect", []() -> TQSElement* { return new Plain("TQSEffect"); });
    r.Register("TQSImList", []() -> TQSElement* { return new Plain("TQSImList"); });
    r.Register("TQSShape", []() -> TQSElement* { return new Plain("TQSShape"); });
    r.Register("TQSText", []() -> TQSElement* { return new Plain("TQSText"); });
    r.Register("TQSShapeEff", []() -> TQSElement* { return new Plain("TQSShapeEff"); });
    return r;
  }();
  return registry;
}

// An image that hits inside a 10 x 10 box at its position in its own layer,
// and records what the base class asks of it.
class Probe : public TQSElement {
 public:
  explicit Probe(std::vector<std::string>* log = nullptr)
      : TQSElement(*FindClassSchema("TQSImage")), log_(log) {}
  ~Probe() override {
    // Runs before the base destructor; the count shows which children of the
    // parent are still attached.
    if (log_) log_->push_back("destroy " + Id() + " " + std::to_string(Parent() ? Parent()->ChildCount() : 0));
  }
  TQSElement* HitTest(int layer, int x, int y, int margin, uint8_t alpha) override {
    if (TQSElement* c = TQSElement::HitTest(layer, x, y, margin, alpha)) return c;
    if (!TakesMouse() || layer != Order()) return nullptr;
    return x >= X() && x < X() + 10 && y >= Y() && y < Y() + 10 ? this : nullptr;
  }
  void Render(int layer, uint32_t colour, double ox, double oy) override {
    if (log_ && layer == Order())
      log_->push_back("render " + Id() + " " + std::to_string(ox) + "," + std::to_string(oy));
    TQSElement::Render(layer, colour, ox, oy);
  }
  int stores = 0;          // every property write
  int imageStores = 0;     // writes of imImage

 protected:
  void PropertyStored(int index) override {
    ++stores;
    if (IdAt(index) == PropId::imImage) ++imageStores;
  }

 private:
  std::vector<std::string>* log_;
};

struct Tree {
  std::unique_ptr<TestRoot> root = std::make_unique<TestRoot>(TestClasses());

  TQSElement* Add(TQSElement& parent, const char* cls, const char* id = "") {
    TQSElement* e = TestClasses().CreateChild(parent, cls);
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

}  // namespace qs::test
