// What the root owns for the whole tree: the key table, the element handles,
// the highest key handed out, and the services elements reach through their
// root (the class registry that creates children, the event runner).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "model/handles.h"

namespace qs {

class ClassRegistry;
class EventRunner;
struct EngineState;
class TGfxFonts;
class SystemText;
class TGlyphPage;
class TQSElement;

class KeyTable {
 public:
  // Keys above this are kept on the element but not entered in the table, so
  // a damaged key cannot make the table claim gigabytes.
  static constexpr int32_t kMaxKey = 4 * 1024 * 1024;
  static constexpr int32_t kGrowth = 1000;

  // Stores e at index key, growing the table to key + 1000 entries when the
  // key is at or beyond its end. False for keys the table cannot hold.
  bool Put(int32_t key, TQSElement* e);
  // Empties the slot only when it still holds e (another element may have
  // been given the same key since).
  void Remove(int32_t key, const TQSElement* e);
  TQSElement* Find(int32_t key) const;
  size_t Size() const { return slots_.size(); }

 private:
  std::vector<TQSElement*> slots_;
};

struct ElementTree {
  explicit ElementTree(const ClassRegistry* registry) : registry(registry) {}
  KeyTable keys;
  HandleTable handles;
  int32_t curKey = 0;
  const ClassRegistry* registry;
  EventRunner* events = nullptr;  // none: event scripts are stored but never run
  EngineState* engine = nullptr;  // the process-wide values attributes read
  // The root's language lookup of "Section.Key" names; empty text without one.
  std::function<std::string(std::string_view)> translate;
  // The bitmap fonts of the game's font archive; none without a root.
  TGfxFonts* fonts = nullptr;
  // Above 0 while the root loads or initialises: animations then leave
  // their frame tables empty and compile them when next drawn.
  int rebuildsHeld = 0;
  // Texts drawn with the system face in unicode mode.
  SystemText* systemText = nullptr;
  // The glyph table of unicode mode (its image is the engine's glyphImage).
  const TGlyphPage* glyphPage = nullptr;
};

// Holds animation rebuilds back for the life of the scope.
class HoldRebuilds {
 public:
  explicit HoldRebuilds(ElementTree* tree) : tree_(tree) {
    if (tree_) ++tree_->rebuildsHeld;
  }
  ~HoldRebuilds() {
    if (tree_) --tree_->rebuildsHeld;
  }
  HoldRebuilds(const HoldRebuilds&) = delete;
  HoldRebuilds& operator=(const HoldRebuilds&) = delete;

 private:
  ElementTree* tree_;
};

}  // namespace qs
