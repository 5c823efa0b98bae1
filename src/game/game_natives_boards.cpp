// Tile boards, dragged pieces and the line puzzle.
#include <cmath>
#include <string>
#include <vector>

#include "elements/image.h"
#include "game/game_native_support.h"
#include "game/game_natives.h"
#include "render/canvas.h"

namespace qs::natives {
namespace {

// The images beside the tile on its board, the tile included.
std::vector<TQSImage*> BoardTiles(TQSElement& tile) {
  std::vector<TQSImage*> tiles;
  if (TQSElement* board = tile.Parent())
    for (TQSElement* c : board->Children())
      if (auto* img = dynamic_cast<TQSImage*>(c)) tiles.push_back(img);
  return tiles;
}

// The tile's cell: its variable N when it has one, else its place on the
// board.
int Cell(TQSImage& tile, int place) { return game::Int(tile, "N", place); }

// A sliding-tile step: a tile marked "*" that lies beside the hole (the
// board's invisible image), on a grid of colsPath columns, trades places
// with it, unless the board is MOVING.
void SlideTile(TQSInterpreter& in, const TVarList& args, std::string_view colsPath) {
  auto* tile = game::FirstArg<TQSImage>(in, args);
  if (!tile || tile->Tag() != "*" || game::Flag(*tile, ".MOVING")) return;
  const int cols = game::Int(*tile, colsPath);
  if (cols < 1) return;
  std::vector<TQSImage*> tiles = BoardTiles(*tile);
  TQSImage* hole = nullptr;
  int tileCell = -1, holeCell = -1;
  for (size_t i = 0; i < tiles.size(); ++i) {
    if (tiles[i] == tile) tileCell = Cell(*tiles[i], static_cast<int>(i));
    if (!hole && !game::Flag(*tiles[i], "VIS")) {
      hole = tiles[i];
      holeCell = Cell(*tiles[i], static_cast<int>(i));
    }
  }
  if (!hole || hole == tile || tileCell < 0 || holeCell < 0) return;
  const int dr = std::abs(tileCell / cols - holeCell / cols), dc = std::abs(tileCell % cols - holeCell % cols);
  if (dr + dc != 1) return;
  const double tx = tile->PosX(), ty = tile->PosY();
  tile->SetPosX(hole->PosX());
  tile->SetPosY(hole->PosY());
  hole->SetPosX(tx);
  hole->SetPosY(ty);
  tile->Vars().Put(TVarItem{"N", Variant::Integer(holeCell)});
  hole->Vars().Put(TVarItem{"N", Variant::Integer(tileCell)});
}

// The piece follows the mouse while the button is held on it.
void DragPiece(TQSInterpreter& in, const TVarList& args) {
  auto* piece = game::FirstArg<TQSImage>(in, args);
  if (!piece || !game::Flag(*piece, "MOUSEINDOWN")) return;
  piece->SetPosX(piece->PosX() + game::Int(*piece, "MSDX"));
  piece->SetPosY(piece->PosY() + game::Int(*piece, "MSDY"));
}

// The line puzzle: the puzzle element's children are its nodes; its
// variable N counts the links, link i joining the children numbered A[i]
// and B[i] (from 1). X[i] says whether link i crosses another.
struct Link {
  int index;
  game::IPoint a, b;
};

game::IPoint NodeCentre(TQSElement& node) {
  return {node.AbsX() + node.GetSizeX() / 2, node.AbsY() + node.GetSizeY() / 2};
}

std::vector<Link> Links(TQSElement& puzzle) {
  std::vector<Link> links;
  const int n = game::Int(puzzle, "N");
  for (int i = 1; i <= n && i <= 10000; ++i) {
    const std::string k = "[" + std::to_string(i) + "]";
    const int a = game::Int(puzzle, "A" + k), b = game::Int(puzzle, "B" + k);
    if (a < 1 || b < 1 || a > puzzle.ChildCount() || b > puzzle.ChildCount()) continue;
    links.push_back({i, NodeCentre(*puzzle.Child(a - 1)), NodeCentre(*puzzle.Child(b - 1))});
  }
  return links;
}

// Marks every link that crosses another; CROSS holds the number of
// crossing pairs (0: solved).
void UpdateLines(TQSInterpreter& in, const TVarList& args) {
  TQSElement* puzzle = args.Count() >= 1 ? ElementArg(in, args, 0) : nullptr;
  if (!puzzle) return;
  std::vector<Link> links = Links(*puzzle);
  std::vector<bool> crossing(links.size(), false);
  int pairs = 0;
  for (size_t i = 0; i < links.size(); ++i)
    for (size_t j = i + 1; j < links.size(); ++j)
      if (game::SegmentsCross(links[i].a, links[i].b, links[j].a, links[j].b)) {
        crossing[i] = crossing[j] = true;
        ++pairs;
      }
  for (size_t i = 0; i < links.size(); ++i)
    puzzle->Vars().Put(TVarItem{"X[" + std::to_string(links[i].index) + "]", Variant::Integer(crossing[i] ? 1 : 0)});
  puzzle->Vars().Put(TVarItem{"CROSS", Variant::Integer(pairs)});
}

// Each link as a band DT pixels wide (default 3) made of two filled
// triangles in the puzzle's colour (white without one): blended normally, or additively (260)
// while it crosses another.
void DrawLines(TQSInterpreter& in, const TVarList& args) {
  TQSElement* puzzle = args.Count() >= 1 ? ElementArg(in, args, 0) : nullptr;
  EngineState* st = EngineOf(in);
  if (!puzzle || !st || !st->canvas) return;
  const double half = game::Num(*puzzle, "DT", 3) / 2;
  const uint32_t c = 0xFF000000u | (static_cast<uint32_t>(game::Int(*puzzle, "HXCOLOR", 0xFFFFFF)) & 0xFFFFFFu);
  for (const Link& l : Links(*puzzle)) {
    const double dx = l.b.x - l.a.x, dy = l.b.y - l.a.y, len = std::hypot(dx, dy);
    if (len == 0) continue;
    const float nx = static_cast<float>(-dy / len * half), ny = static_cast<float>(dx / len * half);
    const PointF p1{l.a.x + nx, l.a.y + ny}, p2{l.b.x + nx, l.b.y + ny};
    const PointF p3{l.b.x - nx, l.b.y - ny}, p4{l.a.x - nx, l.a.y - ny};
    const bool lit = game::Flag(*puzzle, "X[" + std::to_string(l.index) + "]");
    const uint32_t fx = lit ? 260 : 1284;
    st->canvas->FillTri(p1, p2, p3, c, fx);
    st->canvas->FillTri(p1, p3, p4, c, fx);
  }
}

}  // namespace

QS_NATIVE(BrindleLev6_1) {
  SlideTile(in, args, ".COLS");
  return true;
}

QS_NATIVE(JuniperShar_1) {
  SlideTile(in, args, "..COLS");
  return true;
}

// Lays out a board from its variables: L holds one character per cell
// ("*" a tile that moves), MMX the number of cells, X the selected cell.
// Each image gets its character as Tag and the frame: 2 selected, 1
// movable, 0 fixed.
QS_NATIVE(BrindleLev6_2) {
  TQSElement* board = args.Count() >= 1 ? ElementArg(in, args, 0) : nullptr;
  if (!board) return true;
  const std::string cells = game::Text(*board, "L");
  const int count = std::min<int>(game::Int(*board, "MMX"), static_cast<int>(cells.size()));
  const int selected = game::Int(*board, "X", -1);
  int cell = 0;
  for (TQSElement* c : board->Children()) {
    if (cell >= count) break;
    if (!dynamic_cast<TQSImage*>(c)) continue;
    const char mark = cells[static_cast<size_t>(cell)];
    c->SetTag(std::string(1, mark));
    game::SetInt(*c, "ANIM", cell == selected ? 2 : mark == '*' ? 1 : 0);
    ++cell;
  }
  return true;
}

QS_NATIVE(BrindleLev6_3) {
  DragPiece(in, args);
  return true;
}

QS_NATIVE(BrindleLev4In_3) {
  DragPiece(in, args);
  return true;
}

QS_NATIVE(BrindleLev6Log_Rend) {
  DrawLines(in, args);
  return true;
}

QS_NATIVE(BrindleLev4InLog_Rend) {
  DrawLines(in, args);
  return true;
}

QS_NATIVE(BrindleLev6Log_Upd) {
  UpdateLines(in, args);
  return true;
}

QS_NATIVE(BrindleLev4InLog_Upd) {
  UpdateLines(in, args);
  return true;
}

}  // namespace qs::natives
