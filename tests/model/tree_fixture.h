// Small trees built in code for the element tests: a root and plain
// elements of every class, with nothing of the element kinds or the game
// above the model.
#pragma once

#include "model/class_registry.h"
#include "model/class_schema.h"
#include "model/element.h"
#include "support/probe_tree.h"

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

// A probe of the image class with only the model's behaviour.
class Probe : public ProbeOf<TQSElement> {
 public:
  explicit Probe(std::vector<std::string>* log = nullptr)
      : ProbeOf<TQSElement>(log, *FindClassSchema("TQSImage")) {}
};

using Tree = TreeOf<TestRoot, TestClasses, Probe>;

}  // namespace qs::test
