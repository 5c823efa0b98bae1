/*
 * Resolves dotted attribute paths from an element and reads or writes their last step. The number
 * and text readers build on Get and fall back to a default when the read fails or the value does
 * not convert. Also holds the segment-crossing test and sound-table playback for game natives.
 */
#include "game/game_native_support.h"

#include <algorithm>

#include "game/qsdb.h"
#include "game/sound_natives.h"

namespace qs::game {
namespace {

// A step succeeds only when the attribute holds a non-null reference; the handle is resolved
// through e.
TQSElement* Step(TQSElement& e, std::string_view part) {
  Variant v;
  if (!e.GetAttr(part, v) || v.kind() != VKind::Reference || !v.handle()) return nullptr;
  return e.Resolve(v.handle());
}

// The element owning the last step, and that step. As in scripts, every
// leading dot climbs to the parent.
TQSElement* Owner(TQSElement& from, std::string_view path, std::string_view& last) {
  TQSElement* e = &from;
  // Each leading dot climbs one parent; running out of parents gives null.
  for (; !path.empty() && path.front() == '.'; path.remove_prefix(1)) {
    e = e->Parent();
    if (!e) return nullptr;
  }
  // Every step but the last must lead to an element; for ".A.B" from X: parent P, then Step(P,
  // "A"), leaving last = "B".
  for (size_t dot; (dot = path.find('.')) != std::string_view::npos;) {
    e = Step(*e, path.substr(0, dot));
    if (!e) return nullptr;
    path.remove_prefix(dot + 1);
  }
  last = path;
  return e;
}

}  // namespace

TQSElement* Walk(TQSElement& from, std::string_view path) {
  std::string_view last;
  TQSElement* e = Owner(from, path, last);
  // With an empty last step (path empty or only dots), the owner itself is the result.
  return e && !last.empty() ? Step(*e, last) : e;
}

bool Get(TQSElement& from, std::string_view path, Variant& out) {
  std::string_view last;
  TQSElement* e = Owner(from, path, last);
  return e && !last.empty() && e->GetAttr(last, out);
}

bool Set(TQSElement& from, std::string_view path, const Variant& value) {
  std::string_view last;
  TQSElement* e = Owner(from, path, last);
  return e && !last.empty() && e->SetAttr(last, value);
}

double Num(TQSElement& from, std::string_view path, double def) {
  Variant v;
  // An empty value counts as absent, so def is returned rather than a converted zero.
  if (!Get(from, path, v) || v.IsEmpty()) return def;
  try {
    return v.ToDouble();
  } catch (const ConversionError&) {
    return def;
  }
}

int Int(TQSElement& from, std::string_view path, int def) {
  Variant v;
  if (!Get(from, path, v) || v.IsEmpty()) return def;
  try {
    return v.ToInt32();
  } catch (const ConversionError&) {
    return def;
  }
}

bool Flag(TQSElement& from, std::string_view path) { return Int(from, path, 0) != 0; }

std::string Text(TQSElement& from, std::string_view path) {
  Variant v;
  return Get(from, path, v) ? v.ToString() : std::string();
}

TQSElement* Ref(TQSElement& from, std::string_view path) {
  Variant v;
  if (!Get(from, path, v) || v.kind() != VKind::Reference || !v.handle()) return nullptr;
  return from.Resolve(v.handle());
}

bool SegmentsCross(IPoint a, IPoint b, IPoint c, IPoint d) {
  // A shared end point never counts as a crossing.
  if (a == c || a == d || b == c || b == d) return false;
  if (std::max(a.x, b.x) < std::min(c.x, d.x) || std::max(c.x, d.x) < std::min(a.x, b.x) ||
      std::max(a.y, b.y) < std::min(c.y, d.y) || std::max(c.y, d.y) < std::min(a.y, b.y))
    return false;
  auto cross = [](IPoint o, IPoint p, IPoint q) {
    return int64_t{p.x - o.x} * (q.y - o.y) - int64_t{p.y - o.y} * (q.x - o.x);
  };
  // A zero determinant means parallel or collinear lines; 64-bit products keep large coordinates
  // from overflowing.
  const int64_t det = int64_t{b.x - a.x} * (d.y - c.y) - int64_t{b.y - a.y} * (d.x - c.x);
  if (det == 0) return false;
  const int64_t c1 = cross(a, b, c), c2 = cross(a, b, d);
  const int64_t c3 = cross(c, d, a), c4 = cross(c, d, b);
  // Both pairs need strictly opposite signs, so touching does not count: a(0,0) b(2,2) c(0,2)
  // d(2,0) gives c1=4, c2=-4, c3=-4, c4=4, a cross.
  return ((c1 > 0 && c2 < 0) || (c1 < 0 && c2 > 0)) && ((c3 > 0 && c4 < 0) || (c3 < 0 && c4 > 0));
}

void PlayEntry(TQSInterpreter& in, std::string_view name) {
  // Without engine state, nothing plays.
  if (EngineState* st = EngineOf(in)) PlayTableSound(*st, RootOf(in), name);
}

}  // namespace qs::game
