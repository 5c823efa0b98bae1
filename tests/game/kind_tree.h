// Small trees of the standard element kinds under a game root, built in
// code for the tests of what the kinds add to the model's elements.
#pragma once

#include "elements/image.h"
#include "game/element_classes.h"
#include "game/qsdb.h"
#include "support/probe_tree.h"

namespace qs::test {

// An image probe.
class Probe : public ProbeOf<TQSImage> {
 public:
  explicit Probe(std::vector<std::string>* log = nullptr) : ProbeOf<TQSImage>(log) {}
};

using Tree = TreeOf<TQSDB, StandardClasses, Probe>;

}  // namespace qs::test
