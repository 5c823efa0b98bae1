// Image lists: a scrolling grid of image entries.
#pragma once

#include "model/element.h"

namespace qs {

class TQSImList : public TQSElement {
 public:
  TQSImList();
  void SetSizeX(int v) override { SetIntOf(PropId::SizeX, v); }
  void SetSizeY(int v) override { SetIntOf(PropId::SizeY, v); }
  int GetSizeX() const override { return static_cast<int>(IntOf(PropId::SizeX)); }
  int GetSizeY() const override { return static_cast<int>(IntOf(PropId::SizeY)); }

  int RowCount() const { return static_cast<int>(IntOf(PropId::RowCount)); }
  int ColCount() const { return static_cast<int>(IntOf(PropId::ColCount)); }
  int Space() const { return static_cast<int>(IntOf(PropId::Space)); }
  double Scale() const { return RealOf(PropId::Scale); }

 protected:
  void WriteProp(int index, const Variant& value) override;
};

}  // namespace qs
