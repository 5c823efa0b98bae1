/*
 * Tests "qstool store" pack, list and extract in process. Packed stores are read back through
 * TQSStore, and crafted ones are made directly with BuildStore. Stored names are relative to the
 * packed folder, upper case and separated by "\", and lookups accept any case and either "/" or
 * "\". Job failures give status 1 and refused command lines give 2.
 */
#include <gtest/gtest.h>

#include "media/store.h"
#include "media/store_writer.h"
#include "qstool/commands.h"
#include "run_command.h"
#include "support/temp_dir.h"

namespace qs::tool {
namespace {

Outcome RunStore(std::vector<std::string> args) { return RunCommand(AddStoreCommand, "store", std::move(args)); }

TEST(StoreCommand, PackListExtractRoundTrip) {
  test::TempDir dir;
  // The length 7 is given so the string keeps its leading zero byte instead of stopping there.
  const std::string binary("\x00\x01\xFF\x89PNG", 7);
  struct File { const char* path; std::string bytes; const char* stored; };
  // Each entry lists the path on disk, the content and the name expected in the store. The set
  // includes a 70000-byte file, an empty file and a non-ASCII name whose stored bytes differ from
  // its name on disk.
  const File files[] = {
      {"assets/menu/Back.jpg", "jpeg bytes", "MENU\\BACK.JPG"},
      {"assets/sounds/click.wav", binary, "SOUNDS\\CLICK.WAV"},
      {"assets/a.an", "2\n3\n", "A.AN"},
      {"assets/\xD0\xB4\xD0\xBE\xD0\xBC.bmp", std::string(70000, 'z'), "\xC4\xCE\xCC.BMP"},
      {"assets/empty.txt", "", "EMPTY.TXT"},
  };
  for (const File& f : files) dir.Write(f.path, f.bytes);
  const std::string store = (dir.path() / "game.qst").string();
  ASSERT_EQ(RunStore({"pack", (dir.path() / "assets").string(), "-o", store}).status, 0);

  TQSStore s;
  ASSERT_TRUE(s.OpenStore(store));
  // There is one entry per file and none for folders.
  ASSERT_EQ(s.Entries().size(), std::size(files));
  for (const File& f : files) {
    std::string data;
    ASSERT_TRUE(s.ReadEntry(f.stored, data)) << f.stored;
    EXPECT_EQ(data, f.bytes) << f.stored;
    EXPECT_EQ(s.Entries()[s.FindEntry(f.stored)].name, f.stored);
  }

  const Outcome list = RunStore({"list", store});
  EXPECT_EQ(list.status, 0);
  // Each listed name is followed by a tab. The non-ASCII name is listed in yet another byte form
  // than the stored one.
  for (const char* shown : {"MENU\\BACK.JPG\t", "SOUNDS\\CLICK.WAV\t", "\xD0\x94\xD0\x9E\xD0\x9C.BMP\t"})
    EXPECT_NE(list.out.find(shown), std::string::npos) << shown << " in\n" << list.out;

  const std::string out = (dir.path() / "click.wav").string();
  EXPECT_EQ(RunStore({"extract", store, "sounds\\Click.WAV", "-o", out}).status, 0);
  EXPECT_EQ(test::ReadFile(out), binary);
  const Outcome toStdout = RunStore({"extract", store, "\xD0\xB4\xD0\xBE\xD0\xBC.bmp"});
  EXPECT_EQ(toStdout.status, 0);
  EXPECT_EQ(toStdout.out, files[3].bytes);
  // Folders with "/" as well as "\".
  const Outcome slash = RunStore({"extract", store, "menu/back.jpg"});
  EXPECT_EQ(slash.status, 0);
  EXPECT_EQ(slash.out, "jpeg bytes");

  // Everything at once, the store's folders made as folders.
  const auto all = dir.path() / "all";
  // With --all, each "\" in a stored name becomes a real subfolder under the -o folder.
  ASSERT_EQ(RunStore({"extract", store, "--all", "-o", all.string()}).status, 0);
  EXPECT_EQ(test::ReadFile(all / "MENU" / "BACK.JPG"), "jpeg bytes");
  EXPECT_EQ(test::ReadFile(all / "SOUNDS" / "CLICK.WAV"), binary);
  EXPECT_EQ(test::ReadFile(all / "\xD0\x94\xD0\x9E\xD0\x9C.BMP"), files[3].bytes);
  EXPECT_EQ(test::ReadFile(all / "EMPTY.TXT"), "");

  // Packing the same folder again gives the same bytes.
  const std::string again = (dir.path() / "again.qst").string();
  // Packing is deterministic, so the same folder gives the same bytes.
  ASSERT_EQ(RunStore({"pack", (dir.path() / "assets").string(), "-o", again}).status, 0);
  EXPECT_EQ(test::ReadFile(again), test::ReadFile(store));
}

// Status 1 covers an unreadable store, a missing entry, an output folder that does not exist, and
// a folder whose A.PNG and a.png would both be stored as A.PNG. Status 2 covers a store path that
// does not exist, pack without -o, extract without a name, a name together with --all, --all
// without -o, and no subcommand.
TEST(StoreCommand, Failures) {
  test::TempDir dir;
  const auto junk = dir.Write("junk.qst", "abcd\x7F\x7F\x7F\x7F");
  const auto folder = dir.Write("clash/A.PNG", "1").parent_path();
  dir.Write("clash/a.png", "2");
  dir.Write("ok/x", "x");
  const std::string good = (dir.path() / "good.qst").string();
  ASSERT_EQ(RunStore({"pack", (dir.path() / "ok").string(), "-o", good}).status, 0);
  struct Case { std::vector<std::string> args; int status; };
  const Case cases[] = {
      {{"list", junk.string()}, 1},
      {{"extract", good, "MISSING"}, 1},
      {{"extract", good, "x", "-o", (dir.path() / "no/such/folder/x").string()}, 1},
      {{"pack", folder.string(), "-o", (dir.path() / "clash.qst").string()}, 1},
      {{"list", (dir.path() / "absent.qst").string()}, 2},
      {{"pack", good}, 2},
      {{"extract", good}, 2},
      {{"extract", good, "x", "--all", "-o", (dir.path() / "x").string()}, 2},
      {{"extract", good, "--all"}, 2},
      {{}, 2},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const auto& a : c.args) joined += a + " ";
    EXPECT_EQ(RunStore(c.args).status, c.status) << joined;
  }
}

// A crafted store cannot place files outside the folder it is extracted to.
TEST(StoreCommand, ExtractAllStaysInsideItsFolder) {
  test::TempDir dir;
  const std::string store = (dir.path() / "evil.qst").string();
  dir.Write("evil.qst", BuildStore({{"..\\..\\ESCAPED.TXT", "no"}, {"\\ROOTED.TXT", "no"}, {"OK\\FINE.TXT", "yes"}}));
  const auto out = dir.path() / "out" / "deep";
  // The two entries that climb out of or start at the root are refused, which gives status 1. The
  // ordinary entry is still written, and nothing appears above out/deep or at the file system
  // root.
  EXPECT_EQ(RunStore({"extract", store, "--all", "-o", out.string()}).status, 1);
  EXPECT_EQ(test::ReadFile(out / "OK" / "FINE.TXT"), "yes");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "ESCAPED.TXT"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "out" / "ESCAPED.TXT"));
  EXPECT_FALSE(std::filesystem::exists("/ROOTED.TXT"));
}

}  // namespace
}  // namespace qs::tool
