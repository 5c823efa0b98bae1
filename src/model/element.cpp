/*
 * Implements the base element. A per-class Layout, built once, maps each published property either
 * to a base member or to a slot in nums_, texts_ or scripts_. The constructors size that storage
 * from the Layout and fill in the class defaults. GetProperty and SetProperty normalise values by
 * kind and go through the virtual ReadProp and WriteProp, so kinds can take over single
 * properties; after each store the PropertyStored hook runs. The root owns the ElementTree tables
 * of keys and handles, which Adopt, SetKey and the destructor keep in step. Loaded values go into
 * compact arrays marked by a 64-bit mask, and rendering, hit testing, image loading and reference
 * resolution recurse through children_.
 */
#include "model/element.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "model/element_tree.h"
#include "model/event_runner.h"
#include "platform/log.h"

namespace qs {

// Where each published property of a class lives: in a base field, or in
// the element's own storage of numbers, texts or scripts.
struct TQSElement::Layout {
  // Base means a named member of TQSElement. Num, Text and Script index nums_, texts_ or scripts_
  // by slot.
  enum class Where : uint8_t { Base, Num, Text, Script };
  std::vector<Where> store;
  // Parallel to store, one entry per property index; it stays 0 for Base properties.
  std::vector<uint16_t> slot;
  uint16_t nums = 0, texts = 0, scripts = 0;
  // The property index for each EventSlot, or -1; each element copies it into eventProp_.
  std::array<int16_t, kEventSlotCount> events;
  std::vector<std::string> upperNames;  // the names of loaded values
  std::vector<int16_t> byId;             // property index by PropId, -1 when absent
  std::vector<int16_t> loadedText;       // slot among the loaded texts, -1 for numbers
  // Counts every Text-kind property, scripts and base texts included; it numbers the loadedText
  // slots.
  uint16_t textProps = 0;
  // An id beyond byId's size was never published and gives -1.
  int IndexOf(PropId id) const {
    auto k = static_cast<size_t>(id);
    return k < byId.size() ? byId[k] : -1;
  }
};

namespace {

// These ids live in named members. ReadProp and WriteProp switch over this same list, so an id
// added here needs a case in both.
bool IsBaseProp(PropId id) {
  switch (id) {
    case PropId::Key: case PropId::Id: case PropId::X: case PropId::Y: case PropId::Vis:
    case PropId::Tag: case PropId::Order: case PropId::NotSave: case PropId::MousedVis:
    case PropId::MousedNotVis: case PropId::NoMsQSDB: case PropId::MsKeep: case PropId::AutoInit:
      return true;
    default:
      return false;
  }
}

// Entries follow the EventSlot order, so entry e belongs to slot e.
constexpr std::array<PropId, kEventSlotCount> kEventProps = {
    PropId::exMouseMove, PropId::exInit,      PropId::exMouseUp,   PropId::exVarRS,
    PropId::exMouseOut,  PropId::exMouseIn,   PropId::exAfterLoad, PropId::exMouseDown,
    PropId::exUpdate,    PropId::exProcess,   PropId::exShow,      PropId::exRender};

const ScriptText kNoScript{};
const std::string kNoText{};

}  // namespace

// The table is built on the first call, for every schema in ClassSchemas() order. The lookup uses
// pointer difference, so cls must be an element of that array. For example, a class publishing a
// base property, an "ex" text, another text and an integer, in that order, gets stores Base,
// Script, Text, Num, each in slot 0.
const TQSElement::Layout& TQSElement::LayoutOf(const ClassDef& cls) {
  static const std::vector<Layout> layouts = [] {
    std::vector<Layout> all;
    for (const ClassDef& c : ClassSchemas()) {
      // Only logged: RecordLoaded and LoadedValueAt ignore indexes of 64 and above, because
      // loadedMask_ has 64 bits.
      if (c.props.size() > 64) log::Error(c.name, " publishes more properties than a snapshot holds");
      Layout l;
      l.events.fill(-1);
      for (size_t i = 0; i < c.props.size(); ++i) {
        const PropDef& p = c.props[i];
        Layout::Where s;
        uint16_t slot = 0;
        if (IsBaseProp(p.id)) {
          s = Layout::Where::Base;
        } else if (p.kind == PropKind::Text && p.name.starts_with("ex")) {
          s = Layout::Where::Script;
          slot = l.scripts++;
          for (int e = 0; e < kEventSlotCount; ++e)
            if (kEventProps[static_cast<size_t>(e)] == p.id) l.events[static_cast<size_t>(e)] = static_cast<int16_t>(i);
        } else if (p.kind == PropKind::Text) {
          s = Layout::Where::Text;
          slot = l.texts++;
        } else {
          s = Layout::Where::Num;
          slot = l.nums++;
        }
        std::string upper(p.name);
        for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        l.upperNames.push_back(std::move(upper));
        l.loadedText.push_back(p.kind == PropKind::Text ? static_cast<int16_t>(l.textProps++) : int16_t{-1});
        auto k = static_cast<size_t>(p.id);
        // byId grows to the largest id seen, and ids this class lacks stay -1.
        if (k >= l.byId.size()) l.byId.resize(k + 1, -1);
        l.byId[k] = static_cast<int16_t>(i);
        l.store.push_back(s);
        l.slot.push_back(slot);
      }
      all.push_back(std::move(l));
    }
    return all;
  }();
  return layouts[static_cast<size_t>(&cls - ClassSchemas().data())];
}

// root_ stays null, so Tree() is null and there is no handle until a parent adopts the element.
TQSElement::TQSElement(const ClassDef& cls) : class_(&cls), layout_(&LayoutOf(cls)) {
  InitDefaults();
}

// The root is its own root, so Tree() finds its own table, from which it takes its handle.
TQSElement::TQSElement(const ClassDef& cls, const ClassRegistry* registry)
    : class_(&cls), layout_(&LayoutOf(cls)), root_(this), tree_(std::make_unique<ElementTree>(registry)) {
  InitDefaults();
  vis_ = false;
  mousedVis_ = false;
  handle_ = tree_->handles.Grant(this);
}

// Base properties keep their member initialisers. Script slots stay null until a non-empty script
// is set.
void TQSElement::InitDefaults() {
  std::copy(layout_->events.begin(), layout_->events.end(), eventProp_);
  nums_.resize(layout_->nums);
  texts_.resize(layout_->texts);
  scripts_.resize(layout_->scripts);
  for (size_t i = 0; i < class_->props.size(); ++i) {
    const PropDef& p = class_->props[i];
    uint16_t slot = layout_->slot[i];
    switch (layout_->store[i]) {
      case Layout::Where::Num:
        if (p.kind == PropKind::Real)
          nums_[slot].r = p.def.r;
        else
          nums_[slot].i = p.def.i;
        break;
      case Layout::Where::Text:
        texts_[slot] = std::string(p.def.s);
        break;
      default:
        break;
    }
  }
}

// Each child's destructor erases the child from children_, so deleting the front repeatedly
// empties the list.
TQSElement::~TQSElement() {
  while (!children_.empty()) delete children_.front();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::find(sib.begin(), sib.end(), this));
  }
  if (ElementTree* t = Tree()) {
    t->keys.Remove(key_, this);
    t->handles.Release(handle_);
  }
}

// A handle is granted only when this element is in a tree. SetVis is virtual, so kinds see the
// change. The snapshot comes last, so it records the values after these steps.
void TQSElement::Adopt(TQSElement* child) {
  child->autoInit_ = true;
  child->root_ = root_;
  child->parent_ = this;
  children_.push_back(child);
  if (ElementTree* t = Tree()) child->handle_ = t->handles.Grant(child);
  child->SetVis(true);
  child->mousedVis_ = true;
  child->TakeSnapshot();
}

// The rotate keeps the others' order. For example, [a, b, c, d] with b moved becomes [a, c, d, b].
void TQSElement::ToFront() {
  if (!parent_) return;
  auto& sib = parent_->children_;
  auto at = std::find(sib.begin(), sib.end(), this);
  if (at != sib.end()) std::rotate(at, at + 1, sib.end());
}

TQSElement* TQSElement::FindByKey(int32_t key) const {
  ElementTree* t = Tree();
  return t ? t->keys.Find(key) : nullptr;
}

TQSElement* TQSElement::Resolve(uint32_t handle) const {
  ElementTree* t = Tree();
  return t ? t->handles.Resolve(handle) : nullptr;
}

// The old key is removed before the new one is put, so the table does not keep both for this
// element.
void TQSElement::SetKey(int32_t k) {
  ElementTree* t = Tree();
  if (t) t->keys.Remove(key_, this);
  key_ = k;
  if (t) t->keys.Put(k, this);
}

// The counter lives in the tree. The two snapshots record the new Key and the root's CurKey as
// loaded values.
void TQSElement::GiveFreshKey() {
  ElementTree* t = Tree();
  if (!t) return;
  t->curKey += 1;
  SetKey(t->curKey);
  TakeSnapshot(";KEY;");
  root_->TakeSnapshot(";CURKEY;");
}

namespace {

// Positions far outside the screen must not overflow: rounding saturates,
// integer sums wrap as 32-bit numbers do.
int RoundToInt(double v) {
  // Only NaN fails v == v, and it gives 0. The clamp keeps the cast within int range.
  if (!(v == v)) return 0;
  return static_cast<int>(std::clamp(RoundHalfEven(v), -2147483648.0, 2147483647.0));
}

// Keeps the low 32 bits, so 2147483647 + 1 gives -2147483648.
int Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

}  // namespace

int TQSElement::X() const { return RoundToInt(x_); }
int TQSElement::Y() const { return RoundToInt(y_); }

// Turns an absolute position into one relative to the parent. For example, a parent at AbsX 100
// and a = 130 give SetX(30).
void TQSElement::SetAbsX(int a) { SetX(parent_ ? Wrap(int64_t{a} - parent_->AbsX()) : a); }
void TQSElement::SetAbsY(int a) { SetY(parent_ ? Wrap(int64_t{a} - parent_->AbsY()) : a); }

// The range only widens, so earlier orders stay inside it. For example, [0, 0] with SetOrder(5)
// becomes [0, 5].
void TQSElement::SetOrder(int32_t o) {
  order_ = o;
  layerHigh_ = std::max(layerHigh_, o);
  layerLow_ = std::min(layerLow_, o);
  WidenUp();
}

// Climbs while each ancestor's range grows, and stops at the first ancestor that already covers
// the range below it.
void TQSElement::WidenUp() {
  for (TQSElement *below = this, *up = parent_; up; below = up, up = up->parent_) {
    int32_t high = std::max(up->layerHigh_, below->layerHigh_);
    int32_t low = std::min(up->layerLow_, below->layerLow_);
    if (high == up->layerHigh_ && low == up->layerLow_) break;
    up->layerHigh_ = high;
    up->layerLow_ = low;
  }
}

// Gives kNoScript both for an event the class does not publish and for a script never set.
const ScriptText& TQSElement::Script(EventSlot e) const {
  int index = eventProp_[static_cast<int>(e)];
  return index < 0 ? kNoScript : ScriptAtSlot(layout_->slot[static_cast<size_t>(index)]);
}

const ScriptText& TQSElement::ScriptOf(PropId id) const {
  int i = layout_->IndexOf(id);
  if (i < 0 || layout_->store[static_cast<size_t>(i)] != Layout::Where::Script) return kNoScript;
  return ScriptAtSlot(layout_->slot[static_cast<size_t>(i)]);
}

const ScriptText& TQSElement::ScriptAtSlot(size_t slot) const {
  const auto& s = scripts_[slot];
  return s ? *s : kNoScript;
}

// Allocates the script on its first write.
ScriptText* TQSElement::MutableScript(int index) {
  auto& s = scripts_[layout_->slot[static_cast<size_t>(index)]];
  if (!s) s = std::make_unique<ScriptText>();
  return s.get();
}

void TQSElement::AddPendingReference(std::string name, uint32_t key) {
  pendingRefs_.emplace_back(std::move(name), key);
}

// --- properties

namespace {

// A value that cannot be converted, such as a text that is no number, becomes 0.
int64_t ToIntegerLike(const Variant& v) {
  try {
    return v.ToInt64();
  } catch (const ConversionError&) {
    return 0;
  }
}

}  // namespace

// Indexes from 64 up are not recorded. The arrays are allocated on the first record: numbers by
// property index, so sized to the property count, and texts by loadedText slot.
void TQSElement::RecordLoaded(int index) {
  auto i = static_cast<size_t>(index);
  if (i >= 64) return;
  Variant v = GetProperty(index);
  int16_t text = layout_->loadedText[i];
  if (text >= 0) {
    if (loadedTexts_.empty()) loadedTexts_.resize(layout_->textProps);
    loadedTexts_[static_cast<size_t>(text)] = std::move(v.raw_string());
  } else {
    if (loadedNums_.empty()) loadedNums_.resize(class_->props.size());
    if (class_->props[i].kind == PropKind::Real)
      loadedNums_[i].r = v.raw_float();
    else
      loadedNums_[i].i = v.raw_int();
  }
  loadedMask_ |= uint64_t{1} << i;
}

std::optional<Variant> TQSElement::LoadedValueAt(int index) const {
  // Gives nothing for an index out of range or one not yet recorded. Integer-like values come back
  // truncated to 32 bits.
  if (index < 0 || index >= PropertyCount() || index >= 64 || !(loadedMask_ >> index & 1)) return std::nullopt;
  auto i = static_cast<size_t>(index);
  int16_t text = layout_->loadedText[i];
  if (text >= 0) return Variant::String(loadedTexts_[static_cast<size_t>(text)]);
  if (class_->props[i].kind == PropKind::Real) return Variant::Float(loadedNums_[i].r);
  return Variant::Integer(static_cast<int32_t>(loadedNums_[i].i));
}

std::optional<Variant> TQSElement::LoadedValue(std::string_view name) const {
  return LoadedValueAt(FindProperty(name));
}

const std::string& TQSElement::PropertyUpperName(int index) const {
  return layout_->upperNames[static_cast<size_t>(index)];
}

Variant TQSElement::GetProperty(int index) const {
  if (index < 0 || index >= PropertyCount()) return Variant();
  Variant v = ReadProp(index);
  // Integer-like values are cut to 32 bits, so a stored 4294967295 reads as -1.
  if (class_->props[static_cast<size_t>(index)].IsIntegerLike())
    return Variant::Integer(static_cast<int32_t>(v.raw_int()));
  return v;
}

bool TQSElement::GetProperty(std::string_view name, Variant& out) const {
  int index = FindProperty(name);
  if (index < 0) return false;
  out = GetProperty(index);
  return true;
}

// An index out of range is ignored. Values are normalised by kind: a failed real conversion
// becomes 0, and integers are cut to the kind's width. For example, 300 into a Byte gives 44, and
// 5 into a Bool gives 1. An enum ordinal out of range becomes 0.
void TQSElement::SetProperty(int index, const Variant& value) {
  if (index < 0 || index >= PropertyCount()) return;
  const PropDef& p = class_->props[static_cast<size_t>(index)];
  Variant v;
  switch (p.kind) {
    case PropKind::Text:
      v = Variant::String(value.ToString());
      break;
    case PropKind::Real:
      try {
        v = Variant::Float(value.ToDouble());
      } catch (const ConversionError&) {
        v = Variant::Float(0);
      }
      break;
    default: {
      int64_t i = ToIntegerLike(value);
      switch (p.kind) {
        case PropKind::Int: i = static_cast<int32_t>(i); break;
        case PropKind::Byte: i = static_cast<uint8_t>(i); break;
        case PropKind::Word: i = static_cast<uint16_t>(i); break;
        case PropKind::Cardinal: i = static_cast<uint32_t>(i); break;
        case PropKind::Bool: i = i != 0; break;
        case PropKind::Enum:
          if (i < 0 || i >= static_cast<int64_t>(p.enumDef->values.size())) {
            log::Warn(class_->name, ".", p.name, ": ordinal ", i, " is no value of ", p.enumDef->name,
                      "; the first value is used");
            i = 0;
          }
          break;
        default: break;
      }
      v = Variant::Int64(i);
    }
  }
  WriteProp(index, v);
  PropertyStored(index);
}

bool TQSElement::SetProperty(std::string_view name, const Variant& value) {
  int index = FindProperty(name);
  if (index < 0) return false;
  SetProperty(index, value);
  return true;
}

Variant TQSElement::ReadProp(int index) const {
  auto i = static_cast<size_t>(index);
  const PropDef& p = class_->props[i];
  // Sizes go through the virtual operations; kinds that publish them store
  // them in their own storage.
  if (p.id == PropId::SizeX) return Variant::Int64(GetSizeX());
  if (p.id == PropId::SizeY) return Variant::Int64(GetSizeY());
  uint16_t slot = layout_->slot[i];
  switch (layout_->store[i]) {
    case Layout::Where::Num:
      return p.kind == PropKind::Real ? Variant::Float(nums_[slot].r) : Variant::Int64(nums_[slot].i);
    case Layout::Where::Text:
      return Variant::String(texts_[slot]);
    case Layout::Where::Script:
      return Variant::String(ScriptAtSlot(slot).raw);
    case Layout::Where::Base:
      break;
  }
  switch (p.id) {
    case PropId::Key: return Variant::Int64(key_);
    case PropId::Id: return Variant::String(id_);
    case PropId::X: return Variant::Int64(X());
    case PropId::Y: return Variant::Int64(Y());
    case PropId::Vis: return Variant::Int64(vis_);
    case PropId::Tag: return Variant::String(tag_);
    case PropId::Order: return Variant::Int64(order_);
    case PropId::NotSave: return Variant::Int64(notSave_);
    case PropId::MousedVis: return Variant::Int64(mousedVis_);
    case PropId::MousedNotVis: return Variant::Int64(mousedNotVis_);
    case PropId::NoMsQSDB: return Variant::Int64(noMsQSDB_);
    case PropId::MsKeep: return Variant::Int64(msKeep_);
    case PropId::AutoInit: return Variant::Int64(autoInit_);
    default: return Variant();
  }
}

void TQSElement::WriteProp(int index, const Variant& v) {
  auto i = static_cast<size_t>(index);
  // Read for every variant, but used only by the integer cases below.
  int64_t n = v.raw_int();
  switch (class_->props[i].id) {
    case PropId::SizeX: SetSizeX(static_cast<int>(n)); return;
    case PropId::SizeY: SetSizeY(static_cast<int>(n)); return;
    default: break;
  }
  switch (layout_->store[i]) {
    case Layout::Where::Num:
    case Layout::Where::Text:
      Store(index, v);
      return;
    case Layout::Where::Script: {
      // Setting an empty script where none was set allocates nothing.
      if (v.raw_string().empty() && ScriptAtSlot(layout_->slot[i]).raw.empty()) return;
      ScriptText& s = *MutableScript(index);
      s.raw = v.raw_string();
      ElementTree* t = Tree();
      // A script is prepared only in a tree with an event runner; otherwise prepared stays empty.
      s.prepared = t && t->events && !s.raw.empty() ? t->events->Prepare(s.raw) : std::string();
      return;
    }
    case Layout::Where::Base:
      break;
  }
  switch (class_->props[i].id) {
    case PropId::Key: SetKey(static_cast<int32_t>(n)); break;
    case PropId::Id: id_ = v.raw_string(); break;
    case PropId::X: SetX(static_cast<int>(n)); break;
    case PropId::Y: SetY(static_cast<int>(n)); break;
    case PropId::Vis: SetVis(n != 0); break;
    case PropId::Tag: tag_ = v.raw_string(); break;
    case PropId::Order: SetOrder(static_cast<int32_t>(n)); break;
    case PropId::NotSave: notSave_ = n != 0; break;
    case PropId::MousedVis: mousedVis_ = n != 0; break;
    case PropId::MousedNotVis: mousedNotVis_ = n != 0; break;
    case PropId::NoMsQSDB: noMsQSDB_ = n != 0; break;
    case PropId::MsKeep: msKeep_ = n != 0; break;
    case PropId::AutoInit: autoInit_ = n != 0; break;
    default: break;
  }
}

// These accessors assume the index is stored in Num or Text. IntOf and its siblings check that
// first.
int64_t TQSElement::StoredInt(int index) const { return nums_[layout_->slot[static_cast<size_t>(index)]].i; }
double TQSElement::StoredReal(int index) const { return nums_[layout_->slot[static_cast<size_t>(index)]].r; }
const std::string& TQSElement::StoredText(int index) const {
  return texts_[layout_->slot[static_cast<size_t>(index)]];
}

void TQSElement::Store(int index, const Variant& v) {
  auto i = static_cast<size_t>(index);
  uint16_t slot = layout_->slot[i];
  switch (layout_->store[i]) {
    case Layout::Where::Num:
      if (class_->props[i].kind == PropKind::Real)
        nums_[slot].r = v.raw_float();
      else
        nums_[slot].i = v.raw_int();
      break;
    case Layout::Where::Text:
      texts_[slot] = v.raw_string();
      break;
    default:
      break;
  }
}

int TQSElement::PropIndex(PropId id) const { return layout_->IndexOf(id); }

// Writes the storage directly, bypassing WriteProp and PropertyStored. It does nothing for
// properties not kept in Num.
void TQSElement::SetIntOf(PropId id, int64_t v) {
  int i = layout_->IndexOf(id);
  if (i >= 0 && layout_->store[static_cast<size_t>(i)] == Layout::Where::Num) nums_[layout_->slot[static_cast<size_t>(i)]].i = v;
}

void TQSElement::SetRealOf(PropId id, double v) {
  int i = layout_->IndexOf(id);
  if (i >= 0 && layout_->store[static_cast<size_t>(i)] == Layout::Where::Num) nums_[layout_->slot[static_cast<size_t>(i)]].r = v;
}

// Gives 0 for a property that is not published or not kept in Num.
int64_t TQSElement::IntOf(PropId id) const {
  int i = layout_->IndexOf(id);
  return i < 0 || layout_->store[static_cast<size_t>(i)] != Layout::Where::Num ? 0 : StoredInt(i);
}

double TQSElement::RealOf(PropId id) const {
  int i = layout_->IndexOf(id);
  return i < 0 || layout_->store[static_cast<size_t>(i)] != Layout::Where::Num ? 0 : StoredReal(i);
}

const std::string& TQSElement::TextOf(PropId id) const {
  int i = layout_->IndexOf(id);
  return i < 0 || layout_->store[static_cast<size_t>(i)] != Layout::Where::Text ? kNoText : StoredText(i);
}

// --- virtual operations

void TQSElement::SetVis(bool v) { vis_ = v; }
void TQSElement::SetX(int x) { x_ = x; }
void TQSElement::SetY(int y) { y_ = y; }
void TQSElement::SetPos(int x, int y) {
  x_ = x;
  y_ = y;
}

// Recurses to the root and wraps each sum.
int TQSElement::AbsX() const { return parent_ ? Wrap(int64_t{parent_->AbsX()} + X()) : X(); }
int TQSElement::AbsY() const { return parent_ ? Wrap(int64_t{parent_->AbsY()} + Y()) : Y(); }

// Moves x and y into this element's coordinates, then asks the last child first, so the child
// drawn last is hit first.
TQSElement* TQSElement::HitTestChildren(int layer, int x, int y, int margin, uint8_t alphaThreshold) {
  int cx = Wrap(int64_t{x} - X()), cy = Wrap(int64_t{y} - Y());
  for (size_t i = children_.size(); i-- > 0;)
    if (TQSElement* hit = children_[i]->HitTest(layer, cx, cy, margin, alphaThreshold)) return hit;
  return nullptr;
}

// The base element is never a hit itself; only its children can be.
TQSElement* TQSElement::HitTest(int layer, int x, int y, int margin, uint8_t alphaThreshold) {
  if (!TakesMouse() || !LayerInRange(layer)) return nullptr;
  return HitTestChildren(layer, x, y, margin, alphaThreshold);
}

void TQSElement::RenderChildren(int layer, uint32_t colour, double offsetX, double offsetY) {
  // The unrounded real positions accumulate, so fractions carry down the tree. An invisible child
  // skips its whole subtree.
  double ox = offsetX + x_, oy = offsetY + y_;
  // A child's render may not change the list, but guard by index anyway.
  for (size_t i = 0; i < children_.size(); ++i)
    if (children_[i]->vis_) children_[i]->Render(layer, colour, ox, oy);
}

void TQSElement::Render(int layer, uint32_t colour, double offsetX, double offsetY) {
  // Images load on the first render, even when the layer is out of range.
  if (!imagesLoaded_) LoadImages();
  if (!LayerInRange(layer)) return;
  RenderChildren(layer, colour, offsetX, offsetY);
}

void TQSElement::ReassignImageProperties() {
  for (int i = 0; i < PropertyCount(); ++i) {
    const PropDef& p = class_->props[static_cast<size_t>(i)];
    if (p.kind != PropKind::Text) continue;
    const std::string& upper = layout_->upperNames[static_cast<size_t>(i)];
    // Text properties whose names start with "IM", or are "FONT", are set to their own value.
    if (upper.starts_with("IM") || upper == "FONT") SetProperty(i, GetProperty(i));
  }
}

void TQSElement::LoadImages() {
  if (imagesLoaded_) return;
  ReassignImageProperties();
  // The flag is set before the children load.
  imagesLoaded_ = true;
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->LoadImages();
}

void TQSElement::ReloadImages() {
  // Reassigns only where images are already loaded, but visits every child.
  if (imagesLoaded_) ReassignImageProperties();
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->ReloadImages();
}

void TQSElement::ClearImagesLoaded() {
  imagesLoaded_ = false;
  for (TQSElement* c : children_) c->ClearImagesLoaded();
}

void TQSElement::ResolveReferences() {
  for (auto& [name, key] : pendingRefs_) {
    // Keys beyond int32 turn negative and name nothing.
    TQSElement* target = key == 0 ? nullptr : FindByKey(static_cast<int32_t>(key));
    if (Variant* v = vars_.Find(name)) *v = Variant::Reference(target ? target->handle_ : 0);
  }
  pendingRefs_.clear();
  for (TQSElement* c : children_) c->ResolveReferences();
}

}  // namespace qs
