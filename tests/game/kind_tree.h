// Small trees of the standard element kinds under a game root, built in
// code for the tests of what the kinds add to the model's elements.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "elements/image.h"
#include "game/element_classes.h"
#include "game/qsdb.h"
#include "model/class_registry.h"

namespace qs::test {

// An image that hits inside a 10 x 10 box at its position in its own layer,
// and records what the base class asks of it.
class Probe : public TQSImage {
 public:
  explicit Probe(std::vector<std::string>* log = nullptr) : log_(log) {}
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
  std::unique_ptr<TQSDB> root = std::make_unique<TQSDB>(StandardClasses());

  TQSElement* Add(TQSElement& parent, const char* cls, const char* id = "") {
    TQSElement* e = StandardClasses().CreateChild(parent, cls);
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
