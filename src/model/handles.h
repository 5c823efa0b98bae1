// Element handles: the 32-bit numbers a script Reference carries. A handle is
// a slot index plus the slot's generation, so a handle kept past the death of
// its element resolves to nothing instead of to whatever took the slot next.
// 0 is NIL.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qs {

class TQSElement;

class HandleTable {
 public:
  static constexpr int kIndexBits = 22;
  static constexpr uint32_t kIndexMask = (1u << kIndexBits) - 1;
  static constexpr uint32_t kMaxGeneration = (1u << (32 - kIndexBits)) - 1;

  // A new handle for a live element; 0 only when every slot is taken.
  uint32_t Grant(TQSElement* e);
  // The handle names nothing from now on.
  void Release(uint32_t handle);
  // The element, or null for 0, stale and malformed handles.
  TQSElement* Resolve(uint32_t handle) const;

  size_t LiveCount() const { return live_; }

 private:
  struct Slot {
    TQSElement* element = nullptr;
    uint32_t generation = 0;
  };
  // Slot index i is stored as i + 1 so that no handle is 0.
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
  size_t live_ = 0;
};

}  // namespace qs
