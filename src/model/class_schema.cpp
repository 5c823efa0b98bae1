#include "model/class_schema.h"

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

PropDefault Int(int64_t v) { return PropDefault{v, 0, {}}; }
PropDefault Real(double v) { return PropDefault{0, v, {}}; }
PropDefault Text(std::string_view v) { return PropDefault{0, 0, v}; }
PropDef P(PropId id, std::string_view name, PropKind kind, const EnumDef* e, PropDefault d) {
  return PropDef{id, name, kind, e, d};
}

// Children accepted under image-like containers; shapes also take shape effects.
const std::vector<std::string_view> kUnderImage = {"TQSImage", "TQSExScreen", "TQSExAnim", "TQSAnim",
                                                   "TQSEffect", "TQSImList",  "TQSShape",  "TQSText"};
const std::vector<std::string_view> kUnderScreen = {"TQSImage",  "TQSExScreen", "TQSExAnim",
                                                    "TQSAnim",   "TQSEffect",   "TQSImList",
                                                    "TQSShape",  "TQSShapeEff", "TQSText"};

// Every class starts with the base element's five properties; only the
// default of Vis differs (the root starts invisible).
std::vector<PropDef> WithBase(int64_t visDefault, std::vector<PropDef> own, std::vector<PropDef> more = {}) {
  std::vector<PropDef> v = {
      P(PropId::Key, "Key", PropKind::Int, nullptr, Int(0)),
      P(PropId::Id, "Id", PropKind::Text, nullptr, Text("")),
      P(PropId::X, "X", PropKind::Int, nullptr, Int(0)),
      P(PropId::Y, "Y", PropKind::Int, nullptr, Int(0)),
      P(PropId::Vis, "Vis", PropKind::Bool, nullptr, Int(visDefault)),
  };
  v.insert(v.end(), own.begin(), own.end());
  v.insert(v.end(), more.begin(), more.end());
  return v;
}

// A shape effect publishes everything a shape does, then its own.
std::vector<PropDef> ShapeOwn() {
  return {
      P(PropId::hxDrawFx, "hxDrawFx", PropKind::Cardinal, nullptr, Int(1284)),
      P(PropId::hxColor, "hxColor", PropKind::Cardinal, nullptr, Int(0xFFFFFF)),
      P(PropId::hxTrans, "hxTrans", PropKind::Byte, nullptr, Int(255)),
      P(PropId::MousedNotVis, "MousedNotVis", PropKind::Bool, nullptr, Int(0)),
      P(PropId::exVarRS, "exVarRS", PropKind::Text, nullptr, Text("")),
      P(PropId::exInit, "exInit", PropKind::Text, nullptr, Text("")),
      P(PropId::exAfterLoad, "exAfterLoad", PropKind::Text, nullptr, Text("")),
      P(PropId::exMouseIn, "exMouseIn", PropKind::Text, nullptr, Text("")),
      P(PropId::exMouseOut, "exMouseOut", PropKind::Text, nullptr, Text("")),
      P(PropId::exMouseMove, "exMouseMove", PropKind::Text, nullptr, Text("")),
      P(PropId::exMouseDown, "exMouseDown", PropKind::Text, nullptr, Text("")),
      P(PropId::exMouseUp, "exMouseUp", PropKind::Text, nullptr, Text("")),
      P(PropId::exUpdate, "exUpdate", PropKind::Text, nullptr, Text("")),
      P(PropId::exProcess, "exProcess", PropKind::Text, nullptr, Text("")),
      P(PropId::MousedVis, "MousedVis", PropKind::Bool, nullptr, Int(1)),
      P(PropId::NoMsQSDB, "NoMsQSDB", PropKind::Bool, nullptr, Int(0)),
      P(PropId::Order, "Order", PropKind::Int, nullptr, Int(0)),
      P(PropId::rX, "rX", PropKind::Real, nullptr, Real(0.0)),
      P(PropId::rY, "rY", PropKind::Real, nullptr, Real(0.0)),
      P(PropId::SizeX, "SizeX", PropKind::Int, nullptr, Int(100)),
      P(PropId::SizeY, "SizeY", PropKind::Int, nullptr, Int(100)),
      P(PropId::Tag, "Tag", PropKind::Text, nullptr, Text("")),
      P(PropId::NotSave, "NotSave", PropKind::Bool, nullptr, Int(0)),
      P(PropId::Crop, "Crop", PropKind::Bool, nullptr, Int(0)),
      P(PropId::ShapeType, "ShapeType", PropKind::Enum, &kShapeType, Int(0)),
      P(PropId::Par1, "Par1", PropKind::Real, nullptr, Real(0.0)),
      P(PropId::Par2, "Par2", PropKind::Real, nullptr, Real(0.0)),
      P(PropId::Par3, "Par3", PropKind::Real, nullptr, Real(0.0)),
      P(PropId::Masked, "Masked", PropKind::Bool, nullptr, Int(0)),
      P(PropId::obMask, "obMask", PropKind::Int, nullptr, Int(0)),
  };
}

std::vector<ClassDef> Build() {
  std::vector<ClassDef> v = {
  {"TQSDB", "DB", WithBase(0, {
       P(PropId::CurKey, "CurKey", PropKind::Int, nullptr, Int(0)),
       P(PropId::InitScreen, "InitScreen", PropKind::Int, nullptr, Int(0)),
       P(PropId::exVarRS, "exVarRS", PropKind::Text, nullptr, Text("")),
       P(PropId::exInit, "exInit", PropKind::Text, nullptr, Text("")),
       P(PropId::exAfterLoad, "exAfterLoad", PropKind::Text, nullptr, Text("")),
       P(PropId::exMouseDown, "exMouseDown", PropKind::Text, nullptr, Text("")),
       P(PropId::exMouseUp, "exMouseUp", PropKind::Text, nullptr, Text("")),
       P(PropId::exUpdate, "exUpdate", PropKind::Text, nullptr, Text("")),
       P(PropId::exProcess, "exProcess", PropKind::Text, nullptr, Text("")),
       P(PropId::FileRS, "FileRS", PropKind::Text, nullptr, Text("")),
       P(PropId::FileFonts, "FileFonts", PropKind::Text, nullptr, Text("")),
       P(PropId::hxTransLev, "hxTransLev", PropKind::Byte, nullptr, Int(0)),
       P(PropId::DefLang, "DefLang", PropKind::Text, nullptr, Text("")),
       P(PropId::Lang, "Lang", PropKind::Text, nullptr, Text("")),
       P(PropId::LoadingScreen, "LoadingScreen", PropKind::Int, nullptr, Int(0)),
       P(PropId::NotSave, "NotSave", PropKind::Bool, nullptr, Int(0)),
       P(PropId::exLoadImProcess, "exLoadImProcess", PropKind::Text, nullptr, Text("")),
       P(PropId::IniFile, "IniFile", PropKind::Text, nullptr, Text("")),
       P(PropId::SoundFile, "SoundFile", PropKind::Text, nullptr, Text("")),
       P(PropId::exKeyDown, "exKeyDown", PropKind::Text, nullptr, Text("")),
       P(PropId::exExit, "exExit", PropKind::Text, nullptr, Text("")),
       P(PropId::exMouseMove, "exMouseMove", PropKind::Text, nullptr, Text("")),
       P(PropId::MaxMem, "MaxMem", PropKind::Int, nullptr, Int(0)),
       P(PropId::exCheat, "exCheat", PropKind::Text, nullptr, Text("")),
       P(PropId::Cheats, "Cheats", PropKind::Text, nullptr, Text("")),
       P(PropId::SaveErr, "SaveErr", PropKind::Bool, nullptr, Int(0)),
       P(PropId::exSetScreen, "exSetScreen", PropKind::Text, nullptr, Text("")),
       P(PropId::AlwaysLoadIm, "AlwaysLoadIm", PropKind::Bool, nullptr, Int(0)),
       P(PropId::Version, "Version", PropKind::Int, nullptr, Int(0)),
       P(PropId::exMouseIn, "exMouseIn", PropKind::Text, nullptr, Text("")),
       P(PropId::exMouseOut, "exMouseOut", PropKind::Text, nullptr, Text("")),
       P(PropId::Tag, "Tag", PropKind::Text, nullptr, Text("")),
       P(PropId::exChangeRes, "exChangeRes", PropKind::Text, nullptr, Text("")),
       P(PropId::LastRSVersion, "LastRSVersion", PropKind::Int, nullptr, Int(0)),
       P(PropId::exProgStart, "exProgStart", PropKind::Text, nullptr, Text("")),
       P(PropId::exKeyChar, "exKeyChar", PropKind::Text, nullptr, Text("")),
   }), {}},
  {"TQSScreen", "Screen", WithBase(1, {
       P(PropId::ImBack, "ImBack", PropKind::Text, nullptr, Text("")),
       P(PropId::SizeX, "SizeX", PropKind::Int, nullptr, Int(0)),
       P(PropId::SizeY, "SizeY", PropKind::Int, nullptr, Int(0)),
       P(PropId::hxDrawFx, "hxDrawFx", PropKind::Cardinal, nullptr, Int(1)),
       P(PropId::Agro, "Agro", PropKind::Int, nullptr, Int(0)),
       P(PropId::Modal, "Modal", PropKind::Bool, nullptr, Int(0)),
       P(PropId::exInit, "exInit", PropKind::Text, nullptr, Text("")),
       P(PropId::exAfterLoad, "exAfterLoad", PropKind::Text, nullptr, Text("")),
       P(PropId::exUpdate, "exUpdate", PropKind::Text, nullptr, Text("")),
       P(PropId::exProcess, "exProcess", PropKind::Text, nullptr, Text("")),
       P(PropId::Order, "Order", PropKind::Int, nullptr, Int(0)),
       P(PropId::exVarRS, "exVarRS", PropKind::Text, nullptr, Text("")),
       P(PropId::exShow, "exShow", PropKind::Text, nullptr, Text("")),
       P(PropId::Tag, "Tag", PropKind::Text, nullptr, Text("")),
       P(PropId::AllwaysLoad, "AllwaysLoad", PropKind::Bool, nullptr, Int(0)),
       P(PropId::NotSave, "NotSave", PropKind::Bool, nullptr, Int(0)),
       P(PropId::exRender, "exRender", PropKind::Text, nullptr, Text("")),
       P(PropId::AutoInit, "AutoInit", PropKind::Bool, nullptr, Int(1)),
   }), {}},
  {"TQSImage", "Image", WithBase(1, {
       P(PropId::imImage, "imImage", PropKind::Text, nullptr, Text("")),
       P(PropId::hxDrawFx, "hxDrawFx", PropKind::Cardinal, nullptr, Int(1284)),
       P(PropId::PosHor, "PosHor", PropKind::Enum, &kPosHor, Int(0)),
       P(PropId::PosVert, "PosVert", PropKind::Enum, &kPosVert, Int(0)),
       P(PropId::Scale, "Scale", PropKind::Real, nullptr, Real(1.0)),
       P(PropId::Angle, "Angle", PropKind::Real, nullptr, Real(0.0)),
       P(PropId::hxColor, "hxColor", PropKind::Cardinal, nullptr, Int(0xFFFFFF)),
       P(PropId::hxTrans, "hxTrans", PropKind::Byte, nullptr, Int(255)),
       P(PropId::MousedNotVis, "MousedNotVis", PropKind::Bool, nullptr, Int(0)),
       P(PropId::exVarRS, "exVarRS", PropKind::Text, nullptr, Text("")),
       P(PropId::exInit, "exInit", PropKind::Text, nullptr, Text("")),
       P(PropId::exAfterLoad, "exAfterLoad", PropKind::Text, nullptr, Text("")),
       P(PropId::exMouseIn, "exMouseIn", PropKind::Text, nullptr, Text("")),
       P(PropId::exMouseOut, "exMouseOut", PropKind::Text, nullptr, Text("")),
       P(PropId::exMouseMove, "exMouseMove", PropKind::Text, nullptr, Text("")),
       P(PropId::exMouseDown, "exMouseDown", PropKind::Text, nullptr, Text("")),
       P(PropId::exMouseUp, "exMouseUp", PropKind::Text, nullptr, Text("")),
       P(PropId::exUpdate, "exUpdate", PropKind::Text, nullptr, Text("")),
       P(PropId::exProcess, "exProcess", PropKind::Text, nullptr, Text("")),
       P(PropId::MousedVis, "MousedVis", PropKind::Bool, nullptr, Int(1)),
       P(PropId::Anim, "Anim", PropKind::Int, nullptr, Int(0)),
       P(PropId::NoMsQSDB, "NoMsQSDB", PropKind::Bool, nullptr, Int(0)),
       P(PropId::Order, "Order", PropKind::Int, nullptr, Int(0)),
       P(PropId::rX, "rX", PropKind::Real, nullptr, Real(0.0)),
       P(PropId::rY, "rY", PropKind::Real, nullptr, Real(0.0)),
       P(PropId::ScaleX, "ScaleX", PropKind::Real, nullptr, Real(1.0)),
       P(PropId::ScaleY, "ScaleY", PropKind::Real, nullptr, Real(1.0)),
       P(PropId::Interpol, "Interpol", PropKind::Bool, nullptr, Int(1)),
       P(PropId::InterpolSc, "InterpolSc", PropKind::Bool, nullptr, Int(1)),
       P(PropId::MsKeep, "MsKeep", PropKind::Bool, nullptr, Int(0)),
       P(PropId::Tag, "Tag", PropKind::Text, nullptr, Text("")),
       P(PropId::TextId, "TextId", PropKind::Text, nullptr, Text("")),
       P(PropId::NotSave, "NotSave", PropKind::Bool, nullptr, Int(0)),
   }), {}},
  {"TQSExScreen", "ExScreen", WithBase(1, {
       P(PropId::PosHor, "PosHor", PropKind::Enum, &kPosHor, Int(0)),
       P(PropId::PosVert, "PosVert", PropKind::Enum, &kPosVert, Int(0)),
       P(PropId::obScreen, "obScreen", PropKind::Int, nullptr, Int(0)),
       P(PropId::exVarRS, "exVarRS", PropKind::Text, nullptr, Text("")),
       P(PropId::exInit, "exInit", PropKind::Text, nullptr, Text("")),
       P(PropId::exAfterLoad, "exAfterLoad", PropKind::Text, nullptr, Text("")),
       P(PropId::exMouseIn, "exMouseIn", PropKind::Text, nullptr, Text("")),
       P(PropId::exMouseOut, "exMouseOut", PropKind::Text, nullptr, Text("")),
       P(PropId::exMouseMove, "exMouseMove", PropKind::Text, nullptr, Text("")),
       P(PropId::exMouseDown, "exMouseDown", PropKind::Text, nullptr, Text("")),
       P(PropId::exMouseUp, "exMouseUp", PropKind::Text, nullptr, Text("")),
       P(PropId::exUpdate, "exUpdate", PropKind::Text, nullptr, Text("")),
       P(PropId::exProcess, "exProcess", PropKind::Text, nullptr, Text("")),
       P(PropId::Modal, "Modal", PropKind::Bool, nullptr, Int(0)),
       P(PropId::exShow, "exShow", PropKind::Text, nullptr, Text("")),
       P(PropId::Tag, "Tag", PropKind::Text, nullptr, Text("")),
       P(PropId::NotSave, "NotSave", PropKind::Bool, nullptr, Int(0)),
       P(PropId::Processing, "Processing", PropKind::Bool, nullptr, Int(1)),
   }), {}},
  {"TQSAnim", "Anim", WithBase(1, {
       P(PropId::ImBack, "ImBack", PropKind::Text, nullptr, Text("")),
       P(PropId::SizeX, "SizeX", PropKind::Int, nullptr, Int(0)),
       P(PropId::SizeY, "SizeY", PropKind::Int, nullptr, Int(0)),
       P(PropId::hxDrawFx, "hxDrawFx", PropKind::Cardinal, nullptr, Int(1)),
       P(PropId::Agro, "Agro", PropKind::Int, nullptr, Int(0)),
       P(PropId::Modal, "Modal", PropKind::Bool, nullptr, Int(0)),
       P(PropId::Pos, "Pos", PropKind::Int, nullptr, Int(0)),
       P(PropId::Morph, "Morph", PropKind::Bool, nullptr, Int(0)),
       P(PropId::Rep, "Rep", PropKind::Bool, nullptr, Int(0)),
       P(PropId::ShowAn, "ShowAn", PropKind::Bool, nullptr, Int(0)),
       P(PropId::Active, "Active", PropKind::Bool, nullptr, Int(0)),
       P(PropId::exStop, "exStop", PropKind::Text, nullptr, Text("")),
       P(PropId::exStart, "exStart", PropKind::Text, nullptr, Text("")),
       P(PropId::exAnim, "exAnim", PropKind::Text, nullptr, Text("")),
       P(PropId::exInit, "exInit", PropKind::Text, nullptr, Text("")),
       P(PropId::exUpdate, "exUpdate", PropKind::Text, nullptr, Text("")),
       P(PropId::Order, "Order", PropKind::Int, nullptr, Int(0)),
       P(PropId::Angle, "Angle", PropKind::Real, nullptr, Real(0.0)),
       P(PropId::exVarRS, "exVarRS", PropKind::Text, nullptr, Text("")),
       P(PropId::Interpol, "Interpol", PropKind::Bool, nullptr, Int(0)),
       P(PropId::Tag, "Tag", PropKind::Text, nullptr, Text("")),
       P(PropId::NotSave, "NotSave", PropKind::Bool, nullptr, Int(0)),
       P(PropId::exProcess, "exProcess", PropKind::Text, nullptr, Text("")),
   }), {}},
  {"TQSAnKey", "AnKey", WithBase(1, {
       P(PropId::Count, "Count", PropKind::Word, nullptr, Int(0)),
       P(PropId::Morph, "Morph", PropKind::Bool, nullptr, Int(0)),
       P(PropId::NotSave, "NotSave", PropKind::Bool, nullptr, Int(0)),
       P(PropId::Tag, "Tag", PropKind::Text, nullptr, Text("")),
   }), {}},
  {"TQSExAnim", "ExAnim", WithBase(1, {
       P(PropId::PosHor, "PosHor", PropKind::Enum, &kPosHor, Int(0)),
       P(PropId::PosVert, "PosVert", PropKind::Enum, &kPosVert, Int(0)),
       P(PropId::obAnim, "obAnim", PropKind::Int, nullptr, Int(0)),
       P(PropId::Pos, "Pos", PropKind::Int, nullptr, Int(0)),
       P(PropId::Rep, "Rep", PropKind::Bool, nullptr, Int(0)),
       P(PropId::Active, "Active", PropKind::Bool, nullptr, Int(0)),
       P(PropId::exVarRS, "exVarRS", PropKind::Text, nullptr, Text("")),
       P(PropId::Tag, "Tag", PropKind::Text, nullptr, Text("")),
       P(PropId::NotSave, "NotSave", PropKind::Bool, nullptr, Int(0)),
   }), {}},
  {"TQSEffect", "Effect", WithBase(1, {
       P(PropId::EffectFN, "EffectFN", PropKind::Text, nullptr, Text("")),
       P(PropId::DAnim, "DAnim", PropKind::Real, nullptr, Real(0.0)),
       P(PropId::Active, "Active", PropKind::Bool, nullptr, Int(0)),
       P(PropId::exInit, "exInit", PropKind::Text, nullptr, Text("")),
       P(PropId::exAfterLoad, "exAfterLoad", PropKind::Text, nullptr, Text("")),
       P(PropId::exUpdate, "exUpdate", PropKind::Text, nullptr, Text("")),
       P(PropId::exProcess, "exProcess", PropKind::Text, nullptr, Text("")),
       P(PropId::hxColor, "hxColor", PropKind::Cardinal, nullptr, Int(0xFFFFFF)),
       P(PropId::Order, "Order", PropKind::Int, nullptr, Int(0)),
       P(PropId::exVarRS, "exVarRS", PropKind::Text, nullptr, Text("")),
       P(PropId::Tag, "Tag", PropKind::Text, nullptr, Text("")),
       P(PropId::NotSave, "NotSave", PropKind::Bool, nullptr, Int(0)),
       P(PropId::exStart, "exStart", PropKind::Text, nullptr, Text("")),
   }), {}},
  {"TQSImList", "ImList", WithBase(1, {
       P(PropId::RowCount, "RowCount", PropKind::Int, nullptr, Int(0)),
       P(PropId::ColCount, "ColCount", PropKind::Int, nullptr, Int(0)),
       P(PropId::Space, "Space", PropKind::Int, nullptr, Int(0)),
       P(PropId::ScrollPos, "ScrollPos", PropKind::Int, nullptr, Int(0)),
       P(PropId::SizeX, "SizeX", PropKind::Int, nullptr, Int(0)),
       P(PropId::SizeY, "SizeY", PropKind::Int, nullptr, Int(0)),
       P(PropId::ElWidth, "ElWidth", PropKind::Int, nullptr, Int(0)),
       P(PropId::ElHeight, "ElHeight", PropKind::Int, nullptr, Int(0)),
       P(PropId::Scale, "Scale", PropKind::Real, nullptr, Real(0.0)),
       P(PropId::exInit, "exInit", PropKind::Text, nullptr, Text("")),
       P(PropId::exAfterLoad, "exAfterLoad", PropKind::Text, nullptr, Text("")),
       P(PropId::exUpdate, "exUpdate", PropKind::Text, nullptr, Text("")),
       P(PropId::exProcess, "exProcess", PropKind::Text, nullptr, Text("")),
       P(PropId::Order, "Order", PropKind::Int, nullptr, Int(0)),
       P(PropId::exVarRS, "exVarRS", PropKind::Text, nullptr, Text("")),
       P(PropId::Tag, "Tag", PropKind::Text, nullptr, Text("")),
       P(PropId::NotSave, "NotSave", PropKind::Bool, nullptr, Int(0)),
       P(PropId::exMouseIn, "exMouseIn", PropKind::Text, nullptr, Text("")),
       P(PropId::exMouseOut, "exMouseOut", PropKind::Text, nullptr, Text("")),
       P(PropId::exMouseDown, "exMouseDown", PropKind::Text, nullptr, Text("")),
   }), {}},
  {"TQSShape", "Shape", WithBase(1, ShapeOwn()), {}},
  {"TQSText", "Text", WithBase(1, {
       P(PropId::hxDrawFx, "hxDrawFx", PropKind::Cardinal, nullptr, Int(1284)),
       P(PropId::hxColor1, "hxColor1", PropKind::Cardinal, nullptr, Int(0xFFFFFF)),
       P(PropId::hxTrans1, "hxTrans1", PropKind::Byte, nullptr, Int(255)),
       P(PropId::hxColor2, "hxColor2", PropKind::Cardinal, nullptr, Int(0)),
       P(PropId::hxTrans2, "hxTrans2", PropKind::Byte, nullptr, Int(0)),
       P(PropId::MousedNotVis, "MousedNotVis", PropKind::Bool, nullptr, Int(0)),
       P(PropId::exVarRS, "exVarRS", PropKind::Text, nullptr, Text("")),
       P(PropId::exInit, "exInit", PropKind::Text, nullptr, Text("")),
       P(PropId::exAfterLoad, "exAfterLoad", PropKind::Text, nullptr, Text("")),
       P(PropId::exMouseIn, "exMouseIn", PropKind::Text, nullptr, Text("")),
       P(PropId::exMouseOut, "exMouseOut", PropKind::Text, nullptr, Text("")),
       P(PropId::exMouseMove, "exMouseMove", PropKind::Text, nullptr, Text("")),
       P(PropId::exMouseDown, "exMouseDown", PropKind::Text, nullptr, Text("")),
       P(PropId::exMouseUp, "exMouseUp", PropKind::Text, nullptr, Text("")),
       P(PropId::exUpdate, "exUpdate", PropKind::Text, nullptr, Text("")),
       P(PropId::exProcess, "exProcess", PropKind::Text, nullptr, Text("")),
       P(PropId::MousedVis, "MousedVis", PropKind::Bool, nullptr, Int(1)),
       P(PropId::NoMsQSDB, "NoMsQSDB", PropKind::Bool, nullptr, Int(0)),
       P(PropId::Order, "Order", PropKind::Int, nullptr, Int(0)),
       P(PropId::rX, "rX", PropKind::Real, nullptr, Real(0.0)),
       P(PropId::rY, "rY", PropKind::Real, nullptr, Real(0.0)),
       P(PropId::SizeX, "SizeX", PropKind::Int, nullptr, Int(100)),
       P(PropId::SizeY, "SizeY", PropKind::Int, nullptr, Int(100)),
       P(PropId::Font, "Font", PropKind::Text, nullptr, Text("")),
       P(PropId::PosHor, "PosHor", PropKind::Enum, &kPosHor, Int(0)),
       P(PropId::PosVert, "PosVert", PropKind::Enum, &kPosVert, Int(0)),
       P(PropId::TextId, "TextId", PropKind::Text, nullptr, Text("")),
       P(PropId::AutoEnter, "AutoEnter", PropKind::Bool, nullptr, Int(0)),
       P(PropId::EnEnter, "EnEnter", PropKind::Bool, nullptr, Int(0)),
       P(PropId::AutoScale, "AutoScale", PropKind::Bool, nullptr, Int(0)),
       P(PropId::Interval, "Interval", PropKind::Real, nullptr, Real(0.0)),
       P(PropId::Text, "Text", PropKind::Text, nullptr, Text("")),
       P(PropId::Scale, "Scale", PropKind::Real, nullptr, Real(1.0)),
       P(PropId::Tag, "Tag", PropKind::Text, nullptr, Text("")),
       P(PropId::NotSave, "NotSave", PropKind::Bool, nullptr, Int(0)),
       P(PropId::hxShadColor, "hxShadColor", PropKind::Cardinal, nullptr, Int(0)),
       P(PropId::Emboss, "Emboss", PropKind::Bool, nullptr, Int(0)),
       P(PropId::Shadow, "Shadow", PropKind::Bool, nullptr, Int(0)),
       P(PropId::Uni, "Uni", PropKind::Bool, nullptr, Int(0)),
       P(PropId::Tab, "Tab", PropKind::Int, nullptr, Int(0)),
   }), {}},
  {"TQSShapeEff", "ShapeEff", WithBase(1, ShapeOwn(), {
       P(PropId::Angle, "Angle", PropKind::Real, nullptr, Real(0.0)),
       P(PropId::Scale, "Scale", PropKind::Real, nullptr, Real(1.0)),
       P(PropId::obPicture, "obPicture", PropKind::Int, nullptr, Int(0)),
       P(PropId::PictX, "PictX", PropKind::Int, nullptr, Int(0)),
       P(PropId::PictY, "PictY", PropKind::Int, nullptr, Int(0)),
       P(PropId::AutoRender, "AutoRender", PropKind::Bool, nullptr, Int(1)),
       P(PropId::Filter, "Filter", PropKind::Enum, &kFilterType, Int(0)),
   }), {}},
  };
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
  for (auto& [parent, kids] : nesting)
    for (auto& c : v)
      if (c.name == parent) c.children = kids;
  return v;
}

}  // namespace

const std::vector<ClassDef>& ClassSchemas() {
  static const std::vector<ClassDef> schemas = Build();
  return schemas;
}

const ClassDef* FindClassSchema(std::string_view exactName) {
  for (const auto& c : ClassSchemas())
    if (c.name == exactName) return &c;
  return nullptr;
}

int FindProp(const ClassDef& cls, std::string_view name) {
  for (size_t i = 0; i < cls.props.size(); ++i)
    if (Cp1251EqualNoCase(cls.props[i].name, name)) return static_cast<int>(i);
  return -1;
}

int FindPropById(const ClassDef& cls, PropId id) {
  for (size_t i = 0; i < cls.props.size(); ++i)
    if (cls.props[i].id == id) return static_cast<int>(i);
  return -1;
}

bool ChildAllowed(const ClassDef& parent, std::string_view childClass) {
  for (auto c : parent.children)
    if (c == childClass) return true;
  return false;
}

}  // namespace qs
