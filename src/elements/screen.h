// Screens and screen references. A screen is a page of the game with an
// optional background; a screen reference shows another screen inside one.
#pragma once

#include "model/element.h"

namespace qs {

struct TQSIm;

class TQSScreen : public TQSElement {
 public:
  TQSScreen();
  void SetSizeX(int v) override { SetIntOf(PropId::SizeX, v); }
  void SetSizeY(int v) override { SetIntOf(PropId::SizeY, v); }
  int GetSizeX() const override { return static_cast<int>(IntOf(PropId::SizeX)); }
  int GetSizeY() const override { return static_cast<int>(IntOf(PropId::SizeY)); }
  // The screen's Agro replaces the margin; a modal screen takes the mouse
  // in its own layer wherever nothing inside it does.
  TQSElement* HitTest(int layer, int x, int y, int margin, uint8_t alphaThreshold) override;
  // The background at the offset received (the screen's own X and Y move
  // only its children), then exRender, then the children.
  void Render(int layer, uint32_t colour, double offsetX, double offsetY) override;
  // A screen with AutoInit false is skipped with its subtree by the
  // game-start pass (it still counts as initialised).
  void Init() override;

  uint32_t DrawFx() const { return static_cast<uint32_t>(IntOf(PropId::hxDrawFx)); }
  int Agro() const { return static_cast<int>(IntOf(PropId::Agro)); }
  bool Modal() const { return IntOf(PropId::Modal) != 0; }
  bool AllwaysLoad() const { return IntOf(PropId::AllwaysLoad) != 0; }
  const std::string& ImBack() const { return TextOf(PropId::ImBack); }
  // The background's image-cache entry; null when none.
  TQSIm* BackEntry() const { return back_; }

 protected:
  Variant ReadProp(int index) const override;
  void PropertyStored(int index) override;

 private:
  TQSIm* back_ = nullptr;
};

class TQSExScreen : public TQSElement {
 public:
  TQSExScreen();
  // The referenced screen's size; 0 without one.
  int GetSizeX() const override;
  int GetSizeY() const override;
  void SetVis(bool v) override;
  // The anchored edges of the referenced screen in screen space.
  int AbsX() const override;
  int AbsY() const override;
  TQSElement* HitTest(int layer, int x, int y, int margin, uint8_t alphaThreshold) override;
  void Render(int layer, uint32_t colour, double offsetX, double offsetY) override;
  // The referenced screen draws in its own layers, in this element's place.
  void AddLayers(std::vector<int32_t>& layers) override;
  void Process() override;
  void Show() override;
  void Update() override;
  void Init() override;
  void InitPr() override;
  void LoadImages() override;
  void ReloadImages() override;

  // The screen named by obScreen (the first direct child of the root with
  // that key whose class is exactly TQSScreen); null when none. The first
  // time it is found, this element's layer range widens to cover it.
  TQSElement* Referenced() const;
  int32_t ObScreen() const { return static_cast<int32_t>(IntOf(PropId::obScreen)); }
  int PosHor() const { return static_cast<int>(IntOf(PropId::PosHor)); }
  int PosVert() const { return static_cast<int>(IntOf(PropId::PosVert)); }
  bool Modal() const { return IntOf(PropId::Modal) != 0; }
  bool Processing() const { return IntOf(PropId::Processing) != 0; }

 protected:
  void PropertyStored(int index) override;

 private:
  // Left and top edge of the referenced screen relative to the parent.
  int LeftEdge(const TQSElement& s) const;
  int TopEdge(const TQSElement& s) const;

  // The referenced screen, unless this element is already forwarding to it
  // further up the call chain (a screen that shows itself through a
  // reference would otherwise recurse without end).
  template <typename F>
  void Forward(F&& f);

  // Held as a handle so a destroyed screen is never reached.
  mutable uint32_t referenced_ = 0;
  bool forwarding_ = false;
};

}  // namespace qs
