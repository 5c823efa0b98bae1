// Screens and screen references. A screen is a page of the game with an
// optional background; a screen reference shows another screen inside one.
#pragma once

#include "model/element.h"

namespace qs {

class TQSScreen : public TQSElement {
 public:
  TQSScreen();
  void SetSizeX(int v) override { SetIntOf(PropId::SizeX, v); }
  void SetSizeY(int v) override { SetIntOf(PropId::SizeY, v); }
  int GetSizeX() const override { return static_cast<int>(IntOf(PropId::SizeX)); }
  int GetSizeY() const override { return static_cast<int>(IntOf(PropId::SizeY)); }
  // A screen with AutoInit false is skipped with its subtree by the
  // game-start pass (it still counts as initialised).
  void Init() override;

  uint32_t DrawFx() const { return static_cast<uint32_t>(IntOf(PropId::hxDrawFx)); }
  int Agro() const { return static_cast<int>(IntOf(PropId::Agro)); }
  bool Modal() const { return IntOf(PropId::Modal) != 0; }
  bool AllwaysLoad() const { return IntOf(PropId::AllwaysLoad) != 0; }
  const std::string& ImBack() const { return TextOf(PropId::ImBack); }
};

class TQSExScreen : public TQSElement {
 public:
  TQSExScreen();
  // The referenced screen's size; 0 without one.
  int GetSizeX() const override;
  int GetSizeY() const override;

  // The screen named by obScreen, looked up by key; null when none.
  TQSElement* Referenced() const;
  int32_t ObScreen() const { return static_cast<int32_t>(IntOf(PropId::obScreen)); }
  int PosHor() const { return static_cast<int>(IntOf(PropId::PosHor)); }
  int PosVert() const { return static_cast<int>(IntOf(PropId::PosVert)); }
  bool Modal() const { return IntOf(PropId::Modal) != 0; }
  bool Processing() const { return IntOf(PropId::Processing) != 0; }
};

}  // namespace qs
