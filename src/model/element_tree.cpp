/*
 * Maps element keys to elements through a vector indexed by key. Put grows the vector to key +
 * kGrowth slots on demand, so key 5 on an empty table gives 1005 slots, and it rejects keys
 * outside 0..kMaxKey. Remove clears a slot only for the element that holds it. Find gives null for
 * negative or unset keys.
 */
#include "model/element_tree.h"

#include "platform/log.h"

namespace qs {

bool KeyTable::Put(int32_t key, TQSElement* e) {
  if (key < 0 || key > kMaxKey) {
    log::Warn("element key ", key, " out of range; element not entered in the key table");
    return false;
  }
  auto k = static_cast<size_t>(key);
  if (k >= slots_.size()) slots_.resize(k + kGrowth, nullptr);
  slots_[k] = e;
  return true;
}

void KeyTable::Remove(int32_t key, const TQSElement* e) {
  if (key < 0) return;
  auto k = static_cast<size_t>(key);
  if (k < slots_.size() && slots_[k] == e) slots_[k] = nullptr;
}

TQSElement* KeyTable::Find(int32_t key) const {
  if (key < 0) return nullptr;
  auto k = static_cast<size_t>(key);
  return k < slots_.size() ? slots_[k] : nullptr;
}

}  // namespace qs
