#include "model/handles.h"

#include "platform/log.h"

namespace qs {

uint32_t HandleTable::Grant(TQSElement* e) {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    if (slots_.size() >= kIndexMask) {
      log::Error("element handle table full; element not reachable from scripts");
      return 0;
    }
    index = static_cast<uint32_t>(slots_.size());
    slots_.push_back({});
  }
  Slot& s = slots_[index];
  s.element = e;
  s.generation += 1;  // starts at 1; retired before it would wrap
  ++live_;
  return (s.generation << kIndexBits) | (index + 1);
}

void HandleTable::Release(uint32_t handle) {
  uint32_t index = (handle & kIndexMask) - 1;
  if (handle == 0 || index >= slots_.size()) return;
  Slot& s = slots_[index];
  if (s.element == nullptr || s.generation != handle >> kIndexBits) return;
  s.element = nullptr;
  --live_;
  // A slot whose generation is spent is never reused, so old handles to it
  // can never match again.
  if (s.generation < kMaxGeneration) free_.push_back(index);
}

TQSElement* HandleTable::Resolve(uint32_t handle) const {
  uint32_t index = (handle & kIndexMask) - 1;
  if (handle == 0 || index >= slots_.size()) return nullptr;
  const Slot& s = slots_[index];
  return s.generation == handle >> kIndexBits ? s.element : nullptr;
}

}  // namespace qs
