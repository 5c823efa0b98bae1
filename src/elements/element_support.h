// Small helpers every element kind draws with.
#pragma once

#include <cstdint>
#include <string>

#include "media/image_cache.h"
#include "model/element.h"
#include "model/element_tree.h"
#include "model/engine_state.h"

namespace qs {

// The process-wide values of the tree the element is in; null outside one.
inline EngineState* EngineOf(const TQSElement& e) {
  ElementTree* t = e.Tree();
  return t ? t->engine : nullptr;
}

// How far an anchor (0 left/top, 1 centre, 2 right/bottom) moves an edge.
inline int AnchorShift(int anchor, int size) { return anchor == 1 ? size / 2 : anchor == 2 ? size : 0; }

// A 64-bit script value narrowed as a 32-bit integer wraps.
inline int Wrap(int64_t v) { return static_cast<int>(static_cast<uint32_t>(v)); }

// The edge of a box of that size anchored at pos.
inline int AnchoredEdge(int pos, int anchor, int size) { return Wrap(int64_t{pos} - AnchorShift(anchor, size)); }

// An edge relative to the parent made absolute (a root's edges already are).
inline int AbsoluteX(const TQSElement& e, int left) {
  return e.Parent() ? Wrap(int64_t{e.Parent()->AbsX()} + left) : left;
}
inline int AbsoluteY(const TQSElement& e, int top) {
  return e.Parent() ? Wrap(int64_t{e.Parent()->AbsY()} + top) : top;
}

// The background a name gives, loaded through the engine's image cache (null
// for no name), into back; the element takes its picture's size when that is
// already loaded, so a deferred background leaves the size as it was.
// Without an image cache nothing changes.
inline void LoadBackground(TQSElement& e, const std::string& name, TQSIm*& back) {
  EngineState* st = EngineOf(e);
  if (!st || !st->imageCache) return;
  back = name.empty() ? nullptr : st->imageCache->LoadImage(name, false);
  if (TGfxImage* img = back ? st->imageCache->GetImage(back) : nullptr) {
    e.SetSizeX(img->VisibleWidth());
    e.SetSizeY(img->VisibleHeight());
  }
}

}  // namespace qs
