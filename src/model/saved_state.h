// The saved state: what a game changed since its description was loaded,
// element by element, in a checksummed file. Saving walks the tree and keeps
// only values that differ from the loaded ones; loading applies the records
// through the attribute interface, so every setter's effect follows.
//
// File: "QSRS", int32 version, int32 CRC-32 of the payload, then records of
// int32 key, int32 name length, name, one tag letter and the value:
// "I" int32, "E" 80-bit extended real, "W" uint16, "O" int32 element key
// (0 for none), "S" int32 byte count and the bytes. Little-endian.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "script/variant.h"

namespace qs {

class TQSElement;

inline constexpr std::string_view kStateSignature = "QSRS";
inline constexpr size_t kStateHeaderSize = 12;

// 80-bit extended real (sign, 15-bit exponent, 64-bit significand with an
// explicit integer bit), little-endian. Doubles convert exactly; reading
// rounds to the nearest double.
std::array<uint8_t, 10> ToExtended(double v);
double FromExtended(const uint8_t* bytes);

// The payload of every element's changes from root down, in tree order.
std::string BuildStatePayload(TQSElement& root);
// Signature, version, checksum and payload.
std::string EncodeStateFile(int32_t version, std::string_view payload);

struct StateRecord {
  int32_t key = 0;
  std::string name;
  char tag = 0;
  Variant value;     // "O" records: Empty; see objectKey
  int32_t objectKey = 0;
};

enum class StateCheck {
  Empty,        // no bytes: nothing to load
  Valid,
  Damaged,      // shorter than a header, or wrong signature
  TooOld,       // version below the oldest accepted
  BadChecksum,
};

struct ParsedState {
  StateCheck check = StateCheck::Empty;
  int32_t version = 0;
  std::vector<StateRecord> records;
  // Set when reading stopped before the end (an unknown tag, a cut record):
  // the records before it are kept.
  std::string stoppedAt;
};

// lastVersion < 0 accepts every version.
ParsedState ParseStateFile(std::string_view bytes, int32_t lastVersion);

// Applies the records to the tree of root through SetAttr, skipping records
// of unknown keys and of elements with NotSave; returns the number applied.
int ApplyStateRecords(TQSElement& root, const std::vector<StateRecord>& records);

}  // namespace qs
