/*
 * Keeps variables in a vector in insertion order. A short list is scanned to find a name; a longer
 * one uses a hash index built on first need. A 64-bucket name filter is updated on every add and
 * drop. Inside a frame, every change is recorded in a journal (saved values, appends, removals,
 * whole-list snapshots), and EndFrame replays it backwards. The hash index, the array-name counts
 * and the layout number are updated in place on append, and are reset or renumbered after any
 * change that can move names to other positions.
 */
#include "script/varlist.h"

#include <atomic>

namespace qs {

bool IsIdentChar(unsigned char c) {
  return c == '.' || (c >= '0' && c <= '9') || c == '@' || (c >= 'A' && c <= 'Z') || c == '_' ||
         (c >= 'a' && c <= 'z') || c == 0xA8 || c == 0xB8 || c >= 0xC0;
}

bool IsValidVarName(std::string_view name) {
  if (name.empty()) return false;
  auto first = static_cast<unsigned char>(name[0]);
  // A leading digit is refused, so "1A" fails while "A1" and ".X" pass, since the dot is an
  // identifier character.
  if (!IsIdentChar(first) || (first >= '0' && first <= '9')) return false;
  size_t i = 1;
  while (i < name.size() && IsIdentChar(static_cast<unsigned char>(name[i]))) ++i;
  if (i == name.size()) return true;
  // Only a bracket suffix may follow the identifier part. For "A[1,2]", i stops at 1, the loop
  // checks "1,2", and the last byte must be "]". "A[]" passes, because the loop body never runs.
  if (name[i] != '[') return false;
  for (++i; i + 1 < name.size(); ++i) {
    char c = name[i];
    if (!((c >= '0' && c <= '9') || c == '-' || c == ',')) return false;
  }
  return i + 1 == name.size() && name[i] == ']';
}

void TVarList::Clear() {
  // Clearing inside a frame copies the whole vector into the journal first, so EndFrame can
  // restore it.
  if (frame_ && !items_.empty()) Snapshot();
  items_.clear();
  names_.Clear();
  index_.Reset();
  if (arrays_) arrays_->clear();
  // An existing map is now empty and therefore accurate, so it counts as built. Without a map,
  // FindArray creates one later.
  arraysBuilt_ = arrays_ != nullptr;  // an empty list has no arrays
  arrayHeads_ = 0;
  layout_ = 0;
}

void TVarList::CopyItems(const TVarList& o) {
  // Only Name and Value are copied; each entry keeps its own Frame, and new entries start at 0.
  items_.resize(o.items_.size());
  for (size_t i = 0; i < items_.size(); ++i) {
    TVarItem& to = items_[i];
    const TVarItem& from = o.items_[i];
    if (!SameName(to.Name, from.Name)) to.Name = from.Name;
    to.Value = from.Value;
  }
}

void TVarList::CopyArrays(const TVarList& o) {
  // When the source never built its counts, this list is marked unbuilt, and FindArray recounts
  // from these names later.
  arraysBuilt_ = o.arraysBuilt_;
  arrayHeads_ = o.arrayHeads_;
  if (!arraysBuilt_) return;
  if (!arrays_) arrays_ = std::make_unique<ArrayCounts>();
  *arrays_ = *o.arrays_;
}

int TVarList::IndexOf(std::string_view name) const {
  // Below 12 entries the list is scanned. From 12 on, the index is built over all names at the
  // first lookup and kept until something resets it.
  if (items_.size() < kIndexFrom) {
    for (size_t i = 0; i < items_.size(); ++i)
      if (SameName(items_[i].Name, name)) return static_cast<int>(i);
    return -1;
  }
  auto nameAt = [this](int i) { return std::string_view(items_[static_cast<size_t>(i)].Name); };
  if (!index_.Built()) index_.Build(Count(), nameAt);
  return index_.Find(name, nameAt);
}

bool TVarList::FindVar(std::string_view name, TVarItem& out) const {
  int i = IndexOf(name);
  if (i < 0) return false;
  // Copies the whole entry, Frame included.
  out = items_[static_cast<size_t>(i)];
  return true;
}

const Variant* TVarList::Find(std::string_view name) const {
  int i = IndexOf(name);
  return i < 0 ? nullptr : &items_[static_cast<size_t>(i)].Value;
}

Variant* TVarList::Find(std::string_view name) {
  int i = IndexOf(name);
  // Goes through the writing Item, so inside a frame the value is journaled even if the caller
  // only reads it.
  return i < 0 ? nullptr : &Item(i).Value;
}

void TVarList::Append(const TVarItem& item) {
  items_.push_back(item);
  Appended();
}

void TVarList::Append(TVarItem&& item) {
  items_.push_back(std::move(item));
  Appended();
}

void TVarList::Append(std::string_view name, const Variant& value) {
  TVarItem& item = items_.emplace_back();
  item.Name.assign(name);
  item.Value = value;
  Appended();
}

void TVarList::Appended() {
  // An empty list has layout 0. The first append draws a fresh number; later appends keep it,
  // since existing positions are unchanged.
  if (layout_ == 0) layout_ = NewLayout();
  if (frame_) {
    items_.back().Frame = frame_;  // its earlier state is its absence
    journal_->emplace_back(JournalEntry::Appended, static_cast<int32_t>(items_.size() - 1));
  }
  const std::string& name = items_.back().Name;
  const uint32_t hash = NameIndex::Hash(name);
  names_.Add(hash);
  // If the index cannot take the new entry, it is dropped and rebuilt at the next indexed lookup.
  if (index_.Built() && !index_.Add(hash, Count() - 1)) index_.Reset();
  // Counted only while the counts are current; otherwise the next FindArray recounts every name,
  // this one included.
  if (arraysBuilt_) {
    size_t bracket = FindChar(name, '[');
    if (bracket != std::string::npos) CountArray(std::string_view(name).substr(0, bracket));
  }
}

bool TVarList::Remove(std::string_view name) {
  int i = IndexOf(name);
  if (i < 0) return false;
  // The filter is updated before the entry is moved into the journal, which may leave its name
  // empty.
  names_.Drop(items_[static_cast<size_t>(i)].Name);
  if (frame_) {
    journal_->emplace_back(JournalEntry::Removed, i)
        .removed = std::make_unique<TVarItem>(std::move(items_[static_cast<size_t>(i)]));
  }
  items_.erase(items_.begin() + i);
  // Erasing shifts every later position, so the index, the array counts and the layout all go
  // stale.
  index_.Reset();
  arraysBuilt_ = false;
  layout_ = items_.empty() ? 0 : NewLayout();
  return true;
}

void TVarList::Rename(int i, const std::string& name) {
  TVarItem& item = items_[static_cast<size_t>(i)];
  names_.Drop(item.Name);
  names_.Add(name);
  item.Name = name;
  index_.Reset();
  arraysBuilt_ = false;
  layout_ = NewLayout();
}

void TVarList::Recount() {
  names_.Clear();
  for (const TVarItem& item : items_) names_.Add(item.Name);
}

bool TVarList::AddVar(const TVarItem& item) {
  if (IndexOf(item.Name) >= 0 || !IsValidVarName(item.Name)) return false;
  Append(item);
  return true;
}

bool TVarList::AddIfAbsent(const TVarItem& item) {
  if (IndexOf(item.Name) >= 0) return true;
  if (!IsValidVarName(item.Name)) return false;
  Append(item);
  return true;
}

bool TVarList::SetExisting(std::string_view name, const Variant& value) {
  Variant* v = Find(name);
  if (!v) return false;
  *v = value;
  return true;
}

void TVarList::Put(const TVarItem& item) {
  if (!SetExisting(item.Name, item.Value)) AddVar(item);
}

void TVarList::CopyTo(TVarList& other) const {
  // Names already in the other list keep their values there; only absent, valid names are added.
  for (const auto& it : items_) other.AddVar(it);
}

bool TVarList::AnyStartsWith(std::string_view prefix) const {
  for (const auto& it : items_)
    if (it.Name.size() >= prefix.size() && std::string_view(it.Name).substr(0, prefix.size()) == prefix)
      return true;
  return false;
}

bool TVarList::FindArray(std::string_view name) const {
  // The rebuild counts the base of each bracketed name: "A[1]" and "A[2]" give A → 2.
  if (!arraysBuilt_) {
    if (arrays_)
      arrays_->clear();
    else
      arrays_ = std::make_unique<ArrayCounts>();
    arraysBuilt_ = true;
    arrayHeads_ = 0;
    for (const auto& it : items_) {
      size_t bracket = FindChar(it.Name, '[');
      if (bracket != std::string::npos) CountArray(std::string_view(it.Name).substr(0, bracket));
    }
  }
  // With no arrays at all, the name is not hashed.
  if (arrays_->empty()) return false;
  return arrays_->find(name) != arrays_->end();
}

TVarList::FrameMark TVarList::BeginFrame() {
  // Frame numbers are unique across lists and threads: each thread takes a
  // block of 2^32 from the shared counter and numbers its frames from it
  // (a call costs no atomic operation).
  static std::atomic<uint64_t> blocks{0};
  // A block k starts at k·2^32+1, so frame numbers are never 0, which means "no frame". A new
  // block is drawn when next reaches the end, for example at 2^32 in block 0.
  thread_local uint64_t next = 0, blockEnd = 0;
  if (next == blockEnd) {
    next = (blocks.fetch_add(1, std::memory_order_relaxed) << 32) + 1;
    blockEnd = next + (uint64_t{1} << 32) - 1;
  }
  if (!journal_) journal_ = std::make_unique<std::vector<JournalEntry>>();
  // The mark lets EndFrame undo only this frame's journal entries and then restore the enclosing
  // frame.
  FrameMark mark{journal_->size(), frame_};
  // A fresh number differs from every entry's Frame, so the first write to each entry in this
  // frame is saved once and later writes are not.
  frame_ = next++;
  return mark;
}

void TVarList::EndFrame(FrameMark mark) {
  bool moved = false;  // whether a position may now hold another name
  // Undone from the back: entries of nested frames that have ended are already gone.
  while (journal_->size() > mark.journalSize) {
    JournalEntry& e = journal_->back();
    moved |= e.kind != JournalEntry::Value && e.kind != JournalEntry::Appended;
    if (e.kind == JournalEntry::Appended) ++shrinks_;
    Undo(e);
    journal_->pop_back();
  }
  frame_ = mark.outer;
  // The layout changes only if a removal or replacement was undone, or if the list ended empty and
  // returns to 0.
  if (moved || items_.empty()) layout_ = items_.empty() ? 0 : NewLayout();
}

void TVarList::Save(int i) {
  TVarItem& item = items_[static_cast<size_t>(i)];
  JournalEntry& e = journal_->emplace_back(JournalEntry::Value, i);
  e.value = item.Value;
  // The earlier frame is kept so Undo can put it back. The enclosing frame then sees whether it
  // had already saved this entry.
  e.frame = item.Frame;
  item.Frame = frame_;
}

void TVarList::Snapshot() {
  // Index 0 is unused for this kind; the vector is copied whole.
  journal_->emplace_back(JournalEntry::Replaced, 0).items = std::make_unique<std::vector<TVarItem>>(items_);
}

void TVarList::Undo(JournalEntry& e) {
  switch (e.kind) {
    case JournalEntry::Value: {
      TVarItem& item = items_[static_cast<size_t>(e.index)];
      item.Value = std::move(e.value);
      item.Frame = e.frame;
      return;
    }
    case JournalEntry::Appended: {
      // Later changes were undone first, so the appended entry is the last one. Its traces are
      // removed one by one instead of resetting everything.
      const std::string& name = items_.back().Name;
      const uint32_t hash = NameIndex::Hash(name);
      names_.Drop(hash);
      if (index_.Built()) index_.RemoveLast(hash, Count() - 1);
      if (arraysBuilt_) {
        size_t bracket = FindChar(name, '[');
        if (bracket != std::string::npos) {
          auto it = arrays_->find(std::string_view(name).substr(0, bracket));
          if (it != arrays_->end() && --it->second == 0) arrays_->erase(it);
        }
      }
      items_.pop_back();
      return;
    }
    case JournalEntry::Removed:
      names_.Add(e.removed->Name);
      // Later entries were undone first, so the original position is valid again.
      items_.insert(items_.begin() + e.index, std::move(*e.removed));
      break;
    case JournalEntry::Replaced:
      items_ = std::move(*e.items);
      Recount();
      break;
  }
  // Reached only by Removed and Replaced, which change positions, so the index and the counts are
  // rebuilt on demand.
  index_.Reset();
  arraysBuilt_ = false;
}

}  // namespace qs
