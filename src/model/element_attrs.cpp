// Script attributes of every element: its variables, its published
// properties, its children by Id, then the special names, first match wins.
#include <array>
#include <charconv>
#include <string>
#include <vector>

#include "model/element.h"
#include "model/element_tree.h"
#include "model/engine_state.h"

namespace qs {
namespace {

// Read when the element has no tree or no engine, so handles, mouse and key values then read as 0.
const EngineState kNoEngine{};

// Property index by upper-case name, one open-addressed table per class:
// scripts ask for attributes by upper-case name all the time, and most names
// are short. Other spellings take the case-insensitive search.
class UpperNameTable {
 public:
  // Upper-cases each name (ASCII letters only) and probes linearly from its hash to the first
  // empty (-1) slot, where it stores the property index. names_ is kept in property order, so that
  // same index also finds the name.
  explicit UpperNameTable(const ClassDef& cls) {
    slots_.fill(-1);
    for (size_t i = 0; i < cls.props.size(); ++i) {
      std::string upper(cls.props[i].name);
      for (char& ch : upper)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
      size_t h = Hash(upper);
      while (slots_[h] >= 0) h = (h + 1) & kMask;
      slots_[h] = static_cast<int16_t>(i);
      names_.push_back(std::move(upper));
    }
  }
  // Comparison is byte-exact, so only names already in upper case hit. The probe ends at a match
  // or at an empty slot.
  int Find(std::string_view name) const {
    if (name.empty()) return -1;
    for (size_t h = Hash(name);; h = (h + 1) & kMask) {
      int16_t i = slots_[h];
      if (i < 0) return -1;
      if (names_[static_cast<size_t>(i)] == name) return i;
    }
  }

 private:
  // 256 slots, a power of two, so & kMask both wraps the probe and reduces the hash.
  static constexpr size_t kMask = 255;  // far more slots than any class has properties
  static size_t Hash(std::string_view s) {
    // For "VIS": 3*31 + 'V'*7 + 'S' + 'I'*131 = 93 + 602 + 83 + 9563 = 10341, and 10341 & 255 =
    // 101.
    size_t h = s.size() * 31u + static_cast<unsigned char>(s.front()) * 7u + static_cast<unsigned char>(s.back());
    if (s.size() > 2) h += static_cast<unsigned char>(s[1]) * 131u;
    return h & kMask;
  }
  std::array<int16_t, kMask + 1> slots_;
  std::vector<std::string> names_;
};

int PropertyIndex(const ClassDef& cls, std::string_view name) {
  static const std::vector<UpperNameTable> tables = [] {
    std::vector<UpperNameTable> all;
    for (const ClassDef& c : ClassSchemas()) all.emplace_back(c);
    return all;
  }();
  // The table is picked by cls's position in ClassSchemas(), so cls must be an element of that
  // vector itself, not a copy.
  int i = tables[static_cast<size_t>(&cls - ClassSchemas().data())].Find(name);
  if (i >= 0) return i;
  // Only a name holding a lower-case ASCII letter takes the case-insensitive FindProp. A miss on
  // an all-upper-case name is final.
  for (char ch : name)
    if (ch >= 'a' && ch <= 'z') return FindProp(cls, name);
  return -1;
}

// A decimal child number; false when the text is none.
bool ChildNumber(std::string_view digits, int64_t& n) {
  // The whole text must parse: "12" gives 12, while "1x", "+1" and values beyond int64_t give
  // false.
  if (digits.empty()) return false;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  return ec == std::errc() && end == digits.data() + digits.size();
}

}  // namespace

// The lookup order sets precedence: a variable shadows a property, a property shadows a child Id,
// and all three shadow the special names. Unknown names return false and leave out untouched.
bool TQSElement::GetAttr(std::string_view name, Variant& out) {
  if (const Variant* v = vars_.Find(name)) {
    out = *v;
    return true;
  }
  if (int index = PropertyIndex(*class_, name); index >= 0) {
    out = GetProperty(index);
    return true;
  }
  if (const TQSElement* c = ChildById(name)) {
    out = Variant::Reference(c->handle_);
    return true;
  }

  ElementTree* tree = Tree();
  const EngineState& st = tree && tree->engine ? *tree->engine : kNoEngine;
  // A handle the engine keeps may outlive its element: it then reads as NIL.
  auto ref = [this](uint32_t h) { return Variant::Reference(Resolve(h) ? h : 0); };
  // Children are numbered from 1. A number outside 1..ChildCount() reads as NIL rather than
  // failing.
  auto child = [this](int64_t n) {
    return Variant::Reference(n >= 1 && n <= ChildCount() ? children_[static_cast<size_t>(n - 1)]->handle_ : 0);
  };
  const bool mouseIn = st.underCursor != 0 && st.underCursor == handle_;

  if (name == "NIL") {
    out = Variant::Reference(0);
  } else if (name == "SELF") {
    out = Variant::Reference(handle_);
  } else if (name == "CLASS") {
    std::string upper(class_->name);
    for (char& ch : upper)
      if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    out = Variant::String(std::move(upper));
  } else if (name == "PARENT") {
    // The root or a detached element fails here instead of reading NIL.
    if (!parent_) return false;
    out = Variant::Reference(parent_->handle_);
  } else if (name == "CHILDCOUNT") {
    out = Variant::Integer(ChildCount());
  } else if (name == "PARPOS") {
    if (!parent_) return false;
    const auto& sib = parent_->children_;
    // The position is 1-based: the first child gives 1.
    int pos = 0;
    while (sib[static_cast<size_t>(pos)] != this) ++pos;
    out = Variant::Integer(pos + 1);
  } else if (name.starts_with("CHILD[") && name.size() >= 7) {
    int64_t n;
    if (!ChildNumber(name.substr(6, name.size() - 7), n)) return false;
    out = child(n);
  } else if (name.starts_with("CHILD") && name.size() > 5) {
    int64_t n;
    if (!ChildNumber(name.substr(5), n)) return false;
    out = child(n);
  } else if (name == "QSDB") {
    if (!root_) return false;
    out = Variant::Reference(root_->handle_);
  } else if (name == "CURRENTSCREEN") {
    out = ref(st.currentScreen);
  } else if (name == "PREEXQSE") {
    out = ref(st.previous);
  } else if (name == "CURSOR") {
    // Unlike CURSORAT, a zero handle or one that no longer resolves fails the lookup instead of
    // reading NIL.
    if (!Resolve(st.cursorElement)) return false;
    out = Variant::Reference(st.cursorElement);
  } else if (name == "CURSORAT") {
    out = ref(st.underCursor);
  } else if (name == "CURSORATNIL") {
    out = Variant::Byte(Resolve(st.underCursor) ? 0 : 1);
  } else if (name == "ABSX") {
    out = Variant::Integer(AbsX());
  } else if (name == "ABSY") {
    out = Variant::Integer(AbsY());
  } else if (name == "SZX") {
    out = Variant::Integer(GetSizeX());
  } else if (name == "SZY") {
    out = Variant::Integer(GetSizeY());
  } else if (name == "MOUSEIN") {
    out = Variant::Boolean(mouseIn);
  } else if (name == "MSDX") {
    out = Variant::Integer(st.mouseDX);
  } else if (name == "MSDY") {
    out = Variant::Integer(st.mouseDY);
  } else if (name == "MSX") {
    out = Variant::Integer(st.mouseX);
  } else if (name == "MSY") {
    out = Variant::Integer(st.mouseY);
  } else if (name == "IMFORLOADCOUNT") {
    out = Variant::Integer(st.imagesToLoad);
  } else if (name == "IMFORLOADPOS") {
    out = Variant::Integer(st.imagesLoaded);
  } else if (name == "NOWVIS") {
    // The element's own Vis, then its ancestors' up to (not including) the
    // first screen or top-level element; the root is never drawn and never
    // counts.
    bool vis = vis_;
    for (const TQSElement* e = parent_; vis && e && e != root_; e = e->parent_) {
      // This test comes before e->vis_ is read, so a hidden screen does not hide its contents: a
      // visible element in a visible panel on a hidden screen gives true.
      if (e->class_->name == "TQSScreen" || e->parent_ == root_) break;
      vis = e->vis_;
    }
    out = Variant::Boolean(vis);
  } else if (name == "KEYDOWNED") {
    out = Variant::Integer(st.lastKey);
  } else if (name == "MOUSEDOWN") {
    out = Variant::Boolean(st.buttonDown);
  } else if (name == "MOUSEINDOWN") {
    out = Variant::Boolean(st.buttonDown && mouseIn);
  } else if (name == "RIGHTMOUSEDOWN") {
    out = Variant::Boolean(st.rightButtonDown);
  } else if (name == "VENDORURL1") {
    out = Variant::String(st.vendorUrl1);
  } else if (name == "VENDORURL2") {
    out = Variant::String(st.vendorUrl2);
  } else if (name == "SHOW_VENDOR_LOGO") {
    out = Variant::Boolean(st.showVendorLogo);
  } else {
    return false;
  }
  return true;
}

// The hint caches a class and property index per call site. When vars_ may hold the name, the full
// lookup keeps variables first. Otherwise a property hit is what GetAttr would return, since
// properties come right after variables.
bool TQSElement::GetAttrHinted(std::string_view name, AttrHint& hint, Variant& out) {
  if (vars_.MayHave(NameIndex::Hash(name))) return GetAttr(name, out);
  if (hint.owner != class_) {
    int index = PropertyIndex(*class_, name);
    // A name that is no property keeps the old hint and takes the full lookup, which also covers
    // child Ids and special names.
    if (index < 0) return GetAttr(name, out);
    hint = AttrHint{class_, index};
  }
  out = GetProperty(hint.index);
  return true;
}

bool TQSElement::SetAttrHinted(std::string_view name, AttrHint& hint, const Variant& value) {
  // A quoted text goes through SetAttr, which translates it first.
  if ((value.IsString() && !value.raw_string().empty() && value.raw_string().front() == '"') ||
      vars_.MayHave(NameIndex::Hash(name)))
    return SetAttr(name, value);
  if (hint.owner != class_) {
    int index = PropertyIndex(*class_, name);
    if (index < 0) return SetAttr(name, value);
    hint = AttrHint{class_, index};
  }
  SetProperty(hint.index, value);
  return true;
}

// Writes an existing variable, else a property, else CURSOR, KEYDOWNED, ABSX or ABSY. Any other
// name, including a new variable name, returns false.
bool TQSElement::SetAttr(std::string_view name, const Variant& value) {
  const Variant* v = &value;
  Variant translated;
  const std::string& text = value.raw_string();
  if (value.IsString() && !text.empty() && text.front() == '"') {
    ElementTree* tree = Tree();
    std::string found;
    // A value holding "Menu.Start" with its quotes looks up Menu.Start. An empty result, or no
    // translator, keeps the quoted text.
    if (tree && tree->translate && text.size() >= 2) found = tree->translate(std::string_view(text).substr(1, text.size() - 2));
    if (!found.empty()) {
      translated = Variant::String(std::move(found));
      v = &translated;
    }
  }
  if (Variant* var = vars_.Find(name)) {
    *var = *v;
    return true;
  }
  if (int index = PropertyIndex(*class_, name); index >= 0) {
    SetProperty(index, *v);
    return true;
  }

  ElementTree* tree = Tree();
  EngineState* st = tree ? tree->engine : nullptr;
  if (name == "CURSOR") {
    if (v->kind() != VKind::Reference || !st) return false;
    // A handle that no longer resolves clears the cursor to 0.
    st->cursorElement = Resolve(v->handle()) ? v->handle() : 0;
    return true;
  }
  // A value that cannot convert stores 0 instead of passing the ConversionError on.
  auto number = [&](int32_t& to) {
    try {
      to = v->ToInt32();
    } catch (const ConversionError&) {
      to = 0;
    }
  };
  if (name == "KEYDOWNED") {
    if (!st) return false;
    number(st->lastKey);
    return true;
  }
  if (name == "ABSX" || name == "ABSY") {
    int32_t a;
    number(a);
    if (name == "ABSX")
      SetAbsX(a);
    else
      SetAbsY(a);
    return true;
  }
  return false;
}

}  // namespace qs
