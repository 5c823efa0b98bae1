// Reading element records of a game description: the class name (a leading
// 0 byte marks a variable block), the property values in index order, the
// variables, and the children, each prefixed with its size. A damaged record
// ends only the element being read; its parent goes on with the next child.
#pragma once

#include <cstddef>
#include <string_view>

namespace qs {

class ByteReader;
class TQSElement;

// Records nested deeper than this are skipped by their size, so a crafted
// file cannot exhaust the stack.
inline constexpr int kMaxElementDepth = 256;

// Reads e's own record (e exists, its class is known), which occupies
// bytes[begin, end): nothing past end is read. A value, variable or child
// size that would cross the end ends the record with a log line. When
// fromDescription is false every element built gets a fresh key instead of
// the stored one.
void ReadElementRecord(TQSElement& e, std::string_view bytes, size_t begin, size_t end, bool fromDescription);

// Reads a whole description into an empty root: its record (the whole
// data), then resolves the "O" variables of the tree, then, when the root's
// record carried variables, takes the loaded-value snapshot of every element.
void ReadDescription(TQSElement& root, std::string_view bytes);

}  // namespace qs
