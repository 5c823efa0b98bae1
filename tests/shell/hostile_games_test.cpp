// Hostile and damaged games played by the real program: each must end by
// itself within its time and memory, with the status and the diagnostics
// expected, and the player must read nothing outside the game folder and
// its user-data folder (the confined open logs every path it resolves at
// debug level; the test holds every such path against the two folders).
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "model/byte_stream.h"
#include "support/child_process.h"
#include "support/description_writer.h"
#include "support/temp_dir.h"

namespace qs::shell {
namespace {

namespace stdfs = std::filesystem;
using json = nlohmann::json;
using test::Rec;

// What the outside file holds: it must never show up in what a game sees.
constexpr const char* kSecret = "S3CRET-OUTSIDE";

// A root whose exInit is the script given, with one screen; a run that
// reaches its last tick and dumps the tree has played on.
Rec Root(const std::string& init, const std::function<void(Rec&)>& more = {}) {
  Rec root = Rec("TQSDB").Set("Key", 1).Set("Id", "HOSTILE").Set("InitScreen", 2).Set("CurKey", 20);
  if (!init.empty()) root.Set("exInit", init);
  if (more) more(root);
  return root;
}

Rec Screen(const std::function<void(Rec&)>& more = {}) {
  Rec screen = Rec("TQSScreen").Set("Key", 2).Set("Id", "MAIN");
  if (more) more(screen);
  return screen;
}

std::string Game(const std::string& init, const std::function<void(Rec&)>& root = {},
                 const std::function<void(Rec&)>& screen = {}) {
  return Root(init, root).Child(Screen(screen)).Bytes();
}

// A child image record whose Id claims more bytes than its record holds.
std::string RecordCrossingItsEnd() {
  ByteWriter w;
  w.Text("TQSImage");
  w.Int32(3);
  w.Int32(5);    // Key
  w.Int32(256);  // Id: longer than what is left of the record
  w.Bytes("CUT");
  return w.Take();
}

struct Hostile {
  const char* name;
  // Fills the game folder (and the folder outside it).
  std::function<void(const stdfs::path& game, const stdfs::path& outside)> make;
  std::string extraArgs;
  int status;
  std::vector<std::string> messages;  // each must appear on stderr
  // Variables of the root (key 1) and the screen (key 2) in the final dump.
  std::vector<std::pair<std::string, json>> rootVars;
};

void Link(const stdfs::path& target, const stdfs::path& link) { stdfs::create_symlink(target, link); }

void Write(const stdfs::path& p, const std::string& bytes) {
  stdfs::create_directories(p.parent_path());
  FILE* f = fopen(p.c_str(), "wb");
  ASSERT_TRUE(f);
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
}

const json* VarOf(const json& e, int key, const std::string& name) {
  if (e["properties"]["Key"] == key) {
    for (const auto& v : e["variables"])
      if (v["name"] == name) return &v["value"];
    return nullptr;
  }
  for (const auto& c : e["children"])
    if (const json* v = VarOf(c, key, name)) return v;
  return nullptr;
}

std::vector<Hostile> Cases() {
  const std::string translate = "T := '' + \"Title\"";  // a language key
  auto lang = [](const std::string& name) { return [name](Rec& r) { r.Set("Lang", name); }; };
  return {
      {"huge Order values, one set by a script at the very top of the range",
       [](const stdfs::path& game, const stdfs::path&) {
         Write(game / "g.qsf",
               Root("QSDB.MAIN.HIGH.ORDER := 2147483647")
                   .Child(Screen([](Rec& s) {
                     s.Child(Rec("TQSImage").Set("Key", 3).Set("Id", "FAR").Set("Order", 778398827))
                         .Child(Rec("TQSImage").Set("Key", 4).Set("Id", "HIGH"))
                         .Child(Rec("TQSShape").Set("Key", 6).Set("Order", -2147483647 - 1).Set("SizeX", 50).Set(
                             "SizeY", 50));
                   }))
                   .Bytes());
         Write(game / "in.txt", "2 move 20 20\n3 click 25 25\n");
       },
       "--input {game}/in.txt", 0, {}, {}},
      {"a value crossing its record's end",
       [](const stdfs::path& game, const stdfs::path&) {
         Write(game / "g.qsf", Root("").Child(Screen([](Rec& s) { s.ChildBytes(RecordCrossingItsEnd()); })).Bytes());
       },
       "", 0, {"runs past the record's end"}, {}},
      {"language file inside the game (control)",
       [=](const stdfs::path& game, const stdfs::path&) {
         Write(game / "eng.lng", "[Default]\nTitle=inside\n");
         Write(game / "g.qsf", Game(translate, lang("eng.lng")));
       },
       "", 0, {}, {{"T", "inside"}}},
      {"language file named by an absolute path",
       [=](const stdfs::path& game, const stdfs::path& outside) {
         Write(game / "g.qsf", Game(translate, lang((outside / "secret.lng").string())));
       },
       "", 0, {"refused game file name", "absolute"}, {{"T", "\"Title\""}}},
      {"language file climbing out with ..",
       [=](const stdfs::path& game, const stdfs::path&) {
         Write(game / "g.qsf", Game(translate, lang("..\\outside\\secret.lng")));
       },
       "", 0, {"outside the game folder"}, {{"T", "\"Title\""}}},
      {"language file behind a Windows drive name",
       [=](const stdfs::path& game, const stdfs::path&) {
         Write(game / "g.qsf", Game(translate, lang("C:\\secret.lng")));
       },
       "", 0, {"absolute"}, {{"T", "\"Title\""}}},
      {"language file linked out of the game folder",
       [=](const stdfs::path& game, const stdfs::path& outside) {
         Link(outside / "secret.lng", game / "linked.lng");
         Write(game / "g.qsf", Game(translate, lang("linked.lng")));
       },
       "", 0, {"leads outside"}, {{"T", "\"Title\""}}},
      {"language file that is a FIFO",
       [=](const stdfs::path& game, const stdfs::path&) {
         ASSERT_EQ(mkfifo((game / "pipe.lng").c_str(), 0600), 0);
         Write(game / "g.qsf", Game(translate, lang("pipe.lng")));
       },
       "", 0, {}, {{"T", "\"Title\""}}},
      {"INCLUDE resolves in the game folder while the description loads",
       [](const stdfs::path& game, const stdfs::path&) {
         Write(game / "Lib/Init.txt", "INC := 5");
         Write(game / "g.qsf", Game("INCLUDE 'lib\\init.txt'"));
       },
       "", 0, {}, {{"INC", 5}}},
      {"INCLUDE of a link to /dev/zero, a FIFO and a link outside",
       [](const stdfs::path& game, const stdfs::path& outside) {
         Link("/dev/zero", game / "zero.txt");
         Link(outside / "secret.lng", game / "out.txt");
         ASSERT_EQ(mkfifo((game / "pipe.txt").c_str(), 0600), 0);
         Write(game / "g.qsf", Root("INCLUDE 'zero.txt'")
                                   .Child(Screen([](Rec& s) {
                                     s.Set("exShow", "INCLUDE 'pipe.txt'")
                                         .Child(Rec("TQSImage").Set("Key", 3).Set("exInit", "INCLUDE 'out.txt'"));
                                   }))
                                   .Bytes());
       },
       "", 0, {"refused game file name \"zero.txt\"", "Can't open file"}, {}},
      {"an endless loop in an event",
       [](const stdfs::path& game, const stdfs::path&) { Write(game / "g.qsf", Game("WHILE TRUE DO;")); }, "", 0,
       {"Script took too long", "event Init", "WHILE TRUE DO"}, {}},
      // The screen measures the root's text and empties it: a dump of a
      // 256 MiB variable alone takes longer than the run's time limit in a
      // sanitized build.
      {"a root variable doubled without end",
       [](const stdfs::path& game, const stdfs::path&) {
         Write(game / "g.qsf", Game("N := 0; S := 'ab'; WHILE TRUE DO S := S + S", {}, [](Rec& s) {
                 s.Set("exShow", "QSDB.N := Length(QSDB.S); QSDB.S := ''");
               }));
       },
       "", 0, {"QSDB <TQSDB> Init: String too long (S + S)"}, {{"N", 268435456}, {"S", ""}}},
      {"state, settings and sound table names that leave their folders",
       [](const stdfs::path& game, const stdfs::path& outside) {
         Link(outside / "secret.lng", game / "sounds.ini");
         Write(game / "g.qsf", Game("", [&](Rec& r) {
                 r.Set("FileRS", "%..\\..\\state.dat").Set("IniFile", "..\\settings.ini").Set(
                     "SoundFile", (outside / "secret.lng").string());
               }));
       },
       "", 0, {"refused state file name", "refused game file name \"..\\settings.ini\""}, {}},
      {"a settings link and stale temporaries in the user-data folder",
       [](const stdfs::path& game, const stdfs::path&) {
         Write(game / "data/settings.ini.tmp-a1b2c3", "half");
         Write(game / "g.qsf", Game("VOLSND := 40", [](Rec& r) { r.Set("IniFile", "settings.ini"); }));
       },
       "", 0, {}, {}},
  };
}

class HostileGames : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* qsplay = std::getenv("QSPLAY");
    if (!qsplay) GTEST_SKIP() << "QSPLAY is not set";
    qsplay_ = qsplay;
  }

  // The limits every hostile game runs under. AddressSanitizer reserves
  // terabytes of address space at start, so there its own RSS limit stands
  // in for the address-space limit.
  test::ChildLimits Limits(double seconds) const {
    test::ChildLimits l;
    l.seconds = seconds;
    if (!test::UnderAddressSanitizer()) l.addressSpace = uint64_t{6} << 30;
    return l;
  }
  std::vector<std::string> Environment() const {
    if (!test::UnderAddressSanitizer()) return {};
    return {"ASAN_OPTIONS=hard_rss_limit_mb=3000:detect_leaks=0"};
  }

  std::string qsplay_;
};

// Every path the confined open resolved lies in one of the folders.
void ExpectConfined(const std::string& output, const std::vector<stdfs::path>& folders, const char* name) {
  static const std::regex line(R"re(debug: game file "(.*)" is (.*))re");
  int resolved = 0;
  std::istringstream in(output);
  for (std::string s; std::getline(in, s);) {
    std::smatch m;
    if (!std::regex_match(s, m, line)) continue;
    ++resolved;
    const std::string path = m[2];
    bool inside = false;
    for (const auto& f : folders) inside = inside || path.rfind(f.string() + "/", 0) == 0;
    EXPECT_TRUE(inside) << name << ": " << s;
  }
  EXPECT_GT(resolved, 0) << name << ": the log shows no resolved path";
}

TEST_F(HostileGames, EndByThemselvesAndStayInTheirFolders) {
  const std::vector<Hostile> cases = Cases();
  struct Run {
    std::unique_ptr<test::TempDir> dir;
    stdfs::path game, data, outside;
    std::unique_ptr<test::ChildProcess> child;
  };
  std::vector<Run> runs(cases.size());
  // Started in small groups: each is a whole player with a GL driver.
  constexpr size_t kGroup = 4;
  for (size_t first = 0; first < cases.size(); first += kGroup) {
    const size_t last = std::min(cases.size(), first + kGroup);
    for (size_t i = first; i < last; ++i) {
      Run& r = runs[i];
      r.dir = std::make_unique<test::TempDir>();
      const stdfs::path root = stdfs::canonical(r.dir->path());
      r.game = root / "game";
      r.data = r.game / "data";
      r.outside = root / "outside";
      stdfs::create_directories(r.data);
      Write(r.outside / "secret.lng", std::string("[Default]\nTitle=") + kSecret + "\n");
      cases[i].make(r.game, r.outside);
      std::vector<std::string> argv = {qsplay_, "--headless", "--skip-intro", "--ticks", "6", "--log-level",
                                       "debug", "--data-dir", r.data.string(), "--dump",
                                       "6:" + (root / "dump.json").string()};
      std::istringstream extra(cases[i].extraArgs);
      for (std::string a; extra >> a;) argv.push_back(std::regex_replace(a, std::regex("\\{game\\}"), r.game.string()));
      argv.push_back((r.game / "g.qsf").string());
      // Run from a folder of its own, so nothing resolves by accident
      // against the game's.
      stdfs::create_directories(root / "cwd");
      r.child = std::make_unique<test::ChildProcess>(argv, root / "cwd", root / "out.txt", Limits(25), Environment());
    }
    for (size_t i = first; i < last; ++i) {
      const Hostile& c = cases[i];
      Run& r = runs[i];
      const test::ChildOutcome o = r.child->Wait();
      SCOPED_TRACE(c.name);
      ASSERT_FALSE(o.timedOut) << o.output.substr(0, 4000);
      ASSERT_TRUE(o.exited) << "signal " << o.signal << "\n" << o.output.substr(0, 4000);
      EXPECT_EQ(o.status, c.status) << o.output.substr(0, 4000);
      for (const std::string& m : c.messages) EXPECT_NE(o.output.find(m), std::string::npos) << m;
      EXPECT_EQ(o.output.find(kSecret), std::string::npos);
      ExpectConfined(o.output, {r.game, r.data}, c.name);
      const std::string dumpText = test::ReadFile(r.dir->path() / "dump.json");
      EXPECT_EQ(dumpText.find(kSecret), std::string::npos);
      const json dump = json::parse(dumpText, nullptr, false);
      ASSERT_FALSE(dump.is_discarded());
      for (const auto& [name, value] : c.rootVars) {
        const json* v = VarOf(dump, 1, name);
        ASSERT_TRUE(v) << name;
        EXPECT_EQ(*v, value) << name;
      }
    }
  }
  // Refused user-data names leave nothing beside the game folder, and our
  // own stale temporaries are gone.
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_FALSE(stdfs::exists(runs[i].outside / "state.dat")) << cases[i].name;
    EXPECT_FALSE(stdfs::exists(runs[i].game.parent_path() / "settings.ini")) << cases[i].name;
  }
  const Run& stale = runs.back();
  EXPECT_FALSE(stdfs::exists(stale.data / "settings.ini.tmp-a1b2c3"));
  EXPECT_TRUE(std::regex_search(test::ReadFile(stale.data / "settings.ini"), std::regex("Snd *= *40")));
}

// SIGTERM and SIGINT end a headless run that would go on for hours: the
// close sequence runs (its exExit writes a setting) and the status says
// which signal ended it.
TEST_F(HostileGames, StopSignalsEndAnyRunCleanly) {
  struct Case {
    int sig;
    int status;
  } const cases[] = {{SIGTERM, 143}, {SIGINT, 130}};
  for (const auto& c : cases) {
    test::TempDir dir;
    const stdfs::path game = dir.path() / "game";
    const stdfs::path data = dir.path() / "data";
    stdfs::create_directories(data);
    Write(game / "g.qsf", Game("VOLSND := 20", [](Rec& r) {
            r.Set("IniFile", "settings.ini").Set("exExit", "VOLSND := 33");
          }));
    test::ChildProcess child({qsplay_, "--headless", "--skip-intro", "--ticks", "100000000", "--log-level", "info",
                              "--data-dir", data.string(), (game / "g.qsf").string()},
                             dir.path(), dir.path() / "out.txt", Limits(60), Environment());
    // Signalled once the game runs: its exInit wrote the settings.
    for (int waited = 0; waited < 600 && !stdfs::exists(data / "settings.ini"); ++waited) usleep(50000);
    usleep(200000);
    ASSERT_EQ(kill(child.pid(), c.sig), 0);
    const test::ChildOutcome o = child.Wait();
    SCOPED_TRACE(c.sig);
    ASSERT_FALSE(o.timedOut) << o.output.substr(0, 4000);
    ASSERT_TRUE(o.exited) << "signal " << o.signal;
    EXPECT_EQ(o.status, c.status) << o.output.substr(0, 4000);
    EXPECT_TRUE(std::regex_search(test::ReadFile(data / "settings.ini"), std::regex("Snd *= *33")))
        << o.output.substr(0, 4000);
  }
}

}  // namespace
}  // namespace qs::shell
