/*
 * Holds the name-to-function table of the general natives and a separate Random entry.
 * Registration puts the kGeneral entries into an interpreter in table order and adds Random
 * through its own call. FindGeneralNative searches both with Cp1251EqualNoCase, so a script may
 * write a name in any case.
 */
#include "script/natives.h"

#include "script/interpreter.h"
#include "script/natives_support.h"
#include "platform/text.h"

namespace qs {

namespace {

using namespace natives;

struct NativeEntry {
  const char* name;
  NativeFn fn;
};

// The order is the order of the function table that scripts see.
constexpr NativeEntry kGeneral[] = {
    {"Val", Val}, {"Char", Char}, {"IntToStr", IntToStr}, {"StrToInt", StrToInt},
    {"FloatToStr", FloatToStr}, {"StrToFloat", StrToFloat}, {"Copy", Copy}, {"Poss", Poss},
    {"Length", Length}, {"DelLastChar", DelLastChar}, {"Insert", Insert}, {"Delete", Delete},
    {"Trim", Trim}, {"TrimLeft", TrimLeft}, {"TrimRight", TrimRight}, {"UpperCase", UpperCase},
    {"LowerCase", LowerCase}, {"Format", Format}, {"Now", Now}, {"Date", natives::Date},
    {"Time", Time}, {"DateToStr", DateToStr}, {"StrToDate", StrToDate}, {"TimeToStr", TimeToStr},
    {"StrToTime", StrToTime}, {"FormatDateTime", FormatDateTime}, {"DayOfWeek", DayOfWeek},
    {"IncMonth", IncMonth}, {"DecodeDate", DecodeDate}, {"DecodeTime", DecodeTime},
    {"EncodeDate", EncodeDate}, {"EncodeTime", EncodeTime}, {"Abs", Abs}, {"Int", Int},
    {"Frac", Frac}, {"Round", Round}, {"Ceil", Ceil}, {"Floor", Floor}, {"Trunc", Trunc},
    {"Sin", Sin}, {"Sign", Sign}, {"Cos", Cos}, {"Tan", Tan}, {"ArcSin", ArcSin},
    {"ArcCos", ArcCos}, {"ArcTan", ArcTan}, {"Exp", Exp}, {"Ln", Ln}, {"IntPower", IntPower},
    {"Sqr", Sqr}, {"Sqrt", Sqrt}, {"Inc", Inc}, {"Dec", Dec}, {"Min", Min}, {"Max", Max},
    {"Exec", Exec}, {"GetVar", GetVar}, {"SetVar", SetVar}, {"Decode", Decode},
    {"YearDays", YearDays}, {"YearFrac", YearFrac}, {"Mod", Mod}, {"Div", Div},
};

// Kept out of kGeneral, so RegisterGeneralNatives leaves Random out while FindGeneralNative still
// finds it.
constexpr NativeEntry kRandom = {"Random", natives::Random};


}  // namespace

NativeFn FindGeneralNative(std::string_view name) {
  // Random is checked before the table.
  if (Cp1251EqualNoCase(name, kRandom.name)) return kRandom.fn;
  // A linear scan that returns the first entry whose name matches.
  for (const NativeEntry& e : kGeneral)
    if (Cp1251EqualNoCase(name, e.name)) return e.fn;
  return nullptr;
}

void RegisterGeneralNatives(TQSInterpreter& in) {
  for (const NativeEntry& e : kGeneral) in.SetFunction(e.name, e.fn);
}

void RegisterRandomNative(TQSInterpreter& in) { in.SetFunction(kRandom.name, kRandom.fn); }

}  // namespace qs
