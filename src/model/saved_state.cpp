/*
 * Saves and restores a game's state as records of the values that changed since the description
 * was loaded. BuildStatePayload walks the tree depth-first with PayloadWriter and writes one
 * record per changed property or variable, keyed by element key. EncodeStateFile wraps the payload
 * in a header with the signature, the version and a CRC-32 of the payload. ParseStateFile checks
 * that header and decodes records until the payload ends or a record cannot be read.
 * ApplyStateRecords then feeds each record to its element through SetAttr. References travel as
 * element keys, because handles are numbered anew on each load.
 */
#include "model/saved_state.h"

#include <zlib.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "model/byte_stream.h"
#include "model/element.h"
#include "platform/log.h"

namespace qs {

std::array<uint8_t, 10> ToExtended(double v) {
  const uint64_t bits = std::bit_cast<uint64_t>(v);
  // The double is split into sign, 11-bit biased exponent and 52-bit fraction.
  const bool negative = bits >> 63;
  const int exp = static_cast<int>((bits >> 52) & 0x7FF);
  const uint64_t frac = bits & ((uint64_t{1} << 52) - 1);
  uint16_t e = 0;
  uint64_t significand = 0;
  if (exp == 0x7FF) {  // infinity and NaN keep their payload
    e = 0x7FFF;
    // The fraction moves up below the explicit integer bit; infinity keeps a zero fraction, which
    // FromExtended reads back as infinity.
    significand = (uint64_t{1} << 63) | (frac << 11);
  } else if (exp == 0) {
    // A subnormal double is frac x 2^-1074; its highest set bit becomes the integer bit. For frac
    // 1, top is 0, the significand is 1 << 63 and e is 16383 - 1074 = 15309, which is 2^-1074
    // again.
    if (frac != 0) {  // subnormal doubles are normal extended reals
      const int top = 63 - std::countl_zero(frac);
      significand = frac << (63 - top);
      e = static_cast<uint16_t>(top - 1074 + 16383);
    }
  } else {
    // Rebiased from 1023 to 16383: 1.0 has exp 1023, so e is 16383 and the significand is
    // 0x8000000000000000. Zero falls through with e and the significand both 0, and the sign is
    // kept.
    e = static_cast<uint16_t>(exp - 1023 + 16383);
    significand = (uint64_t{1} << 63) | (frac << 11);
  }
  std::array<uint8_t, 10> out{};
  // The significand takes bytes 0 to 7, low byte first; the exponent and sign take bytes 8 and 9.
  for (int i = 0; i < 8; ++i) out[static_cast<size_t>(i)] = static_cast<uint8_t>(significand >> (8 * i));
  const uint16_t top = static_cast<uint16_t>(e | (negative ? 0x8000 : 0));
  out[8] = static_cast<uint8_t>(top & 0xFF);
  out[9] = static_cast<uint8_t>(top >> 8);
  return out;
}

double FromExtended(const uint8_t* b) {
  uint64_t significand = 0;
  // The significand is rebuilt from byte 7 down, so byte 0 ends lowest.
  for (int i = 7; i >= 0; --i) significand = significand << 8 | b[i];
  const uint16_t top = static_cast<uint16_t>(b[8] | b[9] << 8);
  const bool negative = top & 0x8000;
  const int e = top & 0x7FFF;
  double v;
  if (e == 0x7FFF) {
    // The shift drops the integer bit, so only a zero fraction counts as infinity.
    v = (significand << 1) == 0 ? std::numeric_limits<double>::infinity()
                                : std::numeric_limits<double>::quiet_NaN();
  } else if (significand == 0) {
    // A zero significand gives zero at any exponent; the sign is applied below, so -0 survives.
    v = 0.0;
  } else {
    // A denormal extended real (exponent 0) has the exponent of the
    // smallest normal one.
    v = std::ldexp(static_cast<double>(significand), e == 0 ? -16382 - 63 : e - 16383 - 63);
  }
  return negative ? -v : v;
}

namespace {

// Property names never saved (identity, fixed settings, interpolation
// switches); event scripts are never saved either.
bool SkippedProperty(std::string_view upper) {
  // Names are compared upper-case, because the writer passes PropertyUpperName.
  static constexpr std::string_view kSkipped[] = {"NOTSAVE", "ID",       "CURKEY",     "FILERS",
                                                  "INTERPOL", "INTERPOLSC", "MSKEEP", "KEY"};
  for (std::string_view s : kSkipped)
    if (s == upper) return true;
  // Any name that starts with EX is skipped as well.
  return upper.starts_with("EX");
}

// An image's X and Y are its rX and rY rounded, and rX and rY are saved;
// shapes and texts keep their position in X and Y (their rX and rY offset
// the drawn box), so theirs are saved as well.
bool PositionInRealOffsets(const TQSElement& e) { return e.Class().name == "TQSImage"; }

// Walks the tree depth-first and appends one record per saved value to a single ByteWriter.
class PayloadWriter {
 public:
  explicit PayloadWriter(const TQSElement& root) : root_(root) {}

  void Element(TQSElement& e) {
    // Returning before the child loop skips a TQSAnKey's whole subtree.
    if (e.Class().name == "TQSAnKey") return;
    // A NotSave element writes nothing of its own, but its children are still visited.
    if (!e.NotSave()) {
      Properties(e);
      Variables(e);
      if (e.Class().name == "TQSImList") {
        Variant elements;
        // ELEMENTS is written whenever the attribute can be read, with no comparison against a
        // loaded value.
        if (e.GetAttr("ELEMENTS", elements)) Record(e.Key(), "ELEMENTS", elements);
      }
    }
    for (size_t i = 0; i < e.Children().size(); ++i) Element(*e.Children()[i]);
  }

  std::string Take() { return out_.Take(); }

 private:
  void Properties(const TQSElement& e) {
    const bool realOffsets = PositionInRealOffsets(e);
    for (int i = 0; i < e.PropertyCount(); ++i) {
      const std::string& name = e.PropertyUpperName(i);
      if (SkippedProperty(name)) continue;
      // An image's X and Y follow from its rX and rY, which are saved.
      if (realOffsets && (name == "X" || name == "Y")) continue;
      Variant now = e.GetProperty(i);
      std::optional<Variant> loaded = e.LoadedValueAt(i);
      // Only a value that differs from the loaded one is written; a property with no loaded value
      // is always written.
      if (loaded && loaded->SameAs(now)) continue;
      Record(e.Key(), name, now);
    }
  }

  void Variables(const TQSElement& e) {
    for (const TVarItem& v : e.Vars()) {
      const Variant* loaded = e.LoadedVars().Find(v.Name);
      // A variable that was not loaded is always written; a loaded variable that no longer exists
      // leaves no record.
      if (loaded && loaded->SameAs(v.Value)) continue;
      Record(e.Key(), v.Name, v.Value);
    }
  }

  // A value of a kind the file has no tag for is left out whole, so no
  // record is ever cut short.
  void Record(int32_t key, std::string_view name, const Variant& v) {
    char tag;
    switch (v.kind()) {
      case VKind::Integer: case VKind::Byte: case VKind::ShortInt: case VKind::Boolean: tag = 'I'; break;
      case VKind::Int64:
        // Int64 values outside the int32 range are logged and dropped rather than truncated.
        if (v.raw_int() < std::numeric_limits<int32_t>::min() || v.raw_int() > std::numeric_limits<int32_t>::max()) {
          log::Info("saved state: ", name, " of element ", key, " is beyond 32 bits; not saved");
          return;
        }
        tag = 'I';
        break;
      case VKind::Word: tag = 'W'; break;
      case VKind::Reference: tag = 'O'; break;
      case VKind::Float: case VKind::Date: tag = 'E'; break;
      case VKind::String: tag = 'S'; break;
      // The key is written only after a tag is chosen, so a dropped value leaves no bytes behind.
      default: return;
    }
    out_.Int32(key);
    out_.Text(name);
    out_.Byte(static_cast<uint8_t>(tag));
    switch (tag) {
      // A Boolean is written as 0 or 1, so a raw 5 is written as 1.
      case 'I': out_.Int32(static_cast<int32_t>(v.kind() == VKind::Boolean ? (v.raw_int() != 0) : v.raw_int())); break;
      case 'W': {
        // The value is cut to 16 bits and written low byte first.
        const auto w = static_cast<uint16_t>(v.raw_int());
        out_.Byte(static_cast<uint8_t>(w & 0xFF));
        out_.Byte(static_cast<uint8_t>(w >> 8));
        break;
      }
      case 'O': {
        // The target's key is stored because handles do not survive a reload; a stale or zero
        // handle is written as 0.
        const TQSElement* target = v.handle() ? root_.Resolve(v.handle()) : nullptr;
        out_.Int32(target ? target->Key() : 0);
        break;
      }
      case 'E': {
        // 10 bytes, with no length prefix.
        const auto ext = ToExtended(v.raw_float());
        out_.Bytes(std::string_view(reinterpret_cast<const char*>(ext.data()), ext.size()));
        break;
      }
      default: out_.Text(v.raw_string()); break;
    }
  }

  const TQSElement& root_;
  ByteWriter out_;
};

uint32_t Crc(std::string_view bytes) {
  // crc32 with a null buffer returns the starting value.
  uLong crc = crc32(0L, Z_NULL, 0);
  // zlib takes lengths in uInt: feed large payloads in pieces.
  while (!bytes.empty()) {
    // Pieces of at most 2^30 bytes fit in zlib's uInt.
    const size_t n = std::min<size_t>(bytes.size(), 1u << 30);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(n));
    bytes.remove_prefix(n);
  }
  return static_cast<uint32_t>(crc);
}

}  // namespace

std::string BuildStatePayload(TQSElement& root) {
  PayloadWriter w(root);
  w.Element(root);
  return w.Take();
}

std::string EncodeStateFile(int32_t version, std::string_view payload) {
  ByteWriter out;
  out.Bytes(kStateSignature);
  out.Int32(version);
  // The CRC is stored as its int32 bit pattern and cast back to uint32 when read.
  out.Int32(static_cast<int32_t>(Crc(payload)));
  out.Bytes(payload);
  return out.Take();
}

ParsedState ParseStateFile(std::string_view bytes, int32_t lastVersion) {
  ParsedState st;
  // No bytes leave the default check, Empty.
  if (bytes.empty()) return st;
  // The size is checked before anything is read from the header.
  if (bytes.size() < kStateHeaderSize || bytes.substr(0, 4) != kStateSignature) {
    st.check = StateCheck::Damaged;
    return st;
  }
  ByteReader in(bytes);
  in.Seek(4);
  st.version = in.Int32();
  // The version is checked before the checksum, so an old file is TooOld even when it is also
  // damaged.
  if (lastVersion >= 0 && st.version < lastVersion) {
    st.check = StateCheck::TooOld;
    return st;
  }
  const auto sum = static_cast<uint32_t>(in.Int32());
  // The checksum covers only the payload, not the header.
  const std::string_view payload = bytes.substr(kStateHeaderSize);
  if (Crc(payload) != sum) {
    st.check = StateCheck::BadChecksum;
    return st;
  }
  // Valid refers to the checksum; records can still stop early, which stoppedAt reports.
  st.check = StateCheck::Valid;
  ByteReader p(payload);
  while (p.remaining() > 0) {
    // start is relative to the payload, so the header size is added in the messages.
    const size_t start = p.pos();
    try {
      StateRecord r;
      r.key = p.Int32();
      r.name = p.Text();
      r.tag = static_cast<char>(p.Byte());
      switch (r.tag) {
        case 'I': r.value = Variant::Integer(p.Int32()); break;
        case 'E': {
          std::string_view ext = p.Bytes(10);
          r.value = Variant::Float(FromExtended(reinterpret_cast<const uint8_t*>(ext.data())));
          break;
        }
        case 'W': {
          const uint8_t lo = p.Byte();
          // The low byte is read in its own statement because the order in which the two operands
          // of | are evaluated is unspecified.
          r.value = Variant::Word(static_cast<uint16_t>(lo | p.Byte() << 8));
          break;
        }
        // An "O" record leaves value Empty; ApplyStateRecords turns objectKey into a handle.
        case 'O': r.objectKey = p.Int32(); break;
        case 'S': r.value = Variant::String(p.Text()); break;
        default:
          // Its length is unknown: nothing after it can be found.
          st.stoppedAt = "record at byte " + std::to_string(kStateHeaderSize + start) + " has unknown tag " +
                         std::to_string(static_cast<unsigned char>(r.tag));
          return st;
      }
      st.records.push_back(std::move(r));
    } catch (const ReadPastEnd&) {
      st.stoppedAt = "record at byte " + std::to_string(kStateHeaderSize + start) + " is cut short";
      return st;
    }
  }
  return st;
}

int ApplyStateRecords(TQSElement& root, const std::vector<StateRecord>& records) {
  int applied = 0;
  TQSElement* e = nullptr;
  int32_t lastKey = 0;
  bool haveLast = false;
  for (const StateRecord& r : records) {
    // Records of one element come together: find it once.
    if (!haveLast || r.key != lastKey) {
      e = root.FindByKey(r.key);
      lastKey = r.key;
      haveLast = true;
    }
    if (!e || e->NotSave()) continue;
    Variant value = r.value;
    if (r.tag == 'O') {
      // Key 0 and a key no longer in the tree both become a Reference with handle 0.
      const TQSElement* target = r.objectKey ? root.FindByKey(r.objectKey) : nullptr;
      value = Variant::Reference(target ? target->Handle() : 0);
    }
    // Only records that SetAttr accepts are counted.
    if (e->SetAttr(r.name, value)) ++applied;
  }
  return applied;
}

}  // namespace qs
