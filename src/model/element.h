// TQSElement: the base of every element of a game's tree. It holds the tree
// links, identity, position, layer range, mouse and saving flags, event
// scripts, script variables and the loaded-value snapshot, and gives access
// to the class's published properties by name and by index.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/class_schema.h"
#include "script/script_host.h"
#include "script/variant.h"
#include "script/varlist.h"

namespace qs {

class ByteReader;
struct ElementTree;
class ClassRegistry;

// The event scripts every class may publish, in the base's slot order.
enum class EventSlot : uint8_t {
  MouseMove,
  Init,
  MouseUp,
  VarRS,
  MouseOut,
  MouseIn,
  AfterLoad,
  MouseDown,
  Update,
  Process,
  Show,
  Render,
};
inline constexpr int kEventSlotCount = 12;

struct ScriptText {
  std::string raw;
  std::string prepared;
};

class TQSElement {
 public:
  TQSElement(const TQSElement&) = delete;
  TQSElement& operator=(const TQSElement&) = delete;
  // Destroys the children first (always the first remaining one), then leaves
  // the parent's list, the key table and the handle table.
  virtual ~TQSElement();

  const ClassDef& Class() const { return *class_; }

  // --- tree
  TQSElement* Root() const { return root_; }
  TQSElement* Parent() const { return parent_; }
  bool IsRoot() const { return root_ == this; }
  int ChildCount() const { return static_cast<int>(children_.size()); }
  TQSElement* Child(int i) const { return children_[static_cast<size_t>(i)]; }
  const std::vector<TQSElement*>& Children() const { return children_; }
  // Makes child (new, detached) the last child of this element: the creation
  // steps of the registry (AutoInit, root, Vis, MousedVis, snapshot of
  // defaults). Takes ownership.
  void Adopt(TQSElement* child);
  // The script-visible handle of this element (0 only while detached).
  uint32_t Handle() const { return handle_; }
  // The root's shared tables; null only while detached.
  ElementTree* Tree() const { return root_ ? root_->tree_.get() : nullptr; }
  TQSElement* FindByKey(int32_t key) const;
  // Moves this element to the end of its parent's children (drawn last, hit
  // first), the others keeping their order; the root stays where it is.
  void ToFront();
  TQSElement* Resolve(uint32_t handle) const;

  // --- identity
  const std::string& Id() const { return id_; }
  void SetId(std::string id);
  // The first child whose Id, with a-z upper-cased, equals name; null when
  // none. Parents of many children answer through an index.
  TQSElement* ChildById(std::string_view name) const;
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  int32_t Key() const { return key_; }
  void SetKey(int32_t k);
  // CurKey + 1 of the root becomes this element's Key and the root's CurKey;
  // both are recorded as loaded values.
  void GiveFreshKey();

  // --- position: reals relative to the parent; X and Y are them rounded
  double PosX() const { return x_; }
  double PosY() const { return y_; }
  void SetPosX(double v) { x_ = v; }
  void SetPosY(double v) { y_ = v; }
  int X() const;
  int Y() const;
  void SetAbsX(int a);
  void SetAbsY(int a);

  // --- layers
  int32_t Order() const { return order_; }
  void SetOrder(int32_t o);
  int32_t LayerHigh() const { return layerHigh_; }
  int32_t LayerLow() const { return layerLow_; }
  bool LayerInRange(int layer) const { return layer >= layerLow_ && layer <= layerHigh_; }
  // Adds the Order of everything that draws or is hit through this element
  // (itself, its subtree, what it shows in its place) to layers, unsorted.
  virtual void AddLayers(std::vector<int32_t>& layers);

  // --- flags
  bool Vis() const { return vis_; }
  bool MousedVis() const { return mousedVis_; }
  void SetMousedVis(bool v) { mousedVis_ = v; }
  bool MousedNotVis() const { return mousedNotVis_; }
  void SetMousedNotVis(bool v) { mousedNotVis_ = v; }
  bool NoMsQSDB() const { return noMsQSDB_; }
  void SetNoMsQSDB(bool v) { noMsQSDB_ = v; }
  bool MsKeep() const { return msKeep_; }
  void SetMsKeep(bool v) { msKeep_ = v; }
  bool NotSave() const { return notSave_; }
  void SetNotSave(bool v) { notSave_ = v; }
  bool AutoInit() const { return autoInit_; }
  void SetAutoInit(bool v) { autoInit_ = v; }
  bool InitDone() const { return initDone_; }
  void SetInitDone(bool v) { initDone_ = v; }
  bool HasVariables() const { return hasVariables_; }
  void SetHasVariables(bool v) { hasVariables_ = v; }
  bool ImagesLoaded() const { return imagesLoaded_; }
  // Whether the element takes part in hit testing in its current visibility.
  bool TakesMouse() const { return vis_ ? mousedVis_ : mousedNotVis_; }

  // --- event scripts (empty for events the class does not publish)
  const ScriptText& Script(EventSlot e) const;
  bool HasEvent(EventSlot e) const { return eventProp_[static_cast<int>(e)] >= 0; }
  // Any script property by id (the root's game events, an animation's
  // exStart ...); empty when the class does not publish it.
  const ScriptText& ScriptOf(PropId id) const;

  // --- variables
  TVarList& Vars() { return vars_; }
  const TVarList& Vars() const { return vars_; }
  const TVarList& LoadedVars() const { return loadedVars_; }
  // The loaded value of a property (by index, or by name in any case);
  // nothing when no snapshot has recorded it yet.
  std::optional<Variant> LoadedValueAt(int index) const;
  std::optional<Variant> LoadedValue(std::string_view name) const;
  // An "O" entry read from a description, resolved by ResolveReferences.
  void AddPendingReference(std::string name, uint32_t key);

  // --- published properties. Integer-like properties give and take
  // integers, reals give and take reals, texts give and take text; a text
  // that is no number gives an integer-like property 0.
  int PropertyCount() const { return static_cast<int>(class_->props.size()); }
  int FindProperty(std::string_view name) const { return FindProp(*class_, name); }
  // The name a property's loaded value is kept under ("HXCOLOR").
  const std::string& PropertyUpperName(int index) const;
  Variant GetProperty(int index) const;
  bool GetProperty(std::string_view name, Variant& out) const;
  void SetProperty(int index, const Variant& value);
  bool SetProperty(std::string_view name, const Variant& value);

  // --- virtual operations, in slot order
  virtual void SetVis(bool v);
  virtual void SetX(int x);
  virtual void SetY(int y);
  virtual void SetSizeX(int) {}
  virtual void SetSizeY(int) {}
  virtual int GetSizeX() const { return 0; }
  virtual int GetSizeY() const { return 0; }
  virtual int AbsX() const;
  virtual int AbsY() const;
  // x, y relative to the parent's origin; null when nothing here is hit.
  virtual TQSElement* HitTest(int layer, int x, int y, int margin, uint8_t alphaThreshold);
  virtual void SetPos(int x, int y);
  // Reads this element's description record (see description_reader.h).
  virtual void ReadElement(ByteReader& in, bool fromDescription, size_t size);
  virtual void Render(int layer, uint32_t colour, double offsetX, double offsetY);
  virtual void Process();
  virtual void Show();
  virtual void MouseIn();
  virtual void MouseOut();
  virtual void MouseDown();
  virtual void MouseUp();
  virtual void MouseMove();
  virtual void Update();
  virtual void Init();
  virtual void InitPr();
  virtual void AfterLoad();
  virtual void LoadImages();
  virtual void ReloadImages();
  // Script attributes by upper-case name (element_attrs.cpp): false when the
  // element does not handle the name.
  virtual bool GetAttr(std::string_view name, Variant& out);
  virtual bool SetAttr(std::string_view name, const Variant& value);
  // The same with a hint kept by the caller for the name: a published
  // property found once is read and written by its index while the element
  // has no variable of that name (every kind answers properties alike).
  bool GetAttrHinted(std::string_view name, AttrHint& hint, Variant& out);
  bool SetAttrHinted(std::string_view name, AttrHint& hint, const Variant& value);
  // Off-screen drawing a kind needs before the frame, run for each child of
  // the current screen ahead of the frame's own drawing.
  virtual void RenderBeforeFrame() {}

  // --- non-virtual operations
  // names: empty for everything, else upper-case names enclosed by ";"
  // (";X;Y;").
  void TakeSnapshot(std::string_view names = {});
  void RestoreSnapshot(std::string_view names = {});
  void TakeSnapshotTree(std::string_view names = {});
  void RestoreSnapshotTree(std::string_view names = {});
  void ClearImagesLoaded();
  // Turns pending "O" entries of the subtree into element references.
  void ResolveReferences();
  // Runs one event script of this element (nothing without an event runner).
  void RunEvent(EventSlot e, std::string_view procedure, TVarList* target);
  void RunScript(const ScriptText& s, std::string_view procedure, TVarList* target);

 protected:
  // Class defaults for every published property; Vis true, MousedVis true.
  explicit TQSElement(const ClassDef& cls);
  // The root: owns the tree tables, starts invisible and out of the mouse.
  TQSElement(const ClassDef& cls, const ClassRegistry* registry);

  // Getter and setter of property index, values normalised: integer-like as
  // Int64, reals as Float, texts as String. Kinds override them for the
  // properties whose storage or effect differs from the base.
  virtual Variant ReadProp(int index) const;
  virtual void WriteProp(int index, const Variant& value);
  // Called after a property was stored; the hook for effects that belong to
  // other subsystems (image cache, text layout, sound tables).
  virtual void PropertyStored(int /*index*/) {}

  // Plain storage of the class's own properties.
  int64_t StoredInt(int index) const;
  double StoredReal(int index) const;
  const std::string& StoredText(int index) const;
  void Store(int index, const Variant& value);
  // The stored value of a property by id (class's own storage); defaults
  // when the class does not publish it.
  int64_t IntOf(PropId id) const;
  double RealOf(PropId id) const;
  const std::string& TextOf(PropId id) const;
  void SetIntOf(PropId id, int64_t v);
  void SetRealOf(PropId id, double v);
  // Index of a property of this class by id; -1 when not published.
  int PropIndex(PropId id) const;
  PropId IdAt(int index) const { return class_->props[static_cast<size_t>(index)].id; }

  // Children are drawn with their Vis; visits them with the offsets shifted.
  void RenderChildren(int layer, uint32_t colour, double offsetX, double offsetY);
  TQSElement* HitTestChildren(int layer, int x, int y, int margin, uint8_t alphaThreshold);
  void SetImagesLoaded(bool v) { imagesLoaded_ = v; }
  // Assigns every image and font property its own value again, so that the
  // setters register the images.
  void ReassignImageProperties();

 private:
  struct Layout;
  static const Layout& LayoutOf(const ClassDef& cls);
  void InitDefaults();
  void RecordLoaded(int index);
  void WidenUp();
  ScriptText* MutableScript(int index);
  const ScriptText& ScriptAtSlot(size_t slot) const;

  const ClassDef* class_;
  const Layout* layout_;
  TQSElement* root_ = nullptr;
  TQSElement* parent_ = nullptr;
  std::vector<TQSElement*> children_;
  // Upper-cased Id -> the first child with it; built by the first ChildById
  // on many children, kept in step by Adopt and dropped when a child it
  // names leaves or changes its Id.
  mutable std::unique_ptr<std::unordered_map<std::string, TQSElement*>> childIds_;
  void ForgetChildId();
  std::unique_ptr<ElementTree> tree_;  // root only
  uint32_t handle_ = 0;

  std::string id_;
  std::string tag_;
  int32_t key_ = 0;
  double x_ = 0;
  double y_ = 0;
  int32_t order_ = 0;
  int32_t layerHigh_ = 0;
  int32_t layerLow_ = 0;
  bool vis_ = true;
  bool mousedVis_ = true;
  bool mousedNotVis_ = false;
  bool noMsQSDB_ = false;
  bool msKeep_ = false;
  bool notSave_ = false;
  bool autoInit_ = true;
  bool initDone_ = false;
  bool hasVariables_ = false;
  bool imagesLoaded_ = false;
  int16_t eventProp_[kEventSlotCount];

  union Num {
    int64_t i;
    double r;
  };
  std::vector<Num> nums_;
  std::vector<std::string> texts_;
  std::vector<std::unique_ptr<ScriptText>> scripts_;  // most stay empty: allocated when set

  TVarList vars_;
  TVarList loadedVars_;
  // Loaded values, kept as compactly as the live ones: numbers by property
  // index, texts by text slot, and which properties have one.
  std::vector<Num> loadedNums_;
  std::vector<std::string> loadedTexts_;
  uint64_t loadedMask_ = 0;
  std::vector<std::pair<std::string, uint32_t>> pendingRefs_;
};

}  // namespace qs
