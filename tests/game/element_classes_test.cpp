/*
 * Checks that the standard class registry holds twelve kinds in a fixed order, with the root TQSDB
 * first and without a factory, and every other entry having one.
 */
#include "game/element_classes.h"

#include <gtest/gtest.h>

#include "model/class_registry.h"
#include "model/class_schema.h"

namespace qs {
namespace {

TEST(ElementClasses, EveryKindIsRegisteredInTheFormatsOrder) {
  const ClassRegistry& r = StandardClasses();
  ASSERT_EQ(r.Entries().size(), 12u);
  EXPECT_EQ(r.Entries()[0].def->name, "TQSDB");
  EXPECT_EQ(r.Entries()[0].make, nullptr);  // the root is never made as a child
  EXPECT_EQ(r.Entries()[2].def->name, "TQSImage");
  EXPECT_EQ(r.Entries()[11].def->name, "TQSShapeEff");
  for (size_t i = 1; i < r.Entries().size(); ++i) EXPECT_NE(r.Entries()[i].make, nullptr) << i;
}

}  // namespace
}  // namespace qs
