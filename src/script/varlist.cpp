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
  if (!IsIdentChar(first) || (first >= '0' && first <= '9')) return false;
  size_t i = 1;
  while (i < name.size() && IsIdentChar(static_cast<unsigned char>(name[i]))) ++i;
  if (i == name.size()) return true;
  if (name[i] != '[') return false;
  for (++i; i + 1 < name.size(); ++i) {
    char c = name[i];
    if (!((c >= '0' && c <= '9') || c == '-' || c == ',')) return false;
  }
  return i + 1 == name.size() && name[i] == ']';
}

void TVarList::Clear() {
  if (frame_ && !items_.empty()) Snapshot();
  items_.clear();
  index_.reset();
  if (arrays_) arrays_->clear();
  arraysBuilt_ = arrays_ != nullptr;  // an empty list has no arrays
  arrayHeads_ = 0;
  layout_ = 0;
}

void TVarList::CopyItems(const TVarList& o) {
  items_.resize(o.items_.size());
  for (size_t i = 0; i < items_.size(); ++i) {
    TVarItem& to = items_[i];
    const TVarItem& from = o.items_[i];
    if (!SameName(to.Name, from.Name)) to.Name = from.Name;
    to.Value = from.Value;
  }
}

void TVarList::CopyArrays(const TVarList& o) {
  arraysBuilt_ = o.arraysBuilt_;
  arrayHeads_ = o.arrayHeads_;
  if (!arraysBuilt_) return;
  if (!arrays_) arrays_ = std::make_unique<ArrayCounts>();
  *arrays_ = *o.arrays_;
}

int TVarList::IndexOf(std::string_view name) const {
  if (items_.size() < kIndexFrom) {
    for (size_t i = 0; i < items_.size(); ++i)
      if (SameName(items_[i].Name, name)) return static_cast<int>(i);
    return -1;
  }
  if (!index_) {
    index_ = std::make_unique<std::unordered_map<std::string_view, int, NameHash>>();
    index_->reserve(items_.size() * 2);
    for (size_t i = 0; i < items_.size(); ++i) index_->emplace(items_[i].Name, static_cast<int>(i));
  }
  auto it = index_->find(name);
  return it == index_->end() ? -1 : it->second;
}

bool TVarList::FindVar(std::string_view name, TVarItem& out) const {
  int i = IndexOf(name);
  if (i < 0) return false;
  out = items_[static_cast<size_t>(i)];
  return true;
}

const Variant* TVarList::Find(std::string_view name) const {
  int i = IndexOf(name);
  return i < 0 ? nullptr : &items_[static_cast<size_t>(i)].Value;
}

Variant* TVarList::Find(std::string_view name) {
  int i = IndexOf(name);
  return i < 0 ? nullptr : &Item(i).Value;
}

void TVarList::Append(const TVarItem& item) {
  // Growing the vector moves the names the index points into.
  if (items_.size() == items_.capacity()) index_.reset();
  items_.push_back(item);
  Appended();
}

void TVarList::Append(TVarItem&& item) {
  if (items_.size() == items_.capacity()) index_.reset();
  items_.push_back(std::move(item));
  Appended();
}

void TVarList::Appended() {
  if (layout_ == 0) layout_ = NewLayout();
  if (frame_) {
    items_.back().Frame = frame_;  // its earlier state is its absence
    journal_->push_back(JournalEntry{JournalEntry::Appended, static_cast<int32_t>(items_.size() - 1), {}, {}});
  }
  const std::string& name = items_.back().Name;
  if (index_) index_->emplace(name, static_cast<int>(items_.size() - 1));
  if (arraysBuilt_) {
    size_t bracket = FindChar(name, '[');
    if (bracket != std::string::npos) CountArray(std::string_view(name).substr(0, bracket));
  }
}

bool TVarList::Remove(std::string_view name) {
  int i = IndexOf(name);
  if (i < 0) return false;
  if (frame_)
    journal_->push_back(JournalEntry{JournalEntry::Removed, i, std::move(items_[static_cast<size_t>(i)]), {}});
  items_.erase(items_.begin() + i);
  index_.reset();
  arraysBuilt_ = false;
  layout_ = items_.empty() ? 0 : NewLayout();
  return true;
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
  for (const auto& it : items_) other.AddVar(it);
}

bool TVarList::AnyStartsWith(std::string_view prefix) const {
  for (const auto& it : items_)
    if (it.Name.size() >= prefix.size() && std::string_view(it.Name).substr(0, prefix.size()) == prefix)
      return true;
  return false;
}

bool TVarList::FindArray(std::string_view name) const {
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
  if (arrays_->empty()) return false;
  return arrays_->find(name) != arrays_->end();
}

TVarList::FrameMark TVarList::BeginFrame() {
  static std::atomic<uint64_t> serials{0};
  if (!journal_) journal_ = std::make_unique<std::vector<JournalEntry>>();
  FrameMark mark{journal_->size(), frame_};
  frame_ = serials.fetch_add(1, std::memory_order_relaxed) + 1;
  return mark;
}

void TVarList::EndFrame(FrameMark mark) {
  bool moved = false;  // whether a position may now hold another name
  while (journal_->size() > mark.journalSize) {
    JournalEntry& e = journal_->back();
    moved |= e.kind != JournalEntry::Value;
    Undo(e);
    journal_->pop_back();
  }
  frame_ = mark.outer;
  if (moved) layout_ = items_.empty() ? 0 : NewLayout();
}

void TVarList::Save(int i) {
  TVarItem& item = items_[static_cast<size_t>(i)];
  JournalEntry e{JournalEntry::Value, i, {}, {}};
  e.item.Value = item.Value;
  e.item.Frame = item.Frame;
  journal_->push_back(std::move(e));
  item.Frame = frame_;
}

void TVarList::Snapshot() {
  journal_->push_back(
      JournalEntry{JournalEntry::Replaced, 0, {}, std::make_unique<std::vector<TVarItem>>(items_)});
}

void TVarList::Undo(JournalEntry& e) {
  switch (e.kind) {
    case JournalEntry::Value: {
      TVarItem& item = items_[static_cast<size_t>(e.index)];
      item.Value = std::move(e.item.Value);
      item.Frame = e.item.Frame;
      return;
    }
    case JournalEntry::Appended: {
      const std::string& name = items_.back().Name;
      if (index_) index_->erase(name);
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
      items_.insert(items_.begin() + e.index, std::move(e.item));
      break;
    case JournalEntry::Replaced: items_ = std::move(*e.items); break;
  }
  index_.reset();
  arraysBuilt_ = false;
}

}  // namespace qs
