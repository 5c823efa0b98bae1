/*
 * Tests the description codec and the qstool dump and build commands. Small writers build
 * description bytes by hand: Rec writes a class-name text, a body (value count, values,
 * variables), then size-prefixed children. Fixtures lists normal, unusual and damaged files. Each
 * fixture must come back byte for byte from codec::Read and codec::Write, both directly and after
 * passing through the JSON and YAML forms. Other tests check what the readable forms show, which
 * hand-written YAML builds or is refused and with what message, and the exit statuses of the
 * commands as parsed by a CLI::App.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>

#include "game/load_description.h"
#include "model/byte_stream.h"
#include "model/description_codec.h"
#include "qstool/commands.h"
#include "qstool/description_form.h"
#include "support/temp_dir.h"

namespace qs::tool {
namespace {

// --- small writers for description bytes ---------------------------------

std::string I32(int32_t v) {
  ByteWriter w;
  w.Int32(v);
  return w.Take();
}
std::string R8(double v) {
  ByteWriter w;
  w.Real8(v);
  return w.Take();
}
std::string Txt(std::string_view s) {
  ByteWriter w;
  w.Text(s);
  return w.Take();
}
// A record: class name text, then body (N, values, variables), then children with sizes.
std::string Rec(std::string_view name, std::string_view body, const std::vector<std::string>& children = {}) {
  // Children follow the body, each prefixed by its byte length as an int32, so a 30-byte child
  // adds 34 bytes.
  std::string r = Txt(name) + std::string(body);
  for (const auto& c : children) r += I32(static_cast<int32_t>(c.size())) + c;
  return r;
}
// N values written by the class schema's kinds, each from a generator by index.
std::string Values(std::string_view cls, int n) {
  // def is used unchecked, so cls must be a class the schema knows; the count written is n, and
  // values stop at the class's property count.
  const ClassDef* def = FindClassSchema(cls);
  std::string out = I32(n);
  for (int k = 0; k < n && k < static_cast<int>(def->props.size()); ++k) {
    // Each value comes from its index k so fixtures repeat exactly: reals k × 0.25 (index 3 gives
    // 0.75), texts the property name plus _v, bools alternating 0 and 1, enums 1, other ints k ×
    // 3.
    switch (def->props[static_cast<size_t>(k)].kind) {
      case PropKind::Real: out += R8(k * 0.25); break;
      case PropKind::Text: out += Txt(std::string(def->props[static_cast<size_t>(k)].name) + "_v"); break;
      case PropKind::Bool: out += I32(k % 2); break;
      case PropKind::Enum: out += I32(1); break;
      default: out += I32(k * 3); break;
    }
  }
  return out;
}
// The marker is a NUL in front of the class name inside the same text; ReadsTheStructure shows the
// reader giving marker true and the name without it.
std::string Marked(std::string_view cls) { return std::string(1, '\0') + std::string(cls); }

std::string AllTagVars() {
  return I32(7) + Txt("REAL") + "E" + R8(-2.5) + Txt("INT") + "I" + I32(-7) + Txt("OBJ") + "O" + I32(12) +
         Txt("STR") + "S" + Txt("\xCF\xF0\xE8\xE2\xE5\xF2") + Txt("WORD") + "W" + I32(99) + I32(0x00050102) +
         Txt("ODD") + "X" + Txt("ZERO") + std::string(1, '\0');
}

// Every class, every variable tag, N < P, the marker, texts that need care.
std::string FullFixture() {
  // The screen body is written by hand so that chosen properties carry CRLF lines, leading spaces
  // and trailing blank lines, bytes outside ASCII with quotes, and mixed line ends; other texts
  // are empty, bools 1 and ints their index.
  std::string screen_body = I32(23);
  const ClassDef* scr = FindClassSchema("TQSScreen");
  for (size_t k = 0; k < 23; ++k) {
    const auto& p = scr->props[k];
    if (p.name == "exInit") screen_body += Txt("X := 1;\r\nIF X = 1 THEN\r\n  Y := 2;\r\n");
    else if (p.name == "exShow") screen_body += Txt("  lead;\nmid\n\n");
    else if (p.name == "Id") screen_body += Txt("\xCC\xE5\xED\xFE \x98 \"q\"");
    else if (p.name == "Tag") screen_body += Txt("mixed\r\nline\nends\r");
    else if (p.kind == PropKind::Text) screen_body += Txt("");
    else if (p.kind == PropKind::Bool) screen_body += I32(1);
    else screen_body += I32(static_cast<int32_t>(k));
  }
  // The image has 10 values, fewer than its properties; the anim nests a key holding another image
  // three levels down.
  std::string image = Rec("TQSImage", Values("TQSImage", 10));
  std::string shape_eff = Rec("TQSShapeEff", Values("TQSShapeEff", 42));
  std::string shape = Rec("TQSShape", Values("TQSShape", 35), {Rec("TQSText", Values("TQSText", 45))});
  std::string anim = Rec("TQSAnim", Values("TQSAnim", 28),
                         {Rec("TQSAnKey", Values("TQSAnKey", 9), {Rec("TQSImage", Values("TQSImage", 38))})});
  std::string screen = Rec(Marked("TQSScreen"), screen_body + AllTagVars(),
                           {image, shape, shape_eff, Rec("TQSExScreen", Values("TQSExScreen", 23)),
                            Rec("TQSExAnim", Values("TQSExAnim", 14)), Rec("TQSEffect", Values("TQSEffect", 18)),
                            Rec("TQSImList", Values("TQSImList", 25))});
  // The root gets 41 values, then I32(0) as its variable count, then the screen and the anim as
  // children.
  return Rec(Marked("TQSDB"), Values("TQSDB", 41) + I32(0), {screen, anim});
}

struct Fixture {
  const char* name;
  std::string bytes;
};

std::vector<Fixture> Fixtures() {
  // A NaN with a payload: the readable form must keep its exact bits, not a number.
  double nan_bits = std::bit_cast<double>(uint64_t{0x7FF8000000000123});
  std::string reals = I32(11);
  const ClassDef* img = FindClassSchema("TQSImage");
  // Index 4 (Vis) gets 5 and index 7 (PosHor) gets 7, values outside their names; reals get -0.0
  // except index 10, the NaN; other ints get -1.
  for (size_t k = 0; k < 11; ++k) {
    if (k == 7) reals += I32(7);  // PosHor beyond its names
    else if (k == 4) reals += I32(5);  // Vis neither 0 nor 1
    else if (img->props[k].kind == PropKind::Real)
      reals += R8(k == 10 ? nan_bits : -0.0);
    else if (img->props[k].kind == PropKind::Text) reals += Txt("");
    else reals += I32(-1);
  }
  // Order matters: ReadsTheStructure reads entry 1 and ReadableForms reads entry 5 by index. The
  // TQSFoo body is three int32s (12 bytes) with no schema to read them by.
  return {
      {"full", FullFixture()},
      {"unknown class", Rec("TQSDB", Values("TQSDB", 3),
                            {Rec("TQSFoo", I32(2) + I32(1) + I32(2)), Rec("TQSScreen", Values("TQSScreen", 2))})},
      {"misplaced class", Rec("TQSText", Values("TQSText", 2), {Rec("TQSImage", Values("TQSImage", 1))})},
      {"N above P", Rec("TQSAnKey", I32(12) + Values("TQSAnKey", 9).substr(4) + I32(1) + I32(2) + I32(3))},
      {"negative counts", Rec(Marked("TQSImage"), I32(-3) + I32(-1))},
      {"reals and odd ints", Rec("TQSImage", reals)},
      {"infinite real", Rec("TQSEffect", I32(7) + I32(1) + Txt("FX") + I32(0) + I32(0) + I32(1) + Txt("a.fx") +
                                             R8(std::numeric_limits<double>::infinity()))},
      {"damaged tail", FullFixture().substr(0, 700)},
      {"child size too big", Rec("TQSDB", Values("TQSDB", 1)) + I32(1000) + "abc"},
      {"negative child size", Rec("TQSDB", Values("TQSDB", 1)) + I32(-4) + "abcdefgh"},
      {"only a name", Txt("TQSScreen")},
      {"no name", std::string("\x05\x00", 2)},
      {"empty", ""},
      {"nul in texts", Rec("TQSText", I32(2) + I32(3) + Txt(std::string("a\0b\x01\x7F", 5)))},
  };
}

// Bytes go to a Record, then to JSON and YAML text, are parsed back with yaml-cpp and built again.
// ThroughJson hands the JSON text to the YAML parser, so RecordFromYaml serves both forms.
std::string ThroughYaml(const std::string& bytes) {
  return codec::Write(RecordFromYaml(YAML::Load(ToYaml(RecordToJson(codec::Read(bytes))))));
}
std::string ThroughJson(const std::string& bytes) {
  return codec::Write(RecordFromYaml(YAML::Load(RecordToJson(codec::Read(bytes)).dump(2))));
}

TEST(DescriptionCodec, EveryFixtureRoundTripsByteForByte) {
  for (const auto& f : Fixtures()) {
    SCOPED_TRACE(f.name);
    EXPECT_EQ(codec::Write(codec::Read(f.bytes)), f.bytes);
    EXPECT_EQ(ThroughYaml(f.bytes), f.bytes);
    EXPECT_EQ(ThroughJson(f.bytes), f.bytes);
  }
}

TEST(DescriptionCodec, EveryTruncationAndCorruptionRoundTrips) {
  std::string full = FullFixture();
  // Every prefix length from 0 to the full size must survive Read and Write; the YAML path is
  // checked on every seventh cut.
  for (size_t n = 0; n <= full.size(); ++n) {
    std::string cut = full.substr(0, n);
    ASSERT_EQ(codec::Write(codec::Read(cut)), cut) << "cut at " << n;
    if (n % 7 == 0) {
      ASSERT_EQ(ThroughYaml(cut), cut) << "cut at " << n;
    }
  }
  // Each byte in turn is XORed with 0xA5, and the damaged file must still come back unchanged.
  for (size_t i = 0; i < full.size(); ++i) {
    std::string bad = full;
    bad[i] = static_cast<char>(bad[i] ^ 0xA5);
    ASSERT_EQ(codec::Write(codec::Read(bad)), bad) << "byte " << i;
  }
}

TEST(DescriptionCodec, ReadsTheStructure) {
  codec::Record r = codec::Read(FullFixture());
  ASSERT_TRUE(r.schema);
  EXPECT_EQ(r.class_name, "TQSDB");
  EXPECT_TRUE(r.marker);
  EXPECT_EQ(r.values.size(), 41u);
  EXPECT_TRUE(r.tail.empty());
  ASSERT_EQ(r.children.size(), 2u);
  const codec::Record& screen = r.children[0];
  // The seven AllTagVars variables, in the order written.
  EXPECT_EQ(screen.vars.size(), 7u);
  EXPECT_EQ(screen.vars[4].i & 0xFFFF, 0x0102);  // "W": low 16 bits of the second int32
  EXPECT_EQ(screen.children.size(), 7u);
  EXPECT_EQ(screen.children[0].values.size(), 10u);  // N < P
  EXPECT_EQ(r.children[1].children[0].children[0].class_name, "TQSImage");

  codec::Record odd = codec::Read(Fixtures()[1].bytes);
  ASSERT_EQ(odd.children.size(), 2u);
  EXPECT_FALSE(odd.children[0].schema);
  // With no schema for TQSFoo, its whole body of three int32s is kept as a 12-byte tail.
  EXPECT_EQ(odd.children[0].tail.size(), 12u);
  EXPECT_EQ(odd.children[1].values.size(), 2u);
}

TEST(DescriptionCodec, HostileNestingStaysRaw) {
  std::string rec = Rec("TQSText", I32(0));
  // Each level wraps the previous record as its only child, leaving the innermost 5000 children
  // deep; only the byte-for-byte round trip is checked.
  for (int k = 0; k < 5000; ++k) rec = Rec("TQSText", I32(0), {rec});
  EXPECT_EQ(codec::Write(codec::Read(rec)), rec);
}

TEST(DescriptionDump, ReadableForms) {
  std::string yaml = ToYaml(RecordToJson(codec::Read(FullFixture())));
  std::string json = RecordToJson(codec::Read(FullFixture())).dump(2);
  // Fragments the dumps must contain, indentation included: CRLF texts as block scalars tagged
  // !crlf, enum values by name, texts with control or non-ASCII bytes double-quoted with escapes,
  // and the W variable split into value, high and discarded.
  const char* in_yaml[] = {
      "class: TQSDB\nmarker: true\n",
      "exInit: !crlf |\n",
      "        X := 1;\n        IF X = 1 THEN\n          Y := 2;\n",
      "exShow: |2+\n",
      "PosHor: phCenter",
      "ShapeType: stCircle",
      "Filter: flWave",
      "Id: \"Меню \\x98 \\\"q\\\"\"",
      "Tag: \"mixed\\r\\nline\\nends\\r\"",
      "- name: WORD\n        tag: W\n        value: 258\n        high: 5\n        discarded: 99\n",
      "- name: ODD\n        tag: X\n",
      "tag: 0\n",
      "value: Привет",
      "Scale: 2.25\n",
  };
  for (const char* s : in_yaml) EXPECT_NE(yaml.find(s), std::string::npos) << s << "\n---\n" << yaml;
  const char* in_json[] = {"\"marker\": true", "\"PosHor\": \"phCenter\"", "\"tag\": \"O\"", "\"Vis\": true"};
  for (const char* s : in_json) EXPECT_NE(json.find(s), std::string::npos) << s;

  // Entry 5's odd values: a bool or enum outside its names stays a number, -0.0 keeps its sign,
  // and the NaN is written as its bits.
  std::string odd = ToYaml(RecordToJson(codec::Read(Fixtures()[5].bytes)));
  for (const char* s : {"Vis: 5\n", "PosHor: 7\n", "Scale: -0.0\n", "Angle: \"bits:0x7FF8000000000123\"\n"})
    EXPECT_NE(odd.find(s), std::string::npos) << s << "\n---\n" << odd;
}

TEST(DescriptionBuild, HandWrittenYamlFillsDefaultsInIndexOrder) {
  // Property names match without regard to case (id sets Id), values are written up to the highest
  // index named, and the gaps get class defaults. The screen gets its marker without asking,
  // 0xFFFFFFFF becomes the int32 -1, and TQSAnim with no properties gets a value count of 0.
  const char* yaml = R"(
class: TQSDB
properties:
  id: Demo
  Key: 1
children:
  - class: TQSScreen
    properties:
      Key: 2
      hxDrawFx: 0xFFFFFFFF
      Order: 3
    variables:
      - {name: HP, tag: I, value: 10}
      - {name: TARGET, tag: O, value: 4294967295}
  - class: TQSAnim
)";
  codec::Record r = RecordFromYaml(YAML::Load(yaml));
  ASSERT_EQ(r.values.size(), 2u);  // Key, Id
  EXPECT_EQ(r.values[0].i, 1);
  EXPECT_EQ(r.values[1].s, "Demo");
  const codec::Record& screen = r.children[0];
  EXPECT_TRUE(screen.marker);
  ASSERT_EQ(screen.values.size(), 16u);          // up to Order at index 15
  EXPECT_EQ(screen.values[8].i, -1);              // hxDrawFx as 32 bits
  EXPECT_EQ(screen.values[15].i, 3);
  EXPECT_EQ(screen.values[1].s, "");              // skipped: the class default
  EXPECT_EQ(screen.values[6].i, screen.schema->props[6].def.i);
  // 4294967295 given for an O variable is also stored as -1.
  EXPECT_EQ(screen.vars[1].i, -1);
  EXPECT_EQ(*r.children[1].value_count, 0);
  // What was built reads back as the same tree.
  std::string bytes = codec::Write(r);
  EXPECT_EQ(codec::Write(codec::Read(bytes)), bytes);
  EXPECT_EQ(codec::Read(bytes).children[0].vars[0].name, "HP");
}

TEST(DescriptionBuild, RejectsWhatCannotBeADescription) {
  struct Case {
    const char* yaml;
    const char* message;
  } const cases[] = {
      {"class: TQSDB\nproperties: {Nope: 1}", "no property \"Nope\""},
      {"class: TQSImage\nproperties: {PosHor: phMiddle}", "none of phLeft, phCenter, phRight"},
      {"class: TQSImage\nproperties: {Id: \"日本\"}", "code page 1251"},
      {"class: TQSImage\nproperties: {X: abc}", "not an integer"},
      {"class: TQSImage\nproperties: {X: 4294967296}", "out of range"},
      {"class: TQSImage\nproperties: {Scale: fast}", "not a number"},
      {"class: TQSImage\nproperties: {X: 1, x: 2}", "given twice"},
      {"class: TQSImage\nmarker: false\nvariables: []", "marker: true"},
      {"class: TQSImage\nvariables: [{name: A, tag: I}]", "has no value"},
      {"class: TQSImage\nvariables: [{name: A, tag: Q, value: 1}]", "carries no value"},
      {"class: TQSImage\nvariables: [{name: A, kind: Integer, value: 1}]", "live dump"},
      {"class: TQSImage\nvariables: [{name: A, tag: W, value: 70000}]", "out of range"},
      {"class: TQSFoo\nproperties: {X: 1}", "unknown class"},
      {"class: TQSImage\ncolour: red", "unknown element field"},
      {"class: TQSImage\ncount: 1\nproperties: {Id: a}", "leaves no room"},
      {"class: TQSImage\nchildren: {class: TQSText}", "must be a list"},
      {"properties: {}", "only have a tail"},
      {"- a\n- b", "must be a map"},
      {"class: TQSImage\ntail: abc", "odd number"},
  };
  // Each bad form must throw FormError whose message holds the expected words and begins with
  // "line "; accepting one fails the test.
  for (const auto& c : cases) {
    try {
      RecordFromYaml(YAML::Load(c.yaml));
      ADD_FAILURE() << "accepted: " << c.yaml;
    } catch (const FormError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.yaml << " -> " << e.what();
      EXPECT_EQ(std::string(e.what()).rfind("line ", 0), 0u) << e.what();
    }
  }
}

TEST(YamlWriter, TextsReadBackExactly) {
  // Texts picked to trip YAML scalars: words YAML reads as numbers, bools or null, leading and
  // trailing spaces, indicator characters, every kind of line end and document markers. Each one
  // is checked as a map value, a list item and a value in a map inside a list.
  const char* texts[] = {"",       "plain", "123",    "true",   "null",      "~",       " lead", "trail ",
                         "a: b",   "#x",    "- x",    "'q'",    "a\nb",      "a\nb\n",  "a\n\n", "\n",
                         "\n\nx",  " \n x", "x\n \n", "\t\nx",  "x\n\t",     "a\r\nb",  "\r\n", "a\rb",
                         "\xC2\x98", "é\n…", "x\n  \n  ", "k: |\n v", "---\nx", "...\n"};
  for (const char* t : texts) {
    nlohmann::ordered_json j;
    j["k"] = t;
    j["list"] = nlohmann::ordered_json::array({t, {{"k", t}}});
    YAML::Node n = YAML::Load(ToYaml(j));
    // The dump writes CRLF texts as LF lines tagged !crlf, so a CR goes back before each LF; an
    // empty text may read back as null, taken here as "".
    auto text = [](const YAML::Node& s) {
      std::string v = s.IsNull() ? "" : s.Scalar();
      if (s.Tag() != "!crlf") return v;
      std::string out;
      for (char c : v) {
        if (c == '\n') out += '\r';
        out += c;
      }
      return out;
    };
    EXPECT_EQ(text(n["k"]), t) << ToYaml(j);
    EXPECT_EQ(text(n["list"][0]), t) << ToYaml(j);
    EXPECT_EQ(text(n["list"][1]["k"]), t) << ToYaml(j);
  }
}

// The example game is hand-written YAML: it must build, survive a dump and
// load into the tree its scripts expect.
TEST(DescriptionBuild, ExampleGameBuildsAndLoads) {
  // QS_SOURCE_DIR comes from the environment, and test_main fills it with the build's source
  // folder when unset.
  auto yaml = std::filesystem::path(std::getenv("QS_SOURCE_DIR")) / "examples" / "demo" / "demo.yaml";
  std::string bytes = codec::Write(RecordFromYaml(YAML::LoadFile(yaml.string())));
  EXPECT_EQ(ThroughYaml(bytes), bytes);
  // The built bytes must also load: the init and loading screens resolve by Key, and the screens
  // come in the order the file lists them.
  std::unique_ptr<TQSDB> root = LoadDescription(bytes);
  EXPECT_EQ(root->Id(), "Demo");
  ASSERT_NE(root->FindByKey(root->InitScreen()), nullptr);
  EXPECT_EQ(root->FindByKey(root->InitScreen())->Id(), "MENU");
  std::vector<std::string> screens;
  for (const TQSElement* c : root->Children()) screens.push_back(c->Id());
  EXPECT_EQ(screens, (std::vector<std::string>{"MENU", "GAME", "HUD", "LOADING", "POINTER"}));
  EXPECT_EQ(root->FindByKey(root->LoadingScreen())->Id(), "LOADING");
  // The shared top bar: a screen reference on the menu naming the HUD screen.
  const TQSElement* bar = root->FindScreen("MENU")->Children().back();
  EXPECT_EQ(bar->Class().name, "TQSExScreen");
  Variant screen;
  ASSERT_TRUE(bar->GetProperty("obScreen", screen));
  ASSERT_NE(root->FindByKey(static_cast<int32_t>(screen.raw_int())), nullptr);
  EXPECT_EQ(root->FindByKey(static_cast<int32_t>(screen.raw_int()))->Id(), "HUD");
}

// --- the commands as a user runs them --------------------------------------

int RunQstool(std::vector<std::string> args) {
  // Only the description commands are registered, and one subcommand is required. A ParseError
  // with exit code 0, such as a help request, gives 0 and any other gives 2; otherwise the status
  // the command stored is returned.
  CLI::App app;
  app.require_subcommand(1);
  int status = 0;
  AddDescriptionCommands(app, status);
  std::vector<const char*> argv = {"qstool"};
  for (auto& a : args) argv.push_back(a.c_str());
  try {
    app.parse(static_cast<int>(argv.size()), argv.data());
  } catch (const CLI::ParseError& e) {
    return e.get_exit_code() == 0 ? 0 : 2;
  }
  return status;
}

TEST(DescriptionCommands, DumpAndBuildFiles) {
  test::TempDir dir;
  std::string game = FullFixture();
  auto qsf = dir.Write("game.qsf", game).string();
  std::string yaml = (dir.path() / "game.yaml").string();
  std::string json = (dir.path() / "game.json").string();
  std::string out = (dir.path() / "out.qsf").string();
  std::string out2 = (dir.path() / "out2.qsf").string();

  // dump picks the format from the output's extension, as the first bytes of each file show.
  ASSERT_EQ(RunQstool({"dump", qsf, "-o", yaml}), 0);
  ASSERT_EQ(RunQstool({"dump", qsf, "-o", json}), 0);
  EXPECT_EQ(test::ReadFile(json).substr(0, 1), "{");
  EXPECT_EQ(test::ReadFile(yaml).substr(0, 12), "class: TQSDB");
  ASSERT_EQ(RunQstool({"build", yaml, "-o", out}), 0);
  EXPECT_EQ(test::ReadFile(out), game);
  ASSERT_EQ(RunQstool({"build", json, "-o", out2}), 0);
  EXPECT_EQ(test::ReadFile(out2), game);

  // 2 for what the command line refuses (a missing input, an unknown format, no -o); 1 for
  // failures once the command runs (an unknown property, broken YAML, an output folder that does
  // not exist).
  struct Case {
    std::vector<std::string> args;
    int status;
  } const cases[] = {
      {{"dump", (dir.path() / "missing.qsf").string()}, 2},
      {{"dump", qsf, "--format", "xml"}, 2},
      {{"build", yaml}, 2},
      {{"build", (dir.path() / "missing.yaml").string(), "-o", out}, 2},
      {{"build", dir.Write("bad.yaml", "class: TQSDB\nproperties: {Bogus: 1}\n").string(), "-o", out}, 1},
      {{"build", dir.Write("broken.yaml", "class: [TQSDB\n").string(), "-o", out}, 1},
      {{"build", yaml, "-o", (dir.path() / "no" / "x.qsf").string()}, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(RunQstool(c.args), c.status) << c.args[0] << " " << c.args[1];
  EXPECT_EQ(test::ReadFile(out), game);  // failed builds left the earlier output alone
}

// The author's form leaves defaults out and writes colours in hex, and still
// builds back to the very bytes, damaged and unusual files included.
TEST(DescriptionCommands, MinimalDumpBuildsBackToTheSameBytes) {
  test::TempDir dir;
  // Every fixture, damaged ones included, goes through dump --minimal and build in both formats.
  for (const auto& f : Fixtures()) {
    SCOPED_TRACE(f.name);
    const auto qsf = dir.Write("f.qsf", f.bytes).string();
    for (const char* ext : {"yaml", "json"}) {
      const std::string text = (dir.path() / (std::string("min.") + ext)).string();
      const std::string out = (dir.path() / "back.qsf").string();
      ASSERT_EQ(RunQstool({"dump", "--minimal", qsf, "-o", text}), 0) << ext;
      ASSERT_EQ(RunQstool({"build", text, "-o", out}), 0) << ext;
      EXPECT_EQ(test::ReadFile(out), f.bytes) << ext;
    }
  }
  // A hand-written file: its minimal dump must keep the properties given, keep hxColor in hex, and
  // leave out defaults such as hxTrans and the marker line.
  const auto yaml = dir.Write("hand.yaml",
                              "class: TQSDB\nproperties: {Key: 1, Id: G}\nchildren:\n"
                              "  - class: TQSImage\n    properties: {Key: 2, Id: PIC, hxColor: 0xD0F0FF, rX: 40}\n");
  const std::string built = (dir.path() / "hand.qsf").string();
  ASSERT_EQ(RunQstool({"build", yaml.string(), "-o", built}), 0);
  const std::string minimal = (dir.path() / "hand.min.yaml").string();
  ASSERT_EQ(RunQstool({"dump", "--minimal", built, "-o", minimal}), 0);
  const std::string text = test::ReadFile(minimal);
  EXPECT_NE(text.find("hxColor: 0xD0F0FF"), std::string::npos) << text;
  EXPECT_NE(text.find("rX: 40"), std::string::npos) << text;
  EXPECT_EQ(text.find("hxTrans"), std::string::npos) << "a default stayed:\n" << text;
  EXPECT_EQ(text.find("marker"), std::string::npos) << text;
}

}  // namespace
}  // namespace qs::tool
