/*
 * Three entry points share ReadDescription: one fills a root the caller made, and the other two
 * first create a root with the given registry or with the standard classes.
 */
#include "game/load_description.h"

#include "game/element_classes.h"
#include "model/description_reader.h"

namespace qs {

void LoadDescription(TQSDB& root, std::string_view bytes) { ReadDescription(root, bytes); }

std::unique_ptr<TQSDB> LoadDescription(std::string_view bytes, const ClassRegistry& registry) {
  auto root = std::make_unique<TQSDB>(registry);
  ReadDescription(*root, bytes);
  return root;
}

std::unique_ptr<TQSDB> LoadDescription(std::string_view bytes) { return LoadDescription(bytes, StandardClasses()); }

}  // namespace qs
