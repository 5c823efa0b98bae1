// What the natives written for particular games share: attribute paths read
// and written from an element, numbers read leniently, and the crossing
// test of the line puzzles. These natives never fail a call: an attribute
// that is missing reads as its default, and a write that finds no place is
// dropped.
#pragma once

#include <string>
#include <string_view>

#include "model/element.h"
#include "script/interpreter.h"
#include "script/varlist.h"

namespace qs {

class TQSDB;
struct EngineState;

namespace game {

// The element a dotted path leads to from `from`, as scripts resolve it:
// each leading dot climbs to the parent, every step is an attribute holding
// an element (a child by Id, QSDB, PARENT, a variable ...). Null when a
// step leads nowhere.
TQSElement* Walk(TQSElement& from, std::string_view path);
// The attribute the last step of path names, on the element the steps
// before it lead to.
bool Get(TQSElement& from, std::string_view path, Variant& out);
bool Set(TQSElement& from, std::string_view path, const Variant& value);

// Numbers and flags read leniently: def when absent or not a number.
double Num(TQSElement& from, std::string_view path, double def = 0);
int Int(TQSElement& from, std::string_view path, int def = 0);
bool Flag(TQSElement& from, std::string_view path);
std::string Text(TQSElement& from, std::string_view path);
// The element an attribute or variable holds; null when none.
TQSElement* Ref(TQSElement& from, std::string_view path);

inline void SetInt(TQSElement& from, std::string_view path, int v) { Set(from, path, Variant::Integer(v)); }
inline void SetNum(TQSElement& from, std::string_view path, double v) { Set(from, path, Variant::Float(v)); }

// The call's first argument when it is an element of kind T (or derived).
template <typename T>
T* FirstArg(TQSInterpreter& in, const TVarList& args);

// Whether segments a-b and c-d cross: segments sharing an end point, or
// whose bounding boxes do not overlap, or that are parallel, do not.
struct IPoint {
  int x, y;
  bool operator==(const IPoint&) const = default;
};
bool SegmentsCross(IPoint a, IPoint b, IPoint c, IPoint d);

// Plays a sound-table entry (nothing without sound).
void PlayEntry(TQSInterpreter& in, std::string_view name);

}  // namespace game
}  // namespace qs

#include "game/native_args.h"

namespace qs::game {

template <typename T>
T* FirstArg(TQSInterpreter& in, const TVarList& args) {
  return args.Count() >= 1 ? ElementArgOf<T>(in, args, 0) : nullptr;
}

}  // namespace qs::game
