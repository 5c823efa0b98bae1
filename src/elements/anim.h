// Keyframe animations, their keys and animation references. An animation
// compiles its keys into a frame table (one list of sprites per frame) and
// plays it one frame per process tick.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/element.h"

namespace qs {

struct TQSIm;

// One image of one compiled frame.
struct AnimSprite {
  int32_t key = 0;   // -(k + 1) on the first frame of key k, else k
  int32_t step = 0;  // 0 .. the key's Count
  std::string id;
  std::string name;       // the image's imImage
  TQSIm* image = nullptr; // not owned: the image cache keeps its entries
  int32_t frame = 0;
  double x = 0, y = 0;  // centre, from the animation's top-left corner
  double scale = 1;
  double angle = 0;  // degrees in [0, 360)
  double scaleX = 1, scaleY = 1;
  uint32_t colour = 0;
  uint32_t drawFx = 0;
};
using AnimFrame = std::vector<AnimSprite>;

class TQSAnim : public TQSElement {
 public:
  TQSAnim();
  void SetSizeX(int v) override { SetIntOf(PropId::SizeX, v); }
  void SetSizeY(int v) override { SetIntOf(PropId::SizeY, v); }
  int GetSizeX() const override { return static_cast<int>(IntOf(PropId::SizeX)); }
  int GetSizeY() const override { return static_cast<int>(IntOf(PropId::SizeY)); }
  // Neither an animation nor anything inside it is ever under the mouse.
  TQSElement* HitTest(int, int, int, int, uint8_t) override { return nullptr; }
  // The compiled frame Pos when ShowAn is on; the keys as authored, the
  // last first, when it is off.
  void Render(int layer, uint32_t colour, double offsetX, double offsetY) override;
  // One frame per tick while Active; only while visible.
  void Process() override;
  void Update() override;
  void Init() override;
  void InitPr() override;
  void LoadImages() override;
  void ReloadImages() override;
  // KEYX, KEYY, KEYANG, KEYSCALE, KEYAN, KEYX[n], KEYY[n], COUNT after the
  // base names.
  bool GetAttr(std::string_view name, Variant& out) override;

  // Compiles the keys into the frame table (animation_frames.cpp). While
  // the root holds rebuilds back, the table is only emptied.
  void Rebuild();
  int32_t FrameCount() const { return static_cast<int32_t>(frames_.size()); }
  const std::vector<AnimFrame>& Frames() const { return frames_; }
  // Background and the sprites of frame p at (x, y); nothing for a frame
  // that does not exist.
  void DrawFrame(int32_t p, uint32_t colour, double x, double y);

  // What the start and play natives do.
  void Start();
  void Play();

  const std::string& ImBack() const { return TextOf(PropId::ImBack); }
  uint32_t DrawFx() const { return static_cast<uint32_t>(IntOf(PropId::hxDrawFx)); }
  int32_t Pos() const { return static_cast<int32_t>(IntOf(PropId::Pos)); }
  bool Active() const { return IntOf(PropId::Active) != 0; }
  bool Rep() const { return IntOf(PropId::Rep) != 0; }
  bool ShowAn() const { return IntOf(PropId::ShowAn) != 0; }
  bool Interpol() const { return IntOf(PropId::Interpol) != 0; }
  bool Morph() const { return IntOf(PropId::Morph) != 0; }

 protected:
  Variant ReadProp(int index) const override;
  void WriteProp(int index, const Variant& value) override;
  void PropertyStored(int index) override;

 private:
  void DrawBackground(uint32_t colour, double x, double y);
  // The sprite n (from 0) of the current frame; null when there is none.
  const AnimSprite* CurrentSprite(size_t n) const;

  TQSIm* back_ = nullptr;
  std::vector<AnimFrame> frames_;
};

class TQSAnKey : public TQSElement {
 public:
  TQSAnKey();
  // A key has its animation's size (0 without a parent).
  int GetSizeX() const override { return Parent() ? Parent()->GetSizeX() : 0; }
  int GetSizeY() const override { return Parent() ? Parent()->GetSizeY() : 0; }
  // A key read from a description recompiles its animation.
  void ReadElement(ByteReader& in, bool fromDescription, size_t size) override;

  // The key lasts Count + 1 frames.
  int Count() const { return static_cast<int>(IntOf(PropId::Count)); }
  bool Morph() const { return IntOf(PropId::Morph) != 0; }

 protected:
  void PropertyStored(int index) override;

 private:
  void RebuildAnimation();
};

class TQSExAnim : public TQSElement {
 public:
  TQSExAnim();
  // The referenced animation's size; 0 without one.
  int GetSizeX() const override;
  int GetSizeY() const override;
  // Anchored edges, from the referenced animation's size.
  int AbsX() const override;
  int AbsY() const override;
  void Render(int layer, uint32_t colour, double offsetX, double offsetY) override;
  // Its own frame counter: wraps with Rep, else stops on the last frame.
  void Process() override;

  // The animation named by obAnim: the first child of the root with that
  // key whose class is exactly TQSAnim; null when none.
  TQSAnim* Referenced() const;
  int32_t ObAnim() const { return static_cast<int32_t>(IntOf(PropId::obAnim)); }
  int32_t Pos() const { return static_cast<int32_t>(IntOf(PropId::Pos)); }
  bool Active() const { return IntOf(PropId::Active) != 0; }
  bool Rep() const { return IntOf(PropId::Rep) != 0; }
  int PosHor() const { return static_cast<int>(IntOf(PropId::PosHor)); }
  int PosVert() const { return static_cast<int>(IntOf(PropId::PosVert)); }

 protected:
  void WriteProp(int index, const Variant& value) override;

 private:
  int LeftEdge(const TQSAnim& a) const;
  int TopEdge(const TQSAnim& a) const;

  // Held as a handle so a destroyed animation is never reached.
  mutable uint32_t referenced_ = 0;
};

}  // namespace qs
