// The state file's encoding: extended reals, the header rules and records
// read up to the first that cannot be.
#include "model/saved_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "model/byte_stream.h"

namespace qs {
namespace {

// Each value must come back with the very same bits, so memcmp is used rather than ==. This keeps
// -0.0 apart from 0.0 and checks the subnormals down to the smallest one, 4.9e-324.
TEST(SavedStateFormat, ExtendedRealsKeepEveryDouble) {
  const double cases[] = {0.0,  -0.0, 1.0, -2.5, 3.141592653589793, 1e-310, 4.9e-324, 1e308,
                          std::numeric_limits<double>::max(), std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity()};
  for (double v : cases) {
    SCOPED_TRACE(v);
    const auto ext = ToExtended(v);
    const double back = FromExtended(ext.data());
    EXPECT_EQ(std::memcmp(&back, &v, sizeof v), 0);
  }
  // NaN is only required to stay a NaN, since its payload bits are not compared.
  EXPECT_TRUE(std::isnan(FromExtended(ToExtended(std::numeric_limits<double>::quiet_NaN()).data())));
  // Where the machine has the format itself, it agrees bit for bit.
  if constexpr (std::numeric_limits<long double>::digits == 64) {
    for (double v : cases) {
      const long double native = v;
      EXPECT_EQ(std::memcmp(&native, ToExtended(v).data(), 10), 0) << v;
    }
  }
  // 1.0: explicit integer bit, exponent bias 16383.
  const std::array<uint8_t, 10> one{0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F};
  EXPECT_EQ(ToExtended(1.0), one);
  const std::array<uint8_t, 10> minusTwo{0, 0, 0, 0, 0, 0, 0, 0x80, 0x00, 0xC0};
  EXPECT_EQ(ToExtended(-2.0), minusTwo);
  // A significand finer than a double rounds to the nearest one; an
  // exponent beyond the double's range gives infinity or zero.
  std::array<uint8_t, 10> fine{1, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F};
  // The lowest significand bit lies below a double's precision, so decoding must round it away and
  // give exactly 1.0.
  EXPECT_EQ(FromExtended(fine.data()), 1.0);
  std::array<uint8_t, 10> huge{0, 0, 0, 0, 0, 0, 0, 0x80, 0xFE, 0x7F};
  EXPECT_TRUE(std::isinf(FromExtended(huge.data())));
  std::array<uint8_t, 10> tiny{0, 0, 0, 0, 0, 0, 0, 0x80, 0x01, 0x00};
  EXPECT_EQ(FromExtended(tiny.data()), 0.0);
}

// Builds one payload record in the order the parser reads it: an int32 key, the name, a one-byte
// type tag, then the raw value bytes for that tag.
std::string Record(int32_t key, std::string_view name, char tag, std::string_view value) {
  ByteWriter w;
  w.Int32(key);
  w.Text(name);
  w.Byte(static_cast<uint8_t>(tag));
  w.Bytes(value);
  return w.Take();
}

std::string Int32Bytes(int32_t v) {
  ByteWriter w;
  w.Int32(v);
  return w.Take();
}

// The version stored in the header is compared with lastVersion, the oldest version accepted.
// Version 4 passes at 4 and is TooOld at 5, and a negative lastVersion accepts any version.
TEST(SavedStateFormat, HeaderSignatureVersionAndChecksumDecideWhetherAnythingLoads) {
  const std::string payload = Record(3, "X", 'I', Int32Bytes(7));
  const std::string good = EncodeStateFile(4, payload);
  std::string badSum = good;
  // The payload is not empty, so flipping the last byte changes the payload only and leaves the
  // stored checksum wrong. Changing the first byte damages the signature instead.
  badSum.back() ^= 1;
  std::string badSig = good;
  badSig[0] = 'q';
  struct Case {
    const char* what;
    std::string bytes;
    int32_t lastVersion;
    StateCheck want;
  } cases[] = {
      {"empty", "", -1, StateCheck::Empty},
      {"valid", good, -1, StateCheck::Valid},
      {"same version as the oldest accepted", good, 4, StateCheck::Valid},
      {"older than accepted", good, 5, StateCheck::TooOld},
      {"any version when negative", EncodeStateFile(0, payload), -1, StateCheck::Valid},
      {"payload changed", badSum, -1, StateCheck::BadChecksum},
      {"signature", badSig, -1, StateCheck::Damaged},
      {"shorter than a header", good.substr(0, 7), -1, StateCheck::Damaged},
      {"header alone, checksum of nothing", EncodeStateFile(1, ""), -1, StateCheck::Valid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ParseStateFile(c.bytes, c.lastVersion).check, c.want);
  }
  // The header: signature, version, the standard CRC-32 of the payload.
  EXPECT_EQ(good.substr(0, 4), "QSRS");
  EXPECT_EQ(good.substr(4, 4), Int32Bytes(4));
  // 0xCBF43926 is the standard CRC-32 check value for the ASCII digits 1 to 9. It sits at offset
  // 8, after the signature and the version.
  EXPECT_EQ(EncodeStateFile(0, "123456789").substr(8, 4), Int32Bytes(static_cast<int32_t>(0xCBF43926u)));
}

TEST(SavedStateFormat, RecordsOfEveryTagReadBackAndReadingStopsAtTheFirstItCannotRead) {
  const auto ext = ToExtended(-0.75);
  std::string payload = Record(1, "I", 'I', Int32Bytes(-5)) +
                        Record(1, "E", 'E', std::string(reinterpret_cast<const char*>(ext.data()), 10)) +
                        Record(2, "W", 'W', std::string("\x34\x12", 2)) + Record(2, "O", 'O', Int32Bytes(9)) +
                        Record(3, "S", 'S', Int32Bytes(3) + "abc") + Record(3, "EMPTY", 'S', Int32Bytes(0));
  ParsedState st = ParseStateFile(EncodeStateFile(1, payload), -1);
  ASSERT_EQ(st.check, StateCheck::Valid);
  ASSERT_EQ(st.records.size(), 6u);
  EXPECT_TRUE(st.records[0].value.SameAs(Variant::Integer(-5)));
  EXPECT_TRUE(st.records[1].value.SameAs(Variant::Float(-0.75)));
  EXPECT_TRUE(st.records[2].value.SameAs(Variant::Word(0x1234)));
  EXPECT_EQ(st.records[3].tag, 'O');
  // An O record keeps its int32 in objectKey and not in value.
  EXPECT_EQ(st.records[3].objectKey, 9);
  EXPECT_TRUE(st.records[4].value.SameAs(Variant::String("abc")));
  // A string of length zero is still a complete record and reads back as an empty String.
  EXPECT_TRUE(st.records[5].value.SameAs(Variant::String("")));
  EXPECT_TRUE(st.stoppedAt.empty());

  struct Case {
    const char* what;
    std::string tail;
  } cut[] = {
      // Nothing after a record of unknown length can be found.
      {"unknown tag", Record(4, "Q", 'Q', Int32Bytes(1)) + Record(5, "LATER", 'I', Int32Bytes(1))},
      {"cut value", Record(4, "S", 'S', Int32Bytes(50) + "short")},
      {"negative name length", Int32Bytes(4) + Int32Bytes(-3)},
      {"cut key", "\x01\x02"},
  };
  // EncodeStateFile recomputes the checksum over the damaged tail, so the file stays Valid. Each
  // case therefore tests only where record reading stops: the six good records are kept and
  // stoppedAt is set.
  for (const Case& c : cut) {
    SCOPED_TRACE(c.what);
    ParsedState s = ParseStateFile(EncodeStateFile(1, payload + c.tail), -1);
    EXPECT_EQ(s.check, StateCheck::Valid);
    EXPECT_EQ(s.records.size(), 6u);
    EXPECT_FALSE(s.stoppedAt.empty());
  }
}

}  // namespace
}  // namespace qs
