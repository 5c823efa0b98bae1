// Building a game's element tree from the bytes of its description.
#pragma once

#include <memory>
#include <string_view>

#include "game/qsdb.h"

namespace qs {

class ClassRegistry;

// Reads the description into root (fresh, empty): the root's record with
// all children, then "O" variables resolved to element references, then
// the loaded-value snapshot when the root's record carried variables.
// Damaged records end only themselves; reading never throws.
void LoadDescription(TQSDB& root, std::string_view bytes);

// A new root with the standard classes (or the given registry), loaded from
// the bytes. An empty description gives an empty root.
std::unique_ptr<TQSDB> LoadDescription(std::string_view bytes);
std::unique_ptr<TQSDB> LoadDescription(std::string_view bytes, const ClassRegistry& registry);

}  // namespace qs
