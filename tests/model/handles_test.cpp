/*
 * Tests the handle table that hands out numeric handles for element pointers. A handle joins a
 * slot index in its low bits with a generation above them. Resolve answers only while that exact
 * handle is live, and a slot whose generations are used up is retired rather than reused.
 */
#include "model/handles.h"

#include <gtest/gtest.h>

namespace qs {
namespace {

// The pointers are distinct and non-null, spaced 16 apart, and only compared. They are never
// dereferenced, so no element has to exist.
TQSElement* Fake(uintptr_t n) { return reinterpret_cast<TQSElement*>(n * 16); }

TEST(HandleTable, GrantedHandlesResolveUntilReleased) {
  HandleTable t;
  uint32_t a = t.Grant(Fake(1)), b = t.Grant(Fake(2));
  EXPECT_NE(a, 0u);
  EXPECT_NE(a, b);
  EXPECT_EQ(t.Resolve(a), Fake(1));
  EXPECT_EQ(t.Resolve(b), Fake(2));
  t.Release(a);
  EXPECT_EQ(t.Resolve(a), nullptr);
  EXPECT_EQ(t.Resolve(b), Fake(2));
  EXPECT_EQ(t.LiveCount(), 1u);
}

TEST(HandleTable, AReusedSlotDoesNotRevivePreviousHandles) {
  HandleTable t;
  uint32_t old = t.Grant(Fake(1));
  t.Release(old);
  uint32_t fresh = t.Grant(Fake(2));
  EXPECT_EQ(fresh & HandleTable::kIndexMask, old & HandleTable::kIndexMask);  // same slot
  EXPECT_EQ(t.Resolve(old), nullptr);
  EXPECT_EQ(t.Resolve(fresh), Fake(2));
  t.Release(old);  // a stale release leaves the new owner alone
  EXPECT_EQ(t.Resolve(fresh), Fake(2));
}

TEST(HandleTable, ASpentSlotIsRetiredInsteadOfWrapping) {
  HandleTable t;
  uint32_t first = t.Grant(Fake(1));
  uint32_t h = first;
  // The first grant plus kMaxGeneration - 1 regrants give the one slot kMaxGeneration grants in
  // all. After the final release, the next grant must land in another slot.
  for (uint32_t i = 1; i < HandleTable::kMaxGeneration; ++i) {
    t.Release(h);
    h = t.Grant(Fake(1));
  }
  t.Release(h);
  uint32_t next = t.Grant(Fake(3));
  EXPECT_NE(next & HandleTable::kIndexMask, first & HandleTable::kIndexMask);
  for (uint32_t gen = 0; gen <= HandleTable::kMaxGeneration; ++gen)
    EXPECT_EQ(t.Resolve((gen << HandleTable::kIndexBits) | (first & HandleTable::kIndexMask)), nullptr);
}

TEST(HandleTable, MalformedHandlesResolveToNothing) {
  HandleTable t;
  t.Grant(Fake(1));
  // Zero, all bits set, an index no grant has used, a bare index mask and a handle with generation
  // 0 all count as malformed. A live slot alone is not enough to resolve.
  for (uint32_t h : {0u, 0xFFFFFFFFu, 5u, HandleTable::kIndexMask, 1u /* generation 0 */})
    EXPECT_EQ(t.Resolve(h), nullptr) << h;
}

}  // namespace
}  // namespace qs
