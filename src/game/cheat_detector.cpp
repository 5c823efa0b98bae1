/*
 * Keeps the last kKeep typed characters and reports each semicolon-separated code they end with.
 */
#include "game/cheat_detector.h"

namespace qs {

std::vector<std::string> CheatDetector::Type(char c, std::string_view cheats) {
  typed_.push_back(c);
  if (typed_.size() > kKeep) typed_.erase(0, typed_.size() - kKeep);

  std::string list = ";";
  list.append(cheats);
  list.push_back(';');
  std::vector<std::string> fired;
  for (std::size_t p = 0; p < typed_.size(); ++p) {
    // Semicolons on both sides make only a whole code match, never part of a longer code.
    std::string probe = ";" + typed_.substr(p) + ";";
    if (list.find(probe) != std::string::npos) fired.push_back(typed_.substr(p));
  }
  return fired;
}

}  // namespace qs
