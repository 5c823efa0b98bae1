// Image lists: a grid of cells showing image elements from elsewhere in the
// tree as thumbnails; the entry under the mouse grows toward a zoom factor
// and is drawn on top, and clicks reach that image before the list.
#pragma once

#include <string_view>
#include <vector>

#include "model/element.h"

namespace qs {

class TQSImage;

class TQSImList : public TQSElement {
 public:
  struct Entry {
    uint32_t image;  // handle: an image destroyed by a script reads as none
    double zoom;
  };

  TQSImList();
  void SetSizeX(int v) override;
  void SetSizeY(int v) override;
  int GetSizeX() const override { return static_cast<int>(IntOf(PropId::SizeX)); }
  int GetSizeY() const override { return static_cast<int>(IntOf(PropId::SizeY)); }
  // The list is under the mouse anywhere in its rectangle (visible or not);
  // the entry under the point becomes the hovered one.
  TQSElement* HitTest(int layer, int x, int y, int margin, uint8_t alphaThreshold) override;
  void Render(int layer, uint32_t colour, double offsetX, double offsetY) override;
  // Zoom factors only: no exProcess, no children.
  void Process() override;
  void MouseIn() override;
  void MouseOut() override;
  // The hovered image's exMouseDown, then the list's; nothing between entries.
  void MouseDown() override;
  void LoadImages() override;
  void ReloadImages() override;
  // "ELEMENTS" (the entries' keys, each followed by ";") and "SELEL".
  bool GetAttr(std::string_view name, Variant& out) override;
  bool SetAttr(std::string_view name, const Variant& value) override;

  void Add(TQSImage& image);
  void Remove(const TQSElement& image);
  void RemoveById(std::string_view id);

  const std::vector<Entry>& Entries() const { return entries_; }
  int Hovered() const { return hovered_; }
  // The hovered entry's image; null when none.
  TQSImage* HoveredImage() const;

  int RowCount() const { return static_cast<int>(IntOf(PropId::RowCount)); }
  int ColCount() const { return static_cast<int>(IntOf(PropId::ColCount)); }
  int Space() const { return static_cast<int>(IntOf(PropId::Space)); }
  int ElWidth() const { return static_cast<int>(IntOf(PropId::ElWidth)); }
  int ElHeight() const { return static_cast<int>(IntOf(PropId::ElHeight)); }
  double Scale() const { return RealOf(PropId::Scale); }

 protected:
  Variant ReadProp(int index) const override;
  void WriteProp(int index, const Variant& value) override;

 private:
  void Layout();
  TQSImage* ImageOf(const Entry& e) const;

  std::vector<Entry> entries_;
  int scrollRow_ = 0;
  int hovered_ = -1;
};

}  // namespace qs
