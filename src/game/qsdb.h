// TQSDB: the game root. It owns the tree, the key table and the game-wide
// settings, and runs the game-level events.
#pragma once

#include <string_view>

#include "model/element.h"

namespace qs {

class ClassRegistry;

class TQSDB : public TQSElement {
 public:
  explicit TQSDB(const ClassRegistry& registry);

  int32_t CurKey() const;
  // The first screen (child of the root) whose Id matches, ignoring case.
  TQSElement* FindScreen(std::string_view name) const;

  int32_t InitScreen() const { return static_cast<int32_t>(IntOf(PropId::InitScreen)); }
  int32_t LoadingScreen() const { return static_cast<int32_t>(IntOf(PropId::LoadingScreen)); }
  uint8_t TransLev() const { return static_cast<uint8_t>(IntOf(PropId::hxTransLev)); }
  int32_t MaxMem() const { return static_cast<int32_t>(IntOf(PropId::MaxMem)); }
  bool SaveErr() const { return IntOf(PropId::SaveErr) != 0; }
  bool AlwaysLoadIm() const { return IntOf(PropId::AlwaysLoadIm) != 0; }
  int32_t Version() const { return static_cast<int32_t>(IntOf(PropId::Version)); }
  int32_t LastRSVersion() const { return static_cast<int32_t>(IntOf(PropId::LastRSVersion)); }
  const std::string& Cheats() const { return TextOf(PropId::Cheats); }

  // Only the root's own exProcess: the tree below is processed through the
  // current screen.
  void Process() override;
  // The game start: restore the loaded values and run exProgStart when the
  // description carried variables, else the Init pass over the whole tree
  // followed by the loaded-value snapshot.
  void Init() override;
  // Re-initialisation: init-done cleared over the tree, then the InitPr pass.
  void InitPr() override;

 protected:
  Variant ReadProp(int index) const override;
  void WriteProp(int index, const Variant& value) override;
};

}  // namespace qs
