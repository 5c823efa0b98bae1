/*
 * Tests TResources::Fetch for each place and each kind of file, and Read with no place. Loose
 * files sit in a temporary folder next to two stores, one of them damaged. Names are matched
 * ignoring case and with backslash separators. Directories, FIFOs, absent names, names that climb
 * out of the folder, empty names and the None place all report Missing. An oversized file and a
 * damaged entry report Unreadable.
 */
#include "media/resources.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "media/store_writer.h"
#include "support/temp_dir.h"

namespace qs {
namespace {

TEST(Resources, FetchLooksUpAndReadsInOnePlace) {
  test::TempDir dir;
  dir.Write("Pics/Both.png", "loose");
  dir.Write("Pics/folder.png/inner", "a folder, not a file");
  // A FIFO would block a plain open and read, so Fetch must report it Missing without waiting.
  ASSERT_EQ(::mkfifo((dir.path() / "pipe.png").c_str(), 0600), 0);
  // A 3 MiB file checks that large loose files are read whole.
  const std::string big(3 << 20, 'x');
  dir.Write("big.bmp", big);
  dir.Write("empty.an", "");
  // Sparse: refused by its size before anything is read.
  std::filesystem::resize_file(dir.Write("huge.wav", ""), std::uintmax_t{2} << 30);
  TQSStore store;
  ASSERT_TRUE(store.OpenStore(dir.Write("game.qst", BuildStore({{"PICS\\BOTH.PNG", "packed"},
                                                                  {"PICS\\FOLDER.PNG", "packed folder"},
                                                                  {"PIPE.PNG", "packed pipe"}}))));
  // A damaged entry: the directory names it, the bytes are no zlib stream.
  TQSStore damaged;
  std::string raw = BuildStore({{"BAD.PNG", "ok"}});
  // OpenStore still succeeds after this change, so the fault appears only when the entry is read.
  raw[0] = '\x01';
  ASSERT_TRUE(damaged.OpenStore(dir.Write("damaged.qst", raw)));
  const TResources res(dir.path(), &store);
  const TResources resDamaged(dir.path(), &damaged);

  struct Case { const TResources* res; const char* name; TResourcePlace place; TReadResult result; std::string bytes; };
  const Case cases[] = {
      {&res, "pics\\both.PNG", TResourcePlace::Loose, TReadResult::Read, "loose"},
      {&res, "pics\\both.PNG", TResourcePlace::Store, TReadResult::Read, "packed"},
      {&res, "pics\\folder.png", TResourcePlace::Loose, TReadResult::Missing, ""},
      {&res, "pipe.png", TResourcePlace::Loose, TReadResult::Missing, ""},  // never blocks
      {&res, "BIG.BMP", TResourcePlace::Loose, TReadResult::Read, big},
      {&res, "empty.an", TResourcePlace::Loose, TReadResult::Read, ""},
      {&res, "huge.wav", TResourcePlace::Loose, TReadResult::Unreadable, ""},
      {&res, "absent.png", TResourcePlace::Loose, TReadResult::Missing, ""},
      {&res, "absent.png", TResourcePlace::Store, TReadResult::Missing, ""},
      {&res, "..\\outside.png", TResourcePlace::Loose, TReadResult::Missing, ""},
      {&res, "", TResourcePlace::Loose, TReadResult::Missing, ""},
      {&res, "pics\\both.png", TResourcePlace::None, TReadResult::Missing, ""},
      {&resDamaged, "bad.png", TResourcePlace::Store, TReadResult::Unreadable, ""},
  };
  for (const Case& c : cases) {
    // The stale value shows that Fetch replaces out on every result, including failures.
    std::string out = "stale";
    EXPECT_EQ(c.res->Fetch(c.name, c.place, out), c.result) << c.name;
    EXPECT_EQ(out, c.bytes) << c.name;
  }
  // Read without a place: the loose file, else the store entry.
  std::string out;
  ASSERT_TRUE(res.Read("PICS\\BOTH.PNG", out));
  EXPECT_EQ(out, "loose");
  // The loose folder.png is a directory and pipe.png is a FIFO, so Read falls back to their store
  // entries.
  ASSERT_TRUE(res.Read("pics\\folder.png", out));
  EXPECT_EQ(out, "packed folder");
  ASSERT_TRUE(res.Read("pipe.png", out));
  EXPECT_EQ(out, "packed pipe");
  EXPECT_FALSE(res.Read("absent.png", out));
}

}  // namespace
}  // namespace qs
