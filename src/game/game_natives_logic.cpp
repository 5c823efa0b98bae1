// Step machines, turning tiles, progress counters and object pairs.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "elements/image.h"
#include "game/game_native_support.h"
#include "game/game_natives.h"
#include "game/qsdb.h"
#include "platform/text.h"

namespace qs::natives {
namespace {

constexpr std::string_view kWon = "QSDB.LOGINTERFACE.WIN";

TQSElement* Arg(TQSInterpreter& in, const TVarList& args) {
  return args.Count() >= 1 ? ElementArg(in, args, 0) : nullptr;
}

// A counter text of the game interface: GI.CNT.TEXT seen from the element,
// else from the root.
void ShowCount(TQSElement& from, const std::string& text) {
  const Variant v = Variant::String(text);
  if (!game::Set(from, "GI.CNT.TEXT", v) && from.Root()) game::Set(*from.Root(), "GI.CNT.TEXT", v);
}

// Moving one object in four steps: 1 lift to height L, 2 carry across to
// CX, 3 lower to TY, 4 landed. OBJ is the object, V the speed (default 4),
// T the step (0: at rest). Returns true in the call that lands.
bool CarryStep(TQSElement& e) {
  const int step = game::Int(e, "T");
  TQSElement* obj = game::Ref(e, "OBJ");
  if (step < 1 || step > 4 || !obj) return false;
  const double v = std::max(1.0, game::Num(e, "V", 4));
  switch (step) {
    case 1: {
      const double top = game::Num(e, "L");
      obj->SetPosY(std::max(top, obj->PosY() - v));
      if (obj->PosY() <= top) game::SetInt(e, "T", 2);
      return false;
    }
    case 2: {
      const double to = game::Num(e, "CX"), dx = to - obj->PosX();
      obj->SetPosX(std::abs(dx) <= v ? to : obj->PosX() + (dx > 0 ? v : -v));
      if (obj->PosX() == to) game::SetInt(e, "T", 3);
      return false;
    }
    case 3: {
      const double bottom = game::Num(e, "TY");
      obj->SetPosY(std::min(bottom, obj->PosY() + v));
      if (obj->PosY() >= bottom) game::SetInt(e, "T", 4);
      return false;
    }
    default: game::SetInt(e, "T", 0); return true;
  }
}

// Turning tiles: each call turns the tile by the board's PROT degrees
// (default 10) toward its target angle TA. A tile at rest upright is right:
// Tag "1", frame 1, else Tag "0", frame 0. When as many tiles are right as
// the board's count names, the board's END is set and every tile shows
// fully. Returns the number of right tiles.
int TurnTile(TQSImage& tile, std::string_view countName) {
  TQSElement* board = tile.Parent();
  if (!board || game::Flag(tile, ".END")) return -1;
  const double step = std::max(1.0, game::Num(tile, ".PROT", 10));
  const double target = game::Num(tile, "TA", tile.Angle());
  const double angle = tile.Angle(), d = target - angle;
  const bool turning = std::abs(d) > 1e-9;
  if (turning) game::SetNum(tile, "ANGLE", std::abs(d) <= step ? target : angle + (d > 0 ? step : -step));
  const double now = game::Num(tile, "ANGLE");
  const bool right = std::abs(std::remainder(now, 360.0)) < 1e-6 && std::abs(now - target) < 1e-9;
  tile.SetTag(right ? "1" : "0");
  game::SetInt(tile, "ANIM", right ? 1 : 0);
  game::SetInt(tile, "HXTRANS", turning ? 200 : 255);
  int rightCount = 0;
  for (TQSElement* c : board->Children())
    if (dynamic_cast<TQSImage*>(c) && c->Tag() == "1") ++rightCount;
  const int needed = game::Int(tile, countName);
  if (needed > 0 && rightCount >= needed) {
    board->Vars().Put(TVarItem{"END", Variant::Integer(1)});
    for (TQSElement* c : board->Children())
      if (dynamic_cast<TQSImage*>(c)) game::SetInt(*c, "HXTRANS", 255);
  }
  return rightCount;
}

void CollectById(TQSElement& e, std::string_view id, std::vector<TQSElement*>& out) {
  if (Cp1251EqualNoCase(e.Id(), id)) out.push_back(&e);
  for (TQSElement* c : e.Children()) CollectById(*c, id, out);
}

double Fraction(int part, int whole) { return whole > 0 ? std::clamp(static_cast<double>(part) / whole, 0.0, 1.0) : 0; }

// Pairs picked by the player: the puzzle's OB1 and OB2. Objects at the same
// place in their groups (PARPOS) make a pair: both start fading (variable
// F), the pairs found (.II) grow and the counter shows them against .IL.
void PickPair(TQSInterpreter& in, TQSElement& e, std::string_view sound) {
  TQSElement* a = game::Ref(e, "OB1");
  TQSElement* b = game::Ref(e, "OB2");
  if (!a || !b) return;
  if (a != b && game::Int(*a, "PARPOS") == game::Int(*b, "PARPOS")) {
    a->Vars().Put(TVarItem{"F", Variant::Integer(1)});
    b->Vars().Put(TVarItem{"F", Variant::Integer(1)});
    const int found = game::Int(e, ".II") + 1;
    game::SetInt(e, ".II", found);
    ShowCount(e, std::to_string(found) + "/" + std::to_string(game::Int(e, ".IL")));
    game::PlayEntry(in, sound);
  }
  game::Set(e, "OB1", Variant::Reference(0));
  game::Set(e, "OB2", Variant::Reference(0));
}

// The objects of both groups (.O and .OL) that were paired fade by 15 a
// call and then hide; with grow, they also swell as they fade.
void FadePairs(TQSElement& e, bool grow) {
  for (std::string_view group : {".O", ".OL"}) {
    TQSElement* g = game::Walk(e, group);
    if (!g) continue;
    for (TQSElement* c : g->Children()) {
      if (!game::Flag(*c, "F") || !c->Vis()) continue;
      const int trans = std::max(0, game::Int(*c, "HXTRANS", 255) - 15);
      game::SetInt(*c, "HXTRANS", trans);
      if (grow) game::SetNum(*c, "SCALE", game::Num(*c, "SCALE", 1) + 0.05);
      if (trans == 0) c->SetVis(false);
    }
  }
}

}  // namespace

QS_NATIVE(BrindleLev7Log) {
  TQSElement* e = Arg(in, args);
  if (!e || game::Flag(*e, kWon) || !game::Flag(*e, "QSDB.LEVEL7.HANOYLOG.VIS")) return true;
  if (CarryStep(*e)) game::PlayEntry(in, "Lev7.LogStop");
  return true;
}

// As BrindleLev7Log without sound; S1 is set on landing.
QS_NATIVE(BrindleLev15Log) {
  TQSElement* e = Arg(in, args);
  if (!e || game::Flag(*e, kWon)) return true;
  if (CarryStep(*e)) e->Vars().Put(TVarItem{"S1", Variant::Integer(1)});
  return true;
}

QS_NATIVE(BrindleLev12Log) {
  auto* tile = game::FirstArg<TQSImage>(in, args);
  if (!tile || game::Flag(*tile, kWon)) return true;
  TurnTile(*tile, ".LL");
  return true;
}

// As BrindleLev12Log; the board's CNN and the counter show the right tiles
// against .LLL.
QS_NATIVE(Juniper2Lev12Log) {
  auto* tile = game::FirstArg<TQSImage>(in, args);
  if (!tile) return true;
  const int right = TurnTile(*tile, ".LLL");
  if (right < 0) return true;
  game::SetInt(*tile, ".CNN", right);
  ShowCount(*tile, std::to_string(right) + "/" + std::to_string(game::Int(*tile, ".LLL")));
  return true;
}

// The progress panel of the whole game: FIND of every "Krist" element
// against the ENDCN of the SCR beside it. The bar (PRB, PRF) shows while
// there is anything to find, PRF scaled to the part found; when everything
// is found, the PRAN animation plays once (ENDAN marks it played).
QS_NATIVE(BrindleGIProg) {
  TQSElement* panel = Arg(in, args);
  if (!panel || !panel->Root()) return true;
  std::vector<TQSElement*> krist;
  CollectById(*panel->Root(), "Krist", krist);
  int found = 0, total = 0;
  bool played = true;
  for (TQSElement* k : krist) {
    found += game::Int(*k, "FIND");
    total += game::Int(*k, ".SCR.ENDCN");
    played = played && game::Flag(*k, ".SCR.ENDAN");
  }
  const double p = Fraction(found, total);
  game::SetInt(*panel, "PRB.VIS", total > 0);
  game::SetInt(*panel, "PRF.VIS", total > 0);
  game::SetNum(*panel, "PRF.SCALEX", p);
  game::SetInt(*panel, "HXTRANS", total > 0 ? 255 : 0);
  if (total > 0 && found >= total && !played) {
    game::SetInt(*panel, "PRAN.VIS", 1);
    game::SetInt(*panel, "PRAN.POS", 0);
    game::SetInt(*panel, "PRAN.ACTIVE", 1);
    for (TQSElement* k : krist) game::SetInt(*k, ".SCR.ENDAN", 1);
  }
  return true;
}

// A level's bar: its SCALEX is the Krist's FIND against the level's ENDCN.
QS_NATIVE(BrindleLevProg) {
  TQSElement* bar = Arg(in, args);
  if (!bar) return true;
  TQSElement* level = game::Ref(*bar, "LEVEL");
  if (!level) return true;
  game::SetNum(*bar, "SCALEX", Fraction(game::Int(*level, "KRIST.FIND"), game::Int(*level, "ENDCN")));
  return true;
}

// The map's copy of a level's counters, in variables only: FIND and ENDCN
// of its KRIST, and ENDAN once everything is found.
QS_NATIVE(BrindleMapProg) {
  TQSElement* e = Arg(in, args);
  TQSElement* krist = e ? game::Ref(*e, "KRIST") : nullptr;
  if (!krist) return true;
  const int found = game::Int(*krist, "FIND"), total = game::Int(*krist, "ENDCN");
  e->Vars().Put(TVarItem{"FIND", Variant::Integer(found)});
  e->Vars().Put(TVarItem{"ENDCN", Variant::Integer(total)});
  e->Vars().Put(TVarItem{"ENDAN", Variant::Integer(total > 0 && found >= total ? 1 : 0)});
  return true;
}

// The image shows frame S, until the game is won.
QS_NATIVE(BrindleLev6InLog) {
  auto* image = game::FirstArg<TQSImage>(in, args);
  if (!image || game::Flag(*image, kWon)) return true;
  game::SetInt(*image, "ANIM", game::Int(*image, "S"));
  return true;
}

// Of the element's images, the one at place S (PARPOS) fades in and the
// others fade out, 15 a call.
QS_NATIVE(BrindleLev6InLogO) {
  TQSElement* e = Arg(in, args);
  if (!e) return true;
  const int shown = game::Int(*e, "S");
  for (TQSElement* c : e->Children()) {
    if (!dynamic_cast<TQSImage*>(c)) continue;
    const int trans = game::Int(*c, "HXTRANS");
    const bool current = game::Int(*c, "PARPOS") == shown;
    game::SetInt(*c, "HXTRANS", current ? std::min(255, trans + 15) : std::max(0, trans - 15));
  }
  return true;
}

// The list of things to find: GI.LIST's children, each with L set once
// found. CNTS counts the found, CNTH all; the counters show them with the
// language texts of section Level13, green once all are found. A find
// reported in .L (L set, ID naming the thing) is taken in, and the image
// list (.IMLIST, hidden when all are found) comes to the front.
QS_NATIVE(JuniperGIListUpdate) {
  TQSElement* e = Arg(in, args);
  TQSDB* root = RootOf(in);
  if (!e || !root) return true;
  TQSElement* list = game::Walk(*e, "GI.LIST");
  if (!list) list = game::Walk(*root, "GI.LIST");
  if (!list) return true;
  if (game::Flag(*e, ".L.L")) {
    const std::string id = game::Text(*e, ".L.ID");
    for (TQSElement* c : list->Children())
      if (c->Id() == id) c->Vars().Put(TVarItem{"L", Variant::Integer(1)});
    game::SetInt(*e, ".L.L", 0);
    if (TQSElement* imlist = game::Walk(*e, ".IMLIST")) imlist->ToFront();
  }
  int found = 0, total = 0;
  for (TQSElement* c : list->Children()) {
    ++total;
    if (game::Flag(*c, "L")) ++found;
  }
  e->Vars().Put(TVarItem{"CNTS", Variant::Integer(found)});
  e->Vars().Put(TVarItem{"CNTH", Variant::Integer(total)});
  const int colour = found >= total ? 0x00FF00 : 0xFFFFFF;
  game::Set(*e, ".CNTS.TEXT", Variant::String(root->Translate("Level13.Found") + std::to_string(found)));
  game::Set(*e, ".CNTH.TEXT", Variant::String(root->Translate("Level13.Hidden") + std::to_string(total - found)));
  game::SetInt(*e, ".CNTS.HXCOLOR", colour);
  game::SetInt(*e, ".CNTH.HXCOLOR", colour);
  game::SetInt(*e, ".IMLIST.VIS", found < total);
  return true;
}

// Two objects picked (.MS.OB1, .MS.OB2, .MS.OBC = 2) with the same Tag make
// a pair: both hide, the marker .O moves between them, the count grows and
// "Lev2.Ok" plays. The pick is cleared either way.
QS_NATIVE(JuniperLevel2LogPr) {
  TQSElement* e = Arg(in, args);
  if (!e || game::Int(*e, ".MS.OBC") < 2) return true;
  TQSElement* a = game::Ref(*e, ".MS.OB1");
  TQSElement* b = game::Ref(*e, ".MS.OB2");
  if (a && b && a != b && a->Tag() == b->Tag()) {
    a->SetVis(false);
    b->SetVis(false);
    game::SetInt(*e, ".O.X", (a->AbsX() + b->AbsX()) / 2);
    game::SetInt(*e, ".O.Y", (a->AbsY() + b->AbsY()) / 2);
    const int count = game::Int(*e, "CNT") + 1;
    e->Vars().Put(TVarItem{"CNT", Variant::Integer(count)});
    ShowCount(*e, std::to_string(count));
    game::PlayEntry(in, "Lev2.Ok");
  }
  game::Set(*e, ".MS.OB1", Variant::Reference(0));
  game::Set(*e, ".MS.OB2", Variant::Reference(0));
  game::SetInt(*e, ".MS.OBC", 0);
  return true;
}

QS_NATIVE(Juniper2Lev20Log) {
  TQSElement* e = Arg(in, args);
  if (!e) return true;
  PickPair(in, *e, "Lev20.Ok");
  FadePairs(*e, false);
  return true;
}

QS_NATIVE(Juniper2Lev23Log) {
  TQSElement* e = Arg(in, args);
  if (!e) return true;
  PickPair(in, *e, "Lev23.Ok");
  FadePairs(*e, true);
  return true;
}

}  // namespace qs::natives
