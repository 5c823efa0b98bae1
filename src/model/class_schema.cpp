/*
 * Describes every element class. A row table gives each property its name, kind, enumeration and
 * default. Each class lists its own properties after a shared base of five, and may override
 * defaults. Build assembles these once into ClassDef values and then attaches each class's allowed
 * children. The lookups below scan that table linearly and return the first match.
 */
#include "model/class_schema.h"

#include <initializer_list>
#include <iterator>

#include "platform/text.h"

namespace qs {

const EnumDef kPosHor{"TQSPosHor", {"phLeft", "phCenter", "phRight"}};
const EnumDef kPosVert{"TQSPosVert", {"pvTop", "pvCenter", "pvBottom"}};
const EnumDef kShapeType{"TQSShapeType", {"stBox", "stCircle"}};
const EnumDef kFilterType{"TQSFilterType",
                          {"flNone", "flWave", "flSharpen", "flSoft", "flShift", "flMosaic", "flSharpenMore",
                           "flSplitBlur", "flBlurEdges", "flBleedEdges", "flGrayscale", "flAddNoise", "flContrast",
                           "flGamma", "flSquareWave", "flLens", "flElBlur"}};

namespace {

// Each helper fills only the field that its kind reads and leaves the others zero or empty, so
// every row's default is a complete PropDefault.
constexpr PropDefault Int(int64_t v) { return PropDefault{v, 0, {}}; }
constexpr PropDefault Real(double v) { return PropDefault{0, v, {}}; }
constexpr PropDefault Text(std::string_view v) { return PropDefault{0, 0, v}; }

// One row per published property, in PropId order: name, kind, enumeration
// and the default every class gives it unless it says otherwise. Code 1284
// of hxDrawFx is source alpha blending.
#define QS_PROP(id, kind, enumDef, def) PropDef{PropId::id, #id, PropKind::kind, enumDef, def}
// Build copies rows out of this table by indexing it with the numeric PropId, so a row must sit at
// the position of its id.
constexpr PropDef kProps[] = {
    QS_PROP(Key, Int, nullptr, Int(0)),
    QS_PROP(Id, Text, nullptr, Text("")),
    QS_PROP(X, Int, nullptr, Int(0)),
    QS_PROP(Y, Int, nullptr, Int(0)),
    QS_PROP(Vis, Bool, nullptr, Int(1)),
    QS_PROP(CurKey, Int, nullptr, Int(0)),
    QS_PROP(InitScreen, Int, nullptr, Int(0)),
    QS_PROP(exVarRS, Text, nullptr, Text("")),
    QS_PROP(exInit, Text, nullptr, Text("")),
    QS_PROP(exAfterLoad, Text, nullptr, Text("")),
    QS_PROP(exMouseDown, Text, nullptr, Text("")),
    QS_PROP(exMouseUp, Text, nullptr, Text("")),
    QS_PROP(exUpdate, Text, nullptr, Text("")),
    QS_PROP(exProcess, Text, nullptr, Text("")),
    QS_PROP(FileRS, Text, nullptr, Text("")),
    QS_PROP(FileFonts, Text, nullptr, Text("")),
    QS_PROP(hxTransLev, Byte, nullptr, Int(0)),
    QS_PROP(DefLang, Text, nullptr, Text("")),
    QS_PROP(Lang, Text, nullptr, Text("")),
    QS_PROP(LoadingScreen, Int, nullptr, Int(0)),
    QS_PROP(NotSave, Bool, nullptr, Int(0)),
    QS_PROP(exLoadImProcess, Text, nullptr, Text("")),
    QS_PROP(IniFile, Text, nullptr, Text("")),
    QS_PROP(SoundFile, Text, nullptr, Text("")),
    QS_PROP(exKeyDown, Text, nullptr, Text("")),
    QS_PROP(exExit, Text, nullptr, Text("")),
    QS_PROP(exMouseMove, Text, nullptr, Text("")),
    QS_PROP(MaxMem, Int, nullptr, Int(0)),
    QS_PROP(exCheat, Text, nullptr, Text("")),
    QS_PROP(Cheats, Text, nullptr, Text("")),
    QS_PROP(SaveErr, Bool, nullptr, Int(0)),
    QS_PROP(exSetScreen, Text, nullptr, Text("")),
    QS_PROP(AlwaysLoadIm, Bool, nullptr, Int(0)),
    QS_PROP(Version, Int, nullptr, Int(0)),
    QS_PROP(exMouseIn, Text, nullptr, Text("")),
    QS_PROP(exMouseOut, Text, nullptr, Text("")),
    QS_PROP(Tag, Text, nullptr, Text("")),
    QS_PROP(exChangeRes, Text, nullptr, Text("")),
    QS_PROP(LastRSVersion, Int, nullptr, Int(0)),
    QS_PROP(exProgStart, Text, nullptr, Text("")),
    QS_PROP(exKeyChar, Text, nullptr, Text("")),
    QS_PROP(ImBack, Text, nullptr, Text("")),
    QS_PROP(SizeX, Int, nullptr, Int(0)),
    QS_PROP(SizeY, Int, nullptr, Int(0)),
    QS_PROP(hxDrawFx, Cardinal, nullptr, Int(1284)),
    QS_PROP(Agro, Int, nullptr, Int(0)),
    QS_PROP(Modal, Bool, nullptr, Int(0)),
    QS_PROP(Order, Int, nullptr, Int(0)),
    QS_PROP(exShow, Text, nullptr, Text("")),
    QS_PROP(AllwaysLoad, Bool, nullptr, Int(0)),
    QS_PROP(exRender, Text, nullptr, Text("")),
    QS_PROP(AutoInit, Bool, nullptr, Int(1)),
    QS_PROP(imImage, Text, nullptr, Text("")),
    QS_PROP(PosHor, Enum, &kPosHor, Int(0)),
    QS_PROP(PosVert, Enum, &kPosVert, Int(0)),
    QS_PROP(Scale, Real, nullptr, Real(1.0)),
    QS_PROP(Angle, Real, nullptr, Real(0.0)),
    QS_PROP(hxColor, Cardinal, nullptr, Int(0xFFFFFF)),
    QS_PROP(hxTrans, Byte, nullptr, Int(255)),
    QS_PROP(MousedNotVis, Bool, nullptr, Int(0)),
    QS_PROP(MousedVis, Bool, nullptr, Int(1)),
    QS_PROP(Anim, Int, nullptr, Int(0)),
    QS_PROP(NoMsQSDB, Bool, nullptr, Int(0)),
    QS_PROP(rX, Real, nullptr, Real(0.0)),
    QS_PROP(rY, Real, nullptr, Real(0.0)),
    QS_PROP(ScaleX, Real, nullptr, Real(1.0)),
    QS_PROP(ScaleY, Real, nullptr, Real(1.0)),
    QS_PROP(Interpol, Bool, nullptr, Int(1)),
    QS_PROP(InterpolSc, Bool, nullptr, Int(1)),
    QS_PROP(MsKeep, Bool, nullptr, Int(0)),
    QS_PROP(TextId, Text, nullptr, Text("")),
    QS_PROP(obScreen, Int, nullptr, Int(0)),
    QS_PROP(Processing, Bool, nullptr, Int(1)),
    QS_PROP(Pos, Int, nullptr, Int(0)),
    QS_PROP(Morph, Bool, nullptr, Int(0)),
    QS_PROP(Rep, Bool, nullptr, Int(0)),
    QS_PROP(ShowAn, Bool, nullptr, Int(0)),
    QS_PROP(Active, Bool, nullptr, Int(0)),
    QS_PROP(exStop, Text, nullptr, Text("")),
    QS_PROP(exStart, Text, nullptr, Text("")),
    QS_PROP(exAnim, Text, nullptr, Text("")),
    QS_PROP(Count, Word, nullptr, Int(0)),
    QS_PROP(obAnim, Int, nullptr, Int(0)),
    QS_PROP(EffectFN, Text, nullptr, Text("")),
    QS_PROP(DAnim, Real, nullptr, Real(0.0)),
    QS_PROP(RowCount, Int, nullptr, Int(0)),
    QS_PROP(ColCount, Int, nullptr, Int(0)),
    QS_PROP(Space, Int, nullptr, Int(0)),
    QS_PROP(ScrollPos, Int, nullptr, Int(0)),
    QS_PROP(ElWidth, Int, nullptr, Int(0)),
    QS_PROP(ElHeight, Int, nullptr, Int(0)),
    QS_PROP(Crop, Bool, nullptr, Int(0)),
    QS_PROP(ShapeType, Enum, &kShapeType, Int(0)),
    QS_PROP(Par1, Real, nullptr, Real(0.0)),
    QS_PROP(Par2, Real, nullptr, Real(0.0)),
    QS_PROP(Par3, Real, nullptr, Real(0.0)),
    QS_PROP(Masked, Bool, nullptr, Int(0)),
    QS_PROP(obMask, Int, nullptr, Int(0)),
    QS_PROP(hxColor1, Cardinal, nullptr, Int(0xFFFFFF)),
    QS_PROP(hxTrans1, Byte, nullptr, Int(255)),
    QS_PROP(hxColor2, Cardinal, nullptr, Int(0)),
    QS_PROP(hxTrans2, Byte, nullptr, Int(0)),
    QS_PROP(Font, Text, nullptr, Text("")),
    QS_PROP(AutoEnter, Bool, nullptr, Int(0)),
    QS_PROP(EnEnter, Bool, nullptr, Int(0)),
    QS_PROP(AutoScale, Bool, nullptr, Int(0)),
    QS_PROP(Interval, Real, nullptr, Real(0.0)),
    QS_PROP(Text, Text, nullptr, Text("")),
    QS_PROP(hxShadColor, Cardinal, nullptr, Int(0)),
    QS_PROP(Emboss, Bool, nullptr, Int(0)),
    QS_PROP(Shadow, Bool, nullptr, Int(0)),
    QS_PROP(Uni, Bool, nullptr, Int(0)),
    QS_PROP(Tab, Int, nullptr, Int(0)),
    QS_PROP(obPicture, Int, nullptr, Int(0)),
    QS_PROP(PictX, Int, nullptr, Int(0)),
    QS_PROP(PictY, Int, nullptr, Int(0)),
    QS_PROP(AutoRender, Bool, nullptr, Int(1)),
    QS_PROP(Filter, Enum, &kFilterType, Int(0)),
};
#undef QS_PROP

// Compile-time check that row i carries the id whose value is i; a missing, extra or reordered row
// stops the build.
constexpr bool RowsInIdOrder() {
  for (size_t i = 0; i < std::size(kProps); ++i)
    if (static_cast<size_t>(kProps[i].id) != i) return false;
  return true;
}
static_assert(RowsInIdOrder(), "one row per PropId, in its order");

// Replaces the row default of one property, but only within the class that lists it.
struct DefaultOverride {
  PropId id;
  PropDefault def;
};

// A class as the format lists it: its own properties after the base five,
// in index order, and the defaults where it differs from the row.
struct ClassRows {
  // Exact class name, as FindClassSchema and ChildAllowed compare it.
  std::string_view name;
  std::string_view shortName;
  // Property ids in the class's published order; base properties are not repeated here.
  std::vector<PropId> own;
  // Overrides may name a base property too, as TQSDB does with Vis, because the override search
  // runs over both the base and the own list.
  std::vector<DefaultOverride> defaults;
};

// Takes a by value so the shared list is copied and then extended; shapeProps itself stays
// unchanged for TQSShape.
std::vector<PropId> Concat(std::vector<PropId> a, std::initializer_list<PropId> b) {
  a.insert(a.end(), b);
  return a;
}

// Children accepted under image-like containers; shapes also take shape effects.
const std::vector<std::string_view> kUnderImage = {"TQSImage", "TQSExScreen", "TQSExAnim", "TQSAnim",
                                                   "TQSEffect", "TQSImList",  "TQSShape",  "TQSText"};
// Differs from kUnderImage only by TQSShapeEff, so shape effects may stand under screens and
// shapes but not under images.
const std::vector<std::string_view> kUnderScreen = {"TQSImage",  "TQSExScreen", "TQSExAnim",
                                                    "TQSAnim",   "TQSEffect",   "TQSImList",
                                                    "TQSShape",  "TQSShapeEff", "TQSText"};

std::vector<ClassDef> Build() {
  using enum PropId;
  // Every class starts with the base element's five properties.
  const std::vector<PropId> base = {Key, Id, X, Y, Vis};
  // A shape effect publishes everything a shape does, then its own.
  const std::vector<PropId> shapeProps = {
    hxDrawFx, hxColor, hxTrans, MousedNotVis, exVarRS, exInit, exAfterLoad, exMouseIn, exMouseOut,
    exMouseMove, exMouseDown, exMouseUp, exUpdate, exProcess, MousedVis, NoMsQSDB, Order, rX, rY, SizeX,
    SizeY, Tag, NotSave, Crop, ShapeType, Par1, Par2, Par3, Masked, obMask};
  // Rows appear in the order ClassSchemas() returns them, and that order is the registration order
  // the header describes.
  const ClassRows classes[] = {
      {"TQSDB", "DB", {
          CurKey, InitScreen, exVarRS, exInit, exAfterLoad, exMouseDown, exMouseUp, exUpdate, exProcess,
          FileRS, FileFonts, hxTransLev, DefLang, Lang, LoadingScreen, NotSave, exLoadImProcess, IniFile,
          SoundFile, exKeyDown, exExit, exMouseMove, MaxMem, exCheat, Cheats, SaveErr, exSetScreen,
          AlwaysLoadIm, Version, exMouseIn, exMouseOut, Tag, exChangeRes, LastRSVersion, exProgStart,
          exKeyChar},
       {{Vis, Int(0)}}},
      {"TQSScreen", "Screen", {
          ImBack, SizeX, SizeY, hxDrawFx, Agro, Modal, exInit, exAfterLoad, exUpdate, exProcess, Order,
          exVarRS, exShow, Tag, AllwaysLoad, NotSave, exRender, AutoInit},
       {{hxDrawFx, Int(1)}}},
      {"TQSImage", "Image", {
          imImage, hxDrawFx, PosHor, PosVert, Scale, Angle, hxColor, hxTrans, MousedNotVis, exVarRS, exInit,
          exAfterLoad, exMouseIn, exMouseOut, exMouseMove, exMouseDown, exMouseUp, exUpdate, exProcess,
          MousedVis, Anim, NoMsQSDB, Order, rX, rY, ScaleX, ScaleY, Interpol, InterpolSc, MsKeep, Tag, TextId,
          NotSave},
       {}},
      {"TQSExScreen", "ExScreen", {
          PosHor, PosVert, obScreen, exVarRS, exInit, exAfterLoad, exMouseIn, exMouseOut, exMouseMove,
          exMouseDown, exMouseUp, exUpdate, exProcess, Modal, exShow, Tag, NotSave, Processing},
       {}},
      {"TQSAnim", "Anim", {
          ImBack, SizeX, SizeY, hxDrawFx, Agro, Modal, Pos, Morph, Rep, ShowAn, Active, exStop, exStart,
          exAnim, exInit, exUpdate, Order, Angle, exVarRS, Interpol, Tag, NotSave, exProcess},
       {{hxDrawFx, Int(1)}, {Interpol, Int(0)}}},
      {"TQSAnKey", "AnKey", {
          Count, Morph, NotSave, Tag},
       {}},
      {"TQSExAnim", "ExAnim", {
          PosHor, PosVert, obAnim, Pos, Rep, Active, exVarRS, Tag, NotSave},
       {}},
      {"TQSEffect", "Effect", {
          EffectFN, DAnim, Active, exInit, exAfterLoad, exUpdate, exProcess, hxColor, Order, exVarRS, Tag,
          NotSave, exStart},
       {}},
      {"TQSImList", "ImList", {
          RowCount, ColCount, Space, ScrollPos, SizeX, SizeY, ElWidth, ElHeight, Scale, exInit, exAfterLoad,
          exUpdate, exProcess, Order, exVarRS, Tag, NotSave, exMouseIn, exMouseOut, exMouseDown},
       {{Scale, Real(0.0)}}},
      {"TQSShape", "Shape", shapeProps,
       {{SizeX, Int(100)}, {SizeY, Int(100)}}},
      {"TQSText", "Text", {
          hxDrawFx, hxColor1, hxTrans1, hxColor2, hxTrans2, MousedNotVis, exVarRS, exInit, exAfterLoad,
          exMouseIn, exMouseOut, exMouseMove, exMouseDown, exMouseUp, exUpdate, exProcess, MousedVis,
          NoMsQSDB, Order, rX, rY, SizeX, SizeY, Font, PosHor, PosVert, TextId, AutoEnter, EnEnter, AutoScale,
          Interval, Text, Scale, Tag, NotSave, hxShadColor, Emboss, Shadow, Uni, Tab},
       {{SizeX, Int(100)}, {SizeY, Int(100)}}},
      {"TQSShapeEff", "ShapeEff", Concat(shapeProps, {
          Angle, Scale, obPicture, PictX, PictY, AutoRender, Filter}),
       {{SizeX, Int(100)}, {SizeY, Int(100)}}},
  };
  // Built locally and returned by value; ClassSchemas keeps the single copy.
  std::vector<ClassDef> v;
  // Property index = position in base, then position in own. In TQSImage, for example, imImage
  // gets index 5 and hxDrawFx gets index 6.
  for (const ClassRows& c : classes) {
    // The reference is only used until the next emplace_back, which could reallocate v and
    // invalidate it.
    ClassDef& def = v.emplace_back(ClassDef{c.name, c.shortName, {}, {}});
    // The base list comes first, so Key, Id, X, Y and Vis get indices 0 to 4 in every class.
    for (const std::vector<PropId>* list : {&base, &c.own}) {
      for (PropId id : *list) {
        // Copies the row, so an override changes only this class's copy. TQSScreen's hxDrawFx
        // becomes 1, while TQSImage keeps the row default.
        PropDef p = kProps[static_cast<size_t>(id)];
        // Every override is checked against every property; if an id were listed twice, the later
        // override would win.
        for (const DefaultOverride& o : c.defaults)
          if (o.id == id) p.def = o.def;
        // The props vector is filled only here, so each class gets the five base properties plus
        // its own.
        def.props.push_back(p);
      }
    }
  }
  // Parents with no entry here, such as TQSExScreen, TQSEffect or TQSImList, keep an empty
  // children list, so ChildAllowed rejects every child under them.
  const std::vector<std::pair<std::string_view, std::vector<std::string_view>>> nesting = {
      {"TQSDB", {"TQSScreen", "TQSAnim"}},
      {"TQSScreen", kUnderScreen},
      {"TQSImage", kUnderImage},
      {"TQSShape", kUnderScreen},
      {"TQSShapeEff", kUnderScreen},
      {"TQSText", {"TQSText"}},
      {"TQSAnim", {"TQSAnKey"}},
      {"TQSAnKey", {"TQSImage"}},
  };
  // A parent name that matches no built class is silently skipped.
  for (auto& [parent, kids] : nesting)
    for (auto& c : v)
      if (c.name == parent) c.children = kids;
  // At this point each ClassDef is complete; nothing changes it after ClassSchemas stores it.
  return v;
}

}  // namespace

// Build runs once, on the first call, as a function-local static; later calls return the same
// vector, so pointers into it stay valid.
const std::vector<ClassDef>& ClassSchemas() {
  static const std::vector<ClassDef> schemas = Build();
  return schemas;
}

// Linear scan with a case-sensitive comparison; "tqsimage" does not find TQSImage.
const ClassDef* FindClassSchema(std::string_view exactName) {
  for (const auto& c : ClassSchemas())
    if (c.name == exactName) return &c;
  return nullptr;
}

// The match is case-insensitive under CP1251, so "hxdrawfx" finds hxDrawFx; the result is an index
// into cls.props, not a PropId.
int FindProp(const ClassDef& cls, std::string_view name) {
  for (size_t i = 0; i < cls.props.size(); ++i)
    if (Cp1251EqualNoCase(cls.props[i].name, name)) return static_cast<int>(i);
  return -1;
}

// Converts a class-independent id into this class's index. hxDrawFx gives 6 in TQSImage, 8 in
// TQSScreen (the fourth own property, after the five base ones), and -1 in TQSAnKey.
int FindPropById(const ClassDef& cls, PropId id) {
  for (size_t i = 0; i < cls.props.size(); ++i)
    if (cls.props[i].id == id) return static_cast<int>(i);
  return -1;
}

// Exact comparison against the parent's list; a marker byte must already be stripped from
// childClass.
bool ChildAllowed(const ClassDef& parent, std::string_view childClass) {
  for (auto c : parent.children)
    if (c == childClass) return true;
  return false;
}

}  // namespace qs
