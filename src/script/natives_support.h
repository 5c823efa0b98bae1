// Shared by the general natives: argument-count and VAR checks, argument
// conversions, and the declarations of every native the registration table
// lists.
#pragma once

#include <cstdint>
#include <string>

#include "script/interpreter.h"
#include "script/native.h"
#include "script/varlist.h"

namespace qs::natives {

inline bool HasCount(const TVarList& args, int n) { return args.Count() == n; }
// Whether the argument was written as an existing variable, so that what the
// native stores in it reaches the caller.
inline bool IsVar(const TVarList& args, int i) { return args.Item(i).Name == "VAR"; }
inline const Variant& Arg(const TVarList& args, int i) { return args.Item(i).Value; }

inline std::string TextArg(const TVarList& args, int i) { return Arg(args, i).ToString(); }
inline int32_t IntArg(const TVarList& args, int i) { return Arg(args, i).ToInt32(); }
inline double FloatArg(const TVarList& args, int i) { return Arg(args, i).ToDouble(); }
// Integer part toward zero (where a native truncates instead of rounding);
// values outside the 32-bit range fail the call.
int32_t TruncArg(const TVarList& args, int i);
int64_t TruncToInt64(const Variant& v);

// Fails the call with " : " + message appended to its error.
[[noreturn]] void Fail(const std::string& message);

// In unicode mode a wide escape (the byte 1 and two more) is one character;
// a byte 1 without two bytes after it is an ordinary character.
bool IsWideEscapeAt(const std::string& text, size_t pos);
size_t CharCount(const std::string& text, bool unicode);

#define QS_NATIVE(name) \
  bool name([[maybe_unused]] TQSInterpreter& in, [[maybe_unused]] TVarList& args, [[maybe_unused]] TVarItem& result)

// Strings
QS_NATIVE(Val); QS_NATIVE(Char); QS_NATIVE(IntToStr); QS_NATIVE(StrToInt); QS_NATIVE(FloatToStr);
QS_NATIVE(StrToFloat); QS_NATIVE(Copy); QS_NATIVE(Poss); QS_NATIVE(Length); QS_NATIVE(DelLastChar);
QS_NATIVE(Insert); QS_NATIVE(Delete); QS_NATIVE(Trim); QS_NATIVE(TrimLeft); QS_NATIVE(TrimRight);
QS_NATIVE(UpperCase); QS_NATIVE(LowerCase); QS_NATIVE(Format);
// Dates and times
QS_NATIVE(Now); QS_NATIVE(Date); QS_NATIVE(Time); QS_NATIVE(DateToStr); QS_NATIVE(StrToDate);
QS_NATIVE(TimeToStr); QS_NATIVE(StrToTime); QS_NATIVE(FormatDateTime); QS_NATIVE(DayOfWeek);
QS_NATIVE(IncMonth); QS_NATIVE(DecodeDate); QS_NATIVE(DecodeTime); QS_NATIVE(EncodeDate);
QS_NATIVE(EncodeTime); QS_NATIVE(YearDays); QS_NATIVE(YearFrac);
// Numbers
QS_NATIVE(Abs); QS_NATIVE(Int); QS_NATIVE(Frac); QS_NATIVE(Round); QS_NATIVE(Ceil); QS_NATIVE(Floor);
QS_NATIVE(Trunc); QS_NATIVE(Sin); QS_NATIVE(Sign); QS_NATIVE(Cos); QS_NATIVE(Tan); QS_NATIVE(ArcSin);
QS_NATIVE(ArcCos); QS_NATIVE(ArcTan); QS_NATIVE(Exp); QS_NATIVE(Ln); QS_NATIVE(IntPower); QS_NATIVE(Sqr);
QS_NATIVE(Sqrt); QS_NATIVE(Mod); QS_NATIVE(Div); QS_NATIVE(Random);
// Values and the interpreter
QS_NATIVE(Inc); QS_NATIVE(Dec); QS_NATIVE(Min); QS_NATIVE(Max); QS_NATIVE(Exec); QS_NATIVE(GetVar);
QS_NATIVE(SetVar); QS_NATIVE(Decode);

}  // namespace qs::natives
