/*
 * Tests TQSStore on its archive layout. The file ends with a little-endian offset to a directory.
 * The directory holds an entry count, then for each entry a name length, the name, a data offset
 * and a size. Entry data is a zlib stream. The tests cover name lookup, duplicates, free placement
 * of data and directory, large and empty entries, damaged data or directories, and reopening after
 * a failed open.
 */
#include "media/store.h"

#include <gtest/gtest.h>

#include <sstream>

#include "media/store_writer.h"
#include "support/temp_dir.h"

namespace qs {
namespace {

// Encodes v as 4 little-endian bytes, the integer layout of the store.
std::string Int32(uint32_t v) {
  std::string s;
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return s;
}

class StoreTest : public ::testing::Test {
 protected:
  std::filesystem::path Write(const std::string& bytes) { return dir_.Write("game.qst", bytes); }
  test::TempDir dir_;
  TQSStore store_;
};

TEST_F(StoreTest, LookupUpperCasesTheRequestOnly) {
  ASSERT_TRUE(store_.OpenStore(Write(BuildStore({{"SOUNDS\\CLICK.WAV", "first"},
                                                 {"lower.png", "never found"},
                                                 {"SOUNDS\\CLICK.WAV", "second"},
                                                 {"\xC4\xCE\xCC.BMP", "cyrillic"}}))));
  struct Case { const char* request; int index; const char* content; };
  const Case cases[] = {
      {"SOUNDS\\CLICK.WAV", 0, "first"},  // the first of duplicates
      {"sounds\\click.wav", 0, "first"},
      {"Sounds\\Click.Wav", 0, "first"},
      {"lower.png", -1, nullptr},         // stored in lower case: never found
      {"LOWER.PNG", -1, nullptr},
      {"\xE4\xEE\xEC.bmp", 3, "cyrillic"},
      {"SOUNDS/CLICK.WAV", -1, nullptr},  // separators are not translated
      {"", -1, nullptr},
  };
  for (const Case& c : cases) {
    // FindEntry returns the index of the first matching record, or −1.
    EXPECT_EQ(store_.FindEntry(c.request), c.index) << c.request;
    std::string data;
    EXPECT_EQ(store_.ReadEntry(c.request, data), c.content != nullptr) << c.request;
    if (c.content) {
      EXPECT_EQ(data, c.content) << c.request;
    }
  }
}

TEST_F(StoreTest, EntriesAndDirectoryMayLieAnywhere) {
  // Directory first, data after it, junk between.
  const std::string packed = DeflateZlib("payload");
  std::string file = "JUNK";
  const uint32_t dirAt = file.size();
  // dataAt = 4 (junk) + 4 (count) + 4 (name length) + 1 (name) + 8 (offset and size) + 3 (xyz) =
  // 24.
  const uint32_t dataAt = dirAt + 4 + 4 + 1 + 8 + 3;
  file += Int32(1) + Int32(1) + "A" + Int32(dataAt) + Int32(packed.size()) + "xyz";
  // The trailing Int32 points back at the directory, which sits before the data here.
  file += packed + Int32(dirAt);
  ASSERT_TRUE(store_.OpenStore(Write(file)));
  std::string data;
  ASSERT_TRUE(store_.ReadEntry("a", data));
  EXPECT_EQ(data, "payload");
}

TEST_F(StoreTest, LargeEntriesInflateWhole) {
  std::string big(300000, '\0');
  // Every 13th byte holds i modulo 256 and the rest are zero.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 7) % 13 == 0 ? i : 0);
  ASSERT_TRUE(store_.OpenStore(Write(BuildStore({{"BIG.BMP", big}, {"EMPTY", ""}}))));
  std::string data;
  ASSERT_TRUE(store_.ReadEntry("big.bmp", data));
  EXPECT_EQ(data, big);
  ASSERT_TRUE(store_.ReadEntry("empty", data));
  EXPECT_EQ(data, "");
  std::ostringstream out;
  ASSERT_TRUE(store_.ExtractEntry("big.bmp", out));
  EXPECT_EQ(out.str(), big);
}

TEST_F(StoreTest, DamagedEntriesAreMissingResources) {
  std::string file = BuildStore({{"GOOD", "good data"}, {"BAD", "bad data, long enough to damage"},
                                 {"CUT", "cut data"}});
  ASSERT_TRUE(store_.OpenStore(Write(file)));
  // The entries are copied before Close, so their offsets survive to locate the bytes to damage.
  const auto entries = store_.Entries();
  store_.Close();
  // Flip bits inside BAD's deflate data; point CUT past the end of the file.
  file[entries[1].offset + 4] ^= 0x55;
  file[entries[1].offset + 5] ^= 0xAA;
  // The file ends with CUT's size, then the directory offset, so the size field starts 8 bytes
  // from the end.
  const size_t cutSizeAt = file.size() - 4 - 4;
  file.replace(cutSizeAt, 4, Int32(1000000));
  ASSERT_TRUE(store_.OpenStore(Write(file)));
  std::string data;
  EXPECT_TRUE(store_.ReadEntry("GOOD", data));
  EXPECT_EQ(data, "good data");
  EXPECT_FALSE(store_.ReadEntry("BAD", data));
  // A failed read leaves data empty.
  EXPECT_TRUE(data.empty());
  EXPECT_FALSE(store_.ReadEntry("CUT", data));
  std::ostringstream out;
  EXPECT_FALSE(store_.ExtractEntry("BAD", out));
  EXPECT_TRUE(store_.ReadEntry("GOOD", data)) << "a failed read leaves the file usable";
}

TEST_F(StoreTest, TruncatedStreamIsDamage) {
  const std::string packed = DeflateZlib(std::string(5000, 'x') + "tail");
  std::string data;
  // A half stream, empty input and non-zlib text all fail. Only the complete stream inflates, to
  // 5000 + 4 bytes.
  EXPECT_FALSE(InflateZlib(packed.substr(0, packed.size() / 2), data));
  EXPECT_FALSE(InflateZlib("", data));
  EXPECT_FALSE(InflateZlib("not zlib at all", data));
  EXPECT_TRUE(InflateZlib(packed, data));
  EXPECT_EQ(data.size(), 5004u);
}

TEST_F(StoreTest, DamagedOrMissingDirectories) {
  const std::string good = BuildStore({{"ONE", "1"}, {"TWO", "2"}});
  struct Case { const char* what; std::string bytes; bool opens; int entries; };
  // Each record takes 4 + 3 + 8 = 15 bytes, so cutting 6 bytes before the trailing offset leaves 9
  // bytes of TWO's record. The new trailing offset, good.size() − 4 − 30 − 4, points at the
  // directory's count field.
  std::string cutSecond = good.substr(0, good.size() - 4 - 6);  // inside TWO's record
  cutSecond += Int32(good.size() - 4 - (4 + 3 + 8) * 2 - 4);
  // Files too short for a trailing offset open with no entries. Offsets or counts beyond the file
  // fail, and a cut record keeps the entries read before it.
  const Case cases[] = {
      {"empty file", "", true, 0},
      {"three bytes", "abc", true, 0},
      {"offset past the end", "abcd" + Int32(9999), false, 0},
      {"negative offset", Int32(0xFFFFFFF0), false, 0},
      {"negative count", Int32(0xFFFFFFFF) + Int32(0), false, 0},
      {"huge count", Int32(0x7FFFFFFF) + Int32(0), false, 0},
      {"huge name length", Int32(1) + Int32(0x7FFFFFF0) + Int32(0), false, 0},
      {"second record cut", cutSecond, false, 1},
      {"good", good, true, 2},
  };
  for (const Case& c : cases) {
    // Each OpenStore on the same object replaces the earlier directory, so every case starts from
    // what it opens itself.
    EXPECT_EQ(store_.OpenStore(Write(c.bytes)), c.opens) << c.what;
    EXPECT_EQ(store_.Entries().size(), static_cast<size_t>(c.entries)) << c.what;
    EXPECT_EQ(store_.FindEntry("ONE"), c.entries ? 0 : -1) << c.what;
  }
}

TEST_F(StoreTest, WithoutFileEveryNameIsMissing) {
  EXPECT_FALSE(store_.OpenStore(dir_.path() / "absent.qst"));
  EXPECT_FALSE(store_.IsOpen());
  EXPECT_EQ(store_.FindEntry("ANY"), -1);
  std::string data;
  EXPECT_FALSE(store_.ReadEntry("ANY", data));
  // Reopening a real store after a missing one works.
  EXPECT_TRUE(store_.OpenStore(Write(BuildStore({{"ANY", "x"}}))));
  EXPECT_EQ(store_.FindEntry("any"), 0);
}

}  // namespace
}  // namespace qs
