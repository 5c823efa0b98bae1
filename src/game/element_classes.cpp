/*
 * Fills a class registry with the element classes by name, pairing each with a factory that
 * creates a fresh default-constructed instance. StandardClasses builds one such registry once and
 * hands out that same instance on every later call.
 */
#include "game/element_classes.h"

#include "elements/anim.h"
#include "elements/effect.h"
#include "elements/image.h"
#include "elements/imlist.h"
#include "elements/screen.h"
#include "elements/shape.h"
#include "elements/shape_eff.h"
#include "elements/text.h"
#include "model/class_registry.h"

namespace qs {

namespace {

// One factory per class, so each registry entry is a plain function pointer.
template <typename T>
TQSElement* Make() {
  return new T();
}

}  // namespace

void RegisterElementClasses(ClassRegistry& r) {
  r.Register("TQSDB", nullptr);  // the root is made by the game loader, never as a child
  r.Register("TQSScreen", &Make<TQSScreen>);
  r.Register("TQSImage", &Make<TQSImage>);
  r.Register("TQSExScreen", &Make<TQSExScreen>);
  r.Register("TQSAnim", &Make<TQSAnim>);
  r.Register("TQSAnKey", &Make<TQSAnKey>);
  r.Register("TQSExAnim", &Make<TQSExAnim>);
  r.Register("TQSEffect", &Make<TQSEffect>);
  r.Register("TQSImList", &Make<TQSImList>);
  r.Register("TQSShape", &Make<TQSShape>);
  r.Register("TQSText", &Make<TQSText>);
  r.Register("TQSShapeEff", &Make<TQSShapeEff>);
}

const ClassRegistry& StandardClasses() {
  // A function-local static is initialised once, on the first call and thread-safely under C++11;
  // later calls return the same registry.
  static const ClassRegistry registry = [] {
    ClassRegistry r;
    RegisterElementClasses(r);
    return r;
  }();
  return registry;
}

}  // namespace qs
