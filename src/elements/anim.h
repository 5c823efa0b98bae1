// Keyframe animations, their keys and animation references.
#pragma once

#include "model/element.h"

namespace qs {

class TQSAnim : public TQSElement {
 public:
  TQSAnim();
  void SetSizeX(int v) override { SetIntOf(PropId::SizeX, v); }
  void SetSizeY(int v) override { SetIntOf(PropId::SizeY, v); }
  int GetSizeX() const override { return static_cast<int>(IntOf(PropId::SizeX)); }
  int GetSizeY() const override { return static_cast<int>(IntOf(PropId::SizeY)); }
  // Neither an animation nor anything inside it is ever under the mouse.
  TQSElement* HitTest(int, int, int, int, uint8_t) override { return nullptr; }

  const std::string& ImBack() const { return TextOf(PropId::ImBack); }
  uint32_t DrawFx() const { return static_cast<uint32_t>(IntOf(PropId::hxDrawFx)); }
  int32_t Pos() const { return static_cast<int32_t>(IntOf(PropId::Pos)); }
  bool Active() const { return IntOf(PropId::Active) != 0; }
  bool Rep() const { return IntOf(PropId::Rep) != 0; }
  bool ShowAn() const { return IntOf(PropId::ShowAn) != 0; }
  bool Interpol() const { return IntOf(PropId::Interpol) != 0; }
  bool Morph() const { return IntOf(PropId::Morph) != 0; }

 protected:
  void WriteProp(int index, const Variant& value) override;
};

class TQSAnKey : public TQSElement {
 public:
  TQSAnKey();
  // A key has its animation's size (0 without a parent).
  int GetSizeX() const override { return Parent() ? Parent()->GetSizeX() : 0; }
  int GetSizeY() const override { return Parent() ? Parent()->GetSizeY() : 0; }

  // The key lasts Count + 1 frames.
  int Count() const { return static_cast<int>(IntOf(PropId::Count)); }
  bool Morph() const { return IntOf(PropId::Morph) != 0; }
};

class TQSExAnim : public TQSElement {
 public:
  TQSExAnim();

  // The animation named by obAnim, looked up by key; null when none.
  TQSElement* Referenced() const;
  int32_t ObAnim() const { return static_cast<int32_t>(IntOf(PropId::obAnim)); }
  int32_t Pos() const { return static_cast<int32_t>(IntOf(PropId::Pos)); }
  bool Active() const { return IntOf(PropId::Active) != 0; }
  bool Rep() const { return IntOf(PropId::Rep) != 0; }
  int PosHor() const { return static_cast<int>(IntOf(PropId::PosHor)); }
  int PosVert() const { return static_cast<int>(IntOf(PropId::PosVert)); }
};

}  // namespace qs
