// Named variables: the ordered list that scripts, elements, natives and the
// saved state keep their values in. Array elements are plain entries whose
// names carry the index ("A[1,2]").
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "script/name_index.h"
#include "script/variant.h"

namespace qs {

struct TVarItem {
  std::string Name;
  Variant Value;
  // The last frame whose journal holds this entry's earlier value (see
  // TVarList::BeginFrame); 0 for none.
  uint64_t Frame = 0;
};

// "." "0"-"9" "@" "A"-"Z" "_" "a"-"z" and the Cyrillic letters of code page 1251.
bool IsIdentChar(unsigned char c);
// First character an identifier character but no digit, then identifier
// characters, optionally "[" followed only by digits, "-", "," and one final "]".
bool IsValidVarName(std::string_view name);

// Byte-for-byte name equality and character search written out: names are
// short, and these run on every lookup, where a library call costs more than
// the comparison.
inline bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}
inline size_t FindChar(std::string_view s, char c) {
  for (size_t i = 0; i < s.size(); ++i)
    if (s[i] == c) return i;
  return std::string_view::npos;
}

class TVarList {
 public:
  TVarList() = default;
  TVarList(const TVarList& o)
      : items_(o.items_), names_(o.names_), layout_(items_.empty() ? 0 : NewLayout()) {
    CopyArrays(o);
  }
  TVarList& operator=(const TVarList& o) {
    if (this != &o) {
      if (frame_) Snapshot();
      CopyItems(o);
      names_ = o.names_;
      index_.Reset();
      CopyArrays(o);
      layout_ = items_.empty() ? 0 : NewLayout();
    }
    return *this;
  }
  // Frames and their journal stay with the list they were begun on.
  TVarList(TVarList&& o) noexcept {
    Swap(o);
    o.Clear();
  }
  TVarList& operator=(TVarList&& o) noexcept {
    if (this != &o) {
      Swap(o);
      o.Clear();
    }
    return *this;
  }
  // Exchanges the contents; entries keep their addresses.
  void Swap(TVarList& o) noexcept {
    if (frame_) Snapshot();
    if (o.frame_) o.Snapshot();
    items_.swap(o.items_);
    std::swap(index_, o.index_);
    std::swap(names_, o.names_);
    arrays_.swap(o.arrays_);
    std::swap(arraysBuilt_, o.arraysBuilt_);
    std::swap(arrayHeads_, o.arrayHeads_);
    std::swap(layout_, o.layout_);
    std::swap(shrinks_, o.shrinks_);
  }

  // Names which entry stands at which position: changes whenever an
  // existing position may come to hold another name, and is never shared by
  // two non-empty lists; every empty list has layout 0. Appending keeps it,
  // and so does leaving a frame that only appended and wrote values (the
  // positions left hold the same names), which counts a shrink instead.
  // Callers cache positions (and absences, with the length) under both; after
  // a shrink a cached position is checked by name and an absence looked for
  // again.
  uint64_t Layout() const { return layout_; }
  uint64_t Shrinks() const { return shrinks_; }

  void Clear();
  int Count() const { return static_cast<int>(items_.size()); }
  const TVarItem& Item(int i) const { return items_[static_cast<size_t>(i)]; }
  // For writing: inside a frame the entry's value is saved first.
  TVarItem& Item(int i) {
    TVarItem& item = items_[static_cast<size_t>(i)];
    if (frame_ && item.Frame != frame_) Save(i);
    return item;
  }
  const Variant& ValueAt(int i) const { return items_[static_cast<size_t>(i)].Value; }
  const std::string& NameAt(int i) const { return items_[static_cast<size_t>(i)].Name; }

  // Frames: every change made to the list after BeginFrame (values written,
  // entries appended or removed, the list cleared or replaced) is undone by
  // the matching EndFrame, in reverse order, so the list comes back
  // identical, order included, at a cost of the entries touched. Frames
  // nest; the marker BeginFrame returns is given to EndFrame.
  struct FrameMark {
    size_t journalSize;
    uint64_t outer;
  };
  FrameMark BeginFrame();
  void EndFrame(FrameMark mark);

  // Exact, byte-for-byte lookup; -1 when absent.
  int IndexOf(std::string_view name) const;
  // The same for a name whose NameIndex::Hash is known: most absent names
  // are answered by a filter without a search.
  int IndexOf(std::string_view name, uint32_t hash) const {
    if (!names_.MayHave(hash)) return -1;
    return IndexOf(name);
  }
  bool MayHave(uint32_t hash) const { return names_.MayHave(hash); }
  // Renames an entry in place (argument lists reused call after call); not
  // journaled, so not for a list inside a frame.
  void SetName(int i, const std::string& name) {
    if (!SameName(items_[static_cast<size_t>(i)].Name, name)) Rename(i, name);
  }
  // The value in place, or null, for reading.
  const Variant* Peek(std::string_view name) const { return Find(name); }
  // Copies the record out; false when absent.
  bool FindVar(std::string_view name, TVarItem& out) const;
  // The value in place, or null.
  const Variant* Find(std::string_view name) const;
  // For writing (see Item).
  Variant* Find(std::string_view name);
  // Appends a copy when the name is absent and valid. False when the name
  // exists already or is invalid.
  bool AddVar(const TVarItem& item);
  // True when present; false for an invalid name; otherwise appends a copy.
  bool AddIfAbsent(const TVarItem& item);
  // Replaces the value of an existing entry; false when absent.
  bool SetExisting(std::string_view name, const Variant& value);
  // Adds the value or replaces the value of an entry of the same name
  // (invalid names are not stored).
  void Put(const TVarItem& item);
  // AddVar of every entry into the other list.
  void CopyTo(TVarList& other) const;
  // Whether any entry's name starts with the prefix (array names).
  bool AnyStartsWith(std::string_view prefix) const;
  // Whether any entry is an element of the array of that name (its name is
  // the name, "[" and an index). Names are not to be changed in place.
  bool HasArray(std::string_view name) const {
    // The usual answer, inline: no arrays, or none whose name starts alike.
    if (arraysBuilt_ && (arrays_->empty() || (!name.empty() && !(arrayHeads_ & HeadBit(name)))))
      return false;
    return FindArray(name);
  }
  // Whether the list is known to hold no array element (false: unknown or
  // some).
  bool NoArrays() const { return arraysBuilt_ && arrays_->empty(); }
  // Appends without checking the name: argument lists repeat "VAR"/"VALUE".
  void Append(const TVarItem& item);
  void Append(TVarItem&& item);
  void Append(std::string_view name, const Variant& value);
  // Removes the entry of that name, keeping the order of the rest; false
  // when absent.
  bool Remove(std::string_view name);

  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  // Short lists are scanned; longer ones get a hash index built on demand.
  static constexpr size_t kIndexFrom = 12;

  struct JournalEntry {
    enum Kind : uint8_t { Value, Appended, Removed, Replaced };
    JournalEntry(Kind k, int32_t i) : kind(k), index(i) {}
    Kind kind;
    int32_t index;
    uint64_t frame = 0;                             // Value: the entry's earlier frame
    Variant value;                                  // Value
    std::unique_ptr<TVarItem> removed;              // Removed
    std::unique_ptr<std::vector<TVarItem>> items;  // Replaced
  };
  void Save(int i);
  void Snapshot();
  void Undo(JournalEntry& e);

  static uint64_t NewLayout() {
    static std::atomic<uint64_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed) + 1;
  }
  void Appended();
  void CopyArrays(const TVarList& o);
  // Copies the entries into this list's storage, leaving names that are
  // already equal in place (a list copied again and again mostly is).
  void CopyItems(const TVarList& o);
  bool FindArray(std::string_view name) const;

  std::vector<TVarItem> items_;
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return NameIndex::Hash(s); }
  };
  mutable NameIndex index_;
  // How many names fall in each of 64 hash buckets, and which buckets are
  // used: a name whose bucket is empty is absent.
  struct NameFilter {
    uint64_t used = 0;
    uint32_t counts[64] = {};
    static unsigned Bucket(uint32_t hash) { return hash & 63; }
    bool MayHave(uint32_t hash) const { return (used >> Bucket(hash)) & 1; }
    void Add(uint32_t hash) {
      unsigned b = Bucket(hash);
      if (counts[b]++ == 0) used |= uint64_t{1} << b;
    }
    void Drop(uint32_t hash) {
      unsigned b = Bucket(hash);
      if (--counts[b] == 0) used &= ~(uint64_t{1} << b);
    }
    void Add(std::string_view name) { Add(NameIndex::Hash(name)); }
    void Drop(std::string_view name) { Drop(NameIndex::Hash(name)); }
    void Clear() { *this = NameFilter{}; }
  };
  NameFilter names_;
  void Recount();
  void Rename(int i, const std::string& name);
  using ArrayCounts = std::unordered_map<std::string, int, NameHash, std::equal_to<>>;
  // Array names with their element counts, built on the first HasArray
  // after a change that may have removed names; the map is kept allocated.
  mutable std::unique_ptr<ArrayCounts> arrays_;
  mutable bool arraysBuilt_ = false;
  // One bit per first letter (modulo 64) of the array names counted.
  mutable uint64_t arrayHeads_ = 0;
  static uint64_t HeadBit(std::string_view name) {
    return uint64_t{1} << (static_cast<unsigned char>(name[0]) & 63);
  }
  void CountArray(std::string_view base) const {
    auto it = arrays_->find(base);
    if (it != arrays_->end())
      ++it->second;
    else
      arrays_->emplace(std::string(base), 1);
    if (!base.empty()) arrayHeads_ |= HeadBit(base);
  }
  uint64_t layout_ = 0;
  uint64_t shrinks_ = 0;
  uint64_t frame_ = 0;  // the innermost frame, 0 when none
  std::unique_ptr<std::vector<JournalEntry>> journal_;
};

}  // namespace qs
