// Recognises cheat codes in what the player types outside text fields. The
// root keeps the last ten characters; a code fires when it is a suffix of
// them, so a code completes on its last keystroke and never twice for the
// same keystroke.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qs {

class CheatDetector {
 public:
  static constexpr std::size_t kKeep = 10;

  // Appends the typed character and returns every code of `cheats` (codes
  // separated by ";") that the typed characters now end with, longest first.
  std::vector<std::string> Type(char c, std::string_view cheats);

  const std::string& typed() const { return typed_; }
  void Clear() { typed_.clear(); }

 private:
  std::string typed_;
};

}  // namespace qs
