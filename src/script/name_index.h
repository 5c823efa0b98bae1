// Positions of names in a variable list by hash: one flat, open-addressed
// table of (hash, position) pairs. Long lists look names up on every script
// statement; a node-based map costs a cache miss per lookup.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace qs {

class NameIndex {
 public:
  // FNV-1a: names are short, and this beats the library's hash on them.
  static uint32_t Hash(std::string_view s) {
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return static_cast<uint32_t>(h ^ (h >> 32));
  }

  bool Built() const { return built_; }
  void Reset() { built_ = false; }

  // Rebuilds over names(0) .. names(count - 1); the first of equal names is
  // the one found.
  template <typename NameAt>
  void Build(int count, NameAt names) {
    size_t capacity = 32;
    while (capacity < static_cast<size_t>(count) * 2 + 2) capacity *= 2;
    slots_.assign(capacity, Slot{0, -1});
    mask_ = capacity - 1;
    used_ = 0;
    built_ = true;
    for (int i = 0; i < count; ++i) Insert(Hash(names(i)), i);
  }

  // The position of the name, -1 when absent; names(i) gives the name at i.
  template <typename NameAt>
  int Find(std::string_view name, NameAt names) const {
    const uint32_t h = Hash(name);
    for (size_t s = h & mask_;; s = (s + 1) & mask_) {
      const Slot& slot = slots_[s];
      if (slot.index < 0) return -1;
      if (slot.hash == h && names(slot.index) == name) return slot.index;
    }
  }

  // An entry appended at position index; false when the table must be
  // rebuilt to take it.
  bool Add(uint32_t hash, int index) {
    if ((used_ + 1) * 2 > slots_.size()) return false;
    Insert(hash, index);
    return true;
  }

  // Takes out the entry of the last position (its name's hash is given), keeping
  // every other entry reachable.
  void RemoveLast(uint32_t hash, int index) {
    size_t s = hash & mask_;
    while (slots_[s].index != index) {
      if (slots_[s].index < 0) return;
      s = (s + 1) & mask_;
    }
    // Backward shift: later entries of the probe run move into the hole
    // when their home lies at or before it.
    for (size_t next = (s + 1) & mask_;; next = (next + 1) & mask_) {
      const Slot& n = slots_[next];
      if (n.index < 0) break;
      size_t home = n.hash & mask_;
      if (((next - home) & mask_) >= ((next - s) & mask_)) {
        slots_[s] = n;
        s = next;
      }
    }
    slots_[s] = Slot{0, -1};
    --used_;
  }

 private:
  struct Slot {
    uint32_t hash;
    int32_t index;  // -1: empty
  };
  void Insert(uint32_t h, int index) {
    size_t s = h & mask_;
    while (slots_[s].index >= 0) s = (s + 1) & mask_;
    slots_[s] = Slot{h, index};
    ++used_;
  }

  std::vector<Slot> slots_;
  size_t mask_ = 0;
  size_t used_ = 0;
  bool built_ = false;
};

}  // namespace qs
