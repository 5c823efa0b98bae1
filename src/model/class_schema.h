// The published shape of every element class: properties in index order with
// their kinds, enumeration value names and defaults, and which classes may
// stand under which. Plain data, shared by the element model, the description
// reader and the description codec of the tools.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace qs {

enum class PropKind : uint8_t { Int, Byte, Word, Cardinal, Bool, Enum, Real, Text };

// Every distinct published property name, so that element code can switch on
// a property whatever its index in a particular class.
enum class PropId : uint16_t {
  Key,
  Id,
  X,
  Y,
  Vis,
  CurKey,
  InitScreen,
  exVarRS,
  exInit,
  exAfterLoad,
  exMouseDown,
  exMouseUp,
  exUpdate,
  exProcess,
  FileRS,
  FileFonts,
  hxTransLev,
  DefLang,
  Lang,
  LoadingScreen,
  NotSave,
  exLoadImProcess,
  IniFile,
  SoundFile,
  exKeyDown,
  exExit,
  exMouseMove,
  MaxMem,
  exCheat,
  Cheats,
  SaveErr,
  exSetScreen,
  AlwaysLoadIm,
  Version,
  exMouseIn,
  exMouseOut,
  Tag,
  exChangeRes,
  LastRSVersion,
  exProgStart,
  exKeyChar,
  ImBack,
  SizeX,
  SizeY,
  hxDrawFx,
  Agro,
  Modal,
  Order,
  exShow,
  AllwaysLoad,
  exRender,
  AutoInit,
  imImage,
  PosHor,
  PosVert,
  Scale,
  Angle,
  hxColor,
  hxTrans,
  MousedNotVis,
  MousedVis,
  Anim,
  NoMsQSDB,
  rX,
  rY,
  ScaleX,
  ScaleY,
  Interpol,
  InterpolSc,
  MsKeep,
  TextId,
  obScreen,
  Processing,
  Pos,
  Morph,
  Rep,
  ShowAn,
  Active,
  exStop,
  exStart,
  exAnim,
  Count,
  obAnim,
  EffectFN,
  DAnim,
  RowCount,
  ColCount,
  Space,
  ScrollPos,
  ElWidth,
  ElHeight,
  Crop,
  ShapeType,
  Par1,
  Par2,
  Par3,
  Masked,
  obMask,
  hxColor1,
  hxTrans1,
  hxColor2,
  hxTrans2,
  Font,
  AutoEnter,
  EnEnter,
  AutoScale,
  Interval,
  Text,
  hxShadColor,
  Emboss,
  Shadow,
  Uni,
  Tab,
  obPicture,
  PictX,
  PictY,
  AutoRender,
  Filter,
};

struct EnumDef {
  std::string_view name;  // "TQSPosHor"
  std::vector<std::string_view> values;  // value names by ordinal
};

extern const EnumDef kPosHor;
extern const EnumDef kPosVert;
extern const EnumDef kShapeType;
extern const EnumDef kFilterType;

struct PropDefault {
  int64_t i = 0;             // integer-like kinds (Boolean 0/1, enumeration ordinal)
  double r = 0;              // Real
  std::string_view s = {};   // Text
};

struct PropDef {
  PropId id;
  std::string_view name;
  PropKind kind;
  const EnumDef* enumDef;  // only for PropKind::Enum
  PropDefault def;

  bool IsIntegerLike() const { return kind != PropKind::Real && kind != PropKind::Text; }
};

struct ClassDef {
  std::string_view name;       // "TQSImage", matched exactly
  std::string_view shortName;  // without the leading "TQS"
  std::vector<PropDef> props;  // property-index order
  std::vector<std::string_view> children;  // classes accepted as children
};

// The 12 classes in start-up registration order.
const std::vector<ClassDef>& ClassSchemas();
// Exact, case-sensitive class name; null when unknown.
const ClassDef* FindClassSchema(std::string_view exactName);
// Property index by case-insensitive name; -1 when the class does not publish it.
int FindProp(const ClassDef& cls, std::string_view name);
// Index of a property by id; -1 when the class does not publish it.
int FindPropById(const ClassDef& cls, PropId id);
bool ChildAllowed(const ClassDef& parent, std::string_view childClass);

}  // namespace qs
