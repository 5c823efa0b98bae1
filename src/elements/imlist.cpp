/*
 * Lays out image elements from elsewhere in the tree as a grid of equal cells, holding each one by
 * handle together with a zoom factor. Layout derives the cell size from the list's size, row and
 * column counts and spacing. HitTest maps a point to an entry index and keeps it as the hovered
 * one, which Process zooms and Render draws last. The list's own mouse events fire only while an
 * entry is hovered, and the ELEMENTS attribute reads and writes the entries as element keys.
 */
#include "elements/imlist.h"

#include "elements/element_support.h"
#include <algorithm>
#include <charconv>
#include <numbers>
#include <string>

#include "elements/image.h"
#include "media/image_cache.h"
#include "model/element_tree.h"
#include "model/engine_state.h"
#include "platform/text.h"
#include "render/canvas.h"
#include "render/image_textures.h"

namespace qs {

TQSImList::TQSImList() : TQSElement(*FindClassSchema("TQSImList")) {
  // A list handles its own mouse events; the root does not see them.
  SetNoMsQSDB(true);
}

Variant TQSImList::ReadProp(int index) const {
  // The entry index at which the first shown row starts.
  if (IdAt(index) == PropId::ScrollPos) return Variant::Int64(int64_t{scrollRow_} * ColCount());
  return TQSElement::ReadProp(index);
}

void TQSImList::WriteProp(int index, const Variant& v) {
  switch (IdAt(index)) {
    case PropId::ElWidth:
    case PropId::ElHeight: break;  // computed by the layout; writing does nothing
    case PropId::ScrollPos:
      // The list always shows its entries from the first row.
      scrollRow_ = 0;
      break;
    case PropId::RowCount:
    case PropId::ColCount:
    case PropId::Space:
      // Stored first, because Layout reads the new value back through the properties.
      TQSElement::WriteProp(index, v);
      Layout();
      break;
    default: TQSElement::WriteProp(index, v);
  }
}

void TQSImList::SetSizeX(int v) {
  SetIntOf(PropId::SizeX, v);
  Layout();
}

void TQSImList::SetSizeY(int v) {
  SetIntOf(PropId::SizeY, v);
  Layout();
}

void TQSImList::Layout() {
  // Both cell sizes are zeroed first, so a zero row or column count leaves them 0, and then Render
  // draws nothing and HitTest finds no entry. Example: 100 wide, 3 columns and spacing 5 give (100
  // - 2 * 5) / 3 = 30; spacing too large for the size clamps to 0.
  SetIntOf(PropId::ElWidth, 0);
  SetIntOf(PropId::ElHeight, 0);
  const int64_t cols = ColCount(), rows = RowCount();
  if (cols == 0 || rows == 0) return;
  SetIntOf(PropId::ElWidth, std::max<int64_t>(0, (GetSizeX() - (cols - 1) * Space()) / cols));
  SetIntOf(PropId::ElHeight, std::max<int64_t>(0, (GetSizeY() - (rows - 1) * Space()) / rows));
  scrollRow_ = 0;
}

TQSImage* TQSImList::ImageOf(const Entry& e) const { return dynamic_cast<TQSImage*>(Resolve(e.image)); }

TQSImage* TQSImList::HoveredImage() const {
  if (hovered_ < 0 || hovered_ >= static_cast<int>(entries_.size())) return nullptr;
  return ImageOf(entries_[static_cast<size_t>(hovered_)]);
}

void TQSImList::Add(TQSImage& image) {
  entries_.push_back({image.Handle(), 1.0});
  scrollRow_ = 0;
}

void TQSImList::Remove(const TQSElement& image) {
  // Only the first entry for the image goes; a second entry with the same handle stays.
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.image == image.Handle(); });
  if (it != entries_.end()) entries_.erase(it);
}

void TQSImList::RemoveById(std::string_view id) {
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
    const TQSImage* im = ImageOf(e);
    return im && im->Id() == id;
  });
  if (it != entries_.end()) entries_.erase(it);
}

TQSElement* TQSImList::HitTest(int layer, int x, int y, int, uint8_t) {
  TQSElement* result = nullptr;
  int index = -1;
  if (layer == Order()) {
    const int64_t left = X(), top = Y();
    if (x >= left && x < left + GetSizeX() && y >= top && y < top + GetSizeY()) {
      result = this;
      // Points in the gaps count as the cell to their left or above.
      const int64_t cellW = int64_t{ElWidth()} + Space(), cellH = int64_t{ElHeight()} + Space();
      if (cellW > 0 && cellH > 0) {
        // Example: cells 30 wide with spacing 5 give cellW 35, so x - left = 40 is column 1; with
        // cellH 35, y - top = 70 is row 2, giving index 1 + 2 * 3 = 7 in a 3-column list. An index
        // past the last entry becomes -1.
        const int64_t i = (x - left) / cellW + int64_t{scrollRow_} * ColCount() + (y - top) / cellH * ColCount();
        index = i < static_cast<int64_t>(entries_.size()) ? static_cast<int>(i) : -1;
      }
    }
  } else {
    return nullptr;
  }
  // A point off every entry gives -1, so only the old entry's mouse-out fires; moving between two
  // entries raises mouse-out and then mouse-in on the list.
  if (index != hovered_) {
    MouseOut();
    hovered_ = index;
    MouseIn();
  }
  return result;
}

void TQSImList::MouseIn() {
  if (hovered_ >= 0) TQSElement::MouseIn();
}

void TQSImList::MouseOut() {
  if (hovered_ >= 0) TQSElement::MouseOut();
}

void TQSImList::MouseDown() {
  // Clicks on empty cells or gaps raise nothing, not even the list's own event.
  if (hovered_ < 0) return;
  if (TQSImage* im = HoveredImage()) im->MouseDown();
  TQSElement::MouseDown();
}

void TQSImList::Process() {
  const double target = Scale();
  for (size_t i = 0; i < entries_.size(); ++i) {
    double& zoom = entries_[i].zoom;
    // Each call grows the hovered entry by 0.05 until it reaches or passes Scale, and shrinks
    // every other entry by 0.1 back to exactly 1. With Scale 1.2 that is about four calls up and
    // two down; a Scale of 1 or less never grows it.
    if (static_cast<int>(i) == hovered_ && zoom < target) {
      zoom += 0.05;
    } else {
      if (zoom > 1) zoom -= 0.1;
      if (zoom < 1) zoom = 1;
    }
  }
}

void TQSImList::LoadImages() {
  if (ImagesLoaded()) return;
  TQSElement::LoadImages();
  for (const Entry& e : entries_)
    if (TQSImage* im = ImageOf(e)) im->LoadImages();
}

void TQSImList::ReloadImages() {
  TQSElement::ReloadImages();
  for (const Entry& e : entries_)
    if (TQSImage* im = ImageOf(e)) im->ReloadImages();
}

void TQSImList::Render(int layer, uint32_t, double offsetX, double offsetY) {
  if (layer != Order()) return;
  if (!ImagesLoaded()) LoadImages();
  const int cellW = ElWidth(), cellH = ElHeight();
  if (cellW == 0 || cellH == 0) return;
  EngineState* st = EngineOf(*this);
  if (!st || !st->canvas || !st->imageCache) return;
  TGfxCanvas& canvas = *st->canvas;
  canvas.SetAntialias(true);
  const int64_t cols = ColCount(), rows = RowCount();
  // The hovered entry goes last so it lies on top.
  for (int sweep = 0; sweep < 2; ++sweep) {
    for (int64_t r = 0; r < rows; ++r) {
      for (int64_t c = 0; c < cols; ++c) {
        const int64_t index = (scrollRow_ + r) * cols + c;
        if (index >= static_cast<int64_t>(entries_.size())) break;
        // The first sweep skips the hovered entry and the second draws only that entry.
        if ((index == hovered_) != (sweep == 1)) continue;
        const Entry& entry = entries_[static_cast<size_t>(index)];
        TQSImage* im = ImageOf(entry);
        const TGfxImage* img = im && im->ImEntry() ? st->imageCache->GetImage(im->ImEntry()) : nullptr;
        if (!img || img->VisibleWidth() <= 0 || img->VisibleHeight() <= 0) continue;
        const double fw = img->VisibleWidth(), fh = img->VisibleHeight();
        // Fits the frame inside the cell, keeping its aspect, and then applies the zoom. Example:
        // a 40 x 30 cell and an 80 x 40 frame give 0.5; a 40 x 80 frame would be 80 high at 1, so
        // 30 / 80 = 0.375 is used.
        double s = cellW / fw;
        if (cellH < fh * s) s = cellH / fh;
        s *= entry.zoom;
        const double cx = offsetX + PosX() + static_cast<double>(cellW + Space()) * static_cast<double>(c) + cellW / 2.0;
        const double cy = offsetY + PosY() + static_cast<double>(cellH + Space()) * static_cast<double>(r) + cellH / 2.0;
        canvas.DrawRot(img, static_cast<float>(cx), static_cast<float>(cy),
                       static_cast<float>(im->Angle() * std::numbers::pi / 180), static_cast<float>(s), im->Anim(),
                       im->Colour(), im->DrawFx());
      }
    }
  }
}

bool TQSImList::GetAttr(std::string_view name, Variant& out) {
  if (TQSElement::GetAttr(name, out)) return true;
  if (name == "ELEMENTS") {
    std::string text;
    for (const Entry& e : entries_)
      if (const TQSElement* im = Resolve(e.image)) text += std::to_string(im->Key()) + ";";
    out = Variant::String(std::move(text));
    return true;
  }
  if (name == "SELEL") {
    const TQSImage* im = HoveredImage();
    out = im ? Variant::Reference(im->Handle()) : Variant::Integer(0);
    return true;
  }
  return false;
}

bool TQSImList::SetAttr(std::string_view name, const Variant& value) {
  if (TQSElement::SetAttr(name, value)) return true;
  if (name != "ELEMENTS") return false;
  // The list is cleared before parsing, so text with no usable key leaves it empty, and the call
  // still returns true.
  entries_.clear();
  const std::string text = value.ToString();
  std::string_view rest = text;
  while (!rest.empty()) {
    const size_t cut = rest.find(';');
    const std::string_view piece = Trim(rest.substr(0, cut));
    rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
    int32_t key = 0;
    auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), key);
    // Empty pieces and pieces that are not a whole integer are skipped: "3; x;7z;9" adds keys 3
    // and 9.
    if (piece.empty() || ec != std::errc() || end != piece.data() + piece.size()) continue;
    TQSElement* e = FindByKey(key);
    // Only elements whose class name is exactly TQSImage are added; a key listed twice adds two
    // entries.
    if (e && e->Class().name == "TQSImage") Add(*static_cast<TQSImage*>(e));
  }
  return true;
}

}  // namespace qs
