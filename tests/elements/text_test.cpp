/*
 * Tests the text element against a temporary game folder. A fixture writes a font archive and two
 * language files, builds a root on that folder, attaches the interpreter pool and adds one screen,
 * and each test creates texts under that screen. The tests cover measurement through archive
 * fonts, wrapped line counts, which properties rerun layout, TextId lookup in the current
 * language, colour and alpha packing, hit testing, typing into the focused text through the root's
 * key-character script, and the GetText and Print natives. Teardown detaches the pool before the
 * root is destroyed, so the pool is never left holding the freed root.
 */
#include "elements/text.h"

#include <gtest/gtest.h>

#include <memory>

#include "elements/text_layout.h"
#include "game/element_classes.h"
#include "game/engine_natives.h"
#include "game/qsdb.h"
#include "model/class_registry.h"
#include "model/engine_state.h"
#include "model/interpreter_pool.h"
#include "render/gfx_font.h"
#include "script/natives.h"
#include "support/font_fixtures.h"
#include "support/temp_dir.h"

namespace qs {
namespace {

// Natives given to every interpreter in the pool; the scripts below call SetFocus, GetText and
// Print from this set.
constexpr NativeRegistrar kNatives[] = {RegisterGeneralNatives, RegisterEngineNatives};

// A root in a game folder holding a font archive with the block font
// (glyphs 6 pixels wide and 10 high) under "Main", and two language files.
struct TextGame {
  // Declared first so it is destroyed last, after the root that reads files from it.
  test::TempDir dir;
  EngineState state;
  InterpreterPool pool{state, kNatives};
  std::unique_ptr<TQSDB> root;
  // Owned by the tree under root, so this pointer dies with root.reset().
  TQSElement* screen = nullptr;

  TextGame() {
    dir.Write("fonts/game.fnt", test::BlockFontArchive({"Main"}));
    // Bare keys resolve in the Default section, and other sections are reached as "Section.Key",
    // as the TextId test shows.
    dir.Write("eng.lng", "[Default]\r\nHello=Hi there\r\n[Menu]\r\nStart=Play\r\n");
    // Holds only Hello, so a dotted Menu key resolves to empty once this language is chosen.
    dir.Write("rus.lng", "[Default]\r\nHello=\xCF\xF0\xE8\xE2\xE5\xF2\r\n");
    root = std::make_unique<TQSDB>(StandardClasses(), dir.path());
    pool.Attach(root.get());
    // The file was written as "fonts/game.fnt" but is named here with a backslash and other case,
    // and the first test still finds one font.
    root->SetProperty("FileFonts", Variant::String("FONTS\\Game.fnt"));
    root->SetProperty("Lang", Variant::String("eng.lng"));
    screen = StandardClasses().CreateChild(*root, "TQSScreen");
  }
  ~TextGame() {
    pool.Attach(nullptr);
    root.reset();
  }
  // The default "main" differs in case from the archive's "Main" and still measures, so font names
  // match without regard to case.
  TQSText* Add(const char* text, const char* font = "main") {
    auto* t = static_cast<TQSText*>(StandardClasses().CreateChild(*screen, "TQSText"));
    t->SetProperty("Font", Variant::String(font));
    t->SetProperty("Text", Variant::String(text));
    return t;
  }
  // A failed read fails the test with the attribute's name but still returns the empty Variant, so
  // the caller's check goes on.
  Variant Attr(TQSText& t, const char* name) {
    Variant v;
    EXPECT_TRUE(t.GetAttr(name, v)) << name;
    return v;
  }
  // The run's variables come back in the list returned.
  TVarList Run(TQSElement& e, std::string_view source) {
    TVarList out;
    // Prepare compiles the source; Run executes it with e as SELF under the name "Test".
    pool.Run(e, pool.Prepare(source), "Test", &out);
    return out;
  }
};

TEST(TextElement, FontsFromTheArchiveMeasureTheText) {
  TextGame g;
  ASSERT_EQ(g.root->Fonts().Count(), 1);
  TQSText* t = g.Add("Hello");
  // The block font advances 6 pixels per glyph, so three glyphs measure 3 × 6 = 18.
  EXPECT_DOUBLE_EQ(t->MeasureText("abc"), 18);
  // "Hello" is 5 glyphs: 5 × 6 = 30.
  EXPECT_DOUBLE_EQ(g.Attr(*t, "TEXTSZ").ToDouble(), 30);
  t->SetProperty("Scale", Variant::Float(2));
  // Scale multiplies the width: 30 × 2 = 60.
  EXPECT_DOUBLE_EQ(g.Attr(*t, "TEXTSZ").ToDouble(), 60);

  // A font the archive lacks: the text is kept, nothing is measured.
  TQSText* none = g.Add("Hello", "Missing");
  EXPECT_EQ(none->Text(), "Hello");
  EXPECT_DOUBLE_EQ(g.Attr(*none, "TEXTSZ").ToDouble(), 0);

  // A new archive replaces the fonts; texts find theirs again.
  g.dir.Write("other.fnt", test::BlockFontArchive({"Other"}, {.advance = 9}));
  g.root->SetProperty("FileFonts", Variant::String("other.fnt"));
  // The new archive has no "Main", so the text now measures nothing until Font names one of the
  // new fonts.
  EXPECT_DOUBLE_EQ(g.Attr(*t, "TEXTSZ").ToDouble(), 0);
  t->SetProperty("Font", Variant::String("OTHER"));
  // Advance 9 with Scale still 2: 5 × 9 × 2 = 90.
  EXPECT_DOUBLE_EQ(g.Attr(*t, "TEXTSZ").ToDouble(), 90);
}

TEST(TextElement, FontArchiveNamesStayInsideTheGameFolder) {
  TextGame g;
  g.dir.Write("outside.fnt", test::BlockFontArchive({"Main"}));
  // One name climbs out of the folder, one is absolute, one does not exist and one is a file that
  // is not a font archive; none may load a font.
  for (const char* name : {"..\\outside.fnt", "/etc/passwd", "missing.fnt", "eng.lng"}) {
    // The root's folder is the fonts subfolder, so outside.fnt lies one level above it and
    // "..\\outside.fnt" would reach it.
    auto root = std::make_unique<TQSDB>(StandardClasses(), g.dir.path() / "fonts");
    root->SetProperty("FileFonts", Variant::String(name));
    EXPECT_EQ(root->Fonts().Count(), 0) << name;
  }
}

TEST(TextElement, LineCountFollowsTheLayoutProperties) {
  TextGame g;
  TQSText* t = g.Add("one two three four");
  t->SetSizeX(60);
  // Width 60 holds exactly ten 6-pixel glyphs.
  EXPECT_EQ(g.Attr(*t, "LINECOUNT").ToInt32(), 1);  // EnEnter off: one line as it is
  t->SetProperty("EnEnter", Variant::Boolean(true));
  t->SetProperty("AutoEnter", Variant::Boolean(true));
  // "one two three" would be 13 × 6 = 78 pixels, over 60, so the break falls after "two"; "three
  // four" fills the width exactly and still fits.
  EXPECT_EQ(g.Attr(*t, "LINECOUNT").ToInt32(), 2);  // "one two" (42 pixels), "three four" (60)
  t->SetProperty("SizeX", Variant::Integer(200));
  // The whole text is 18 × 6 = 108 pixels, which fits in 200.
  EXPECT_EQ(g.Attr(*t, "LINECOUNT").ToInt32(), 1);
  // The C++ "\\n" puts a backslash and an n in the text, so the line breaks come from escapes, not
  // newline bytes.
  t->SetProperty("Text", Variant::String("a\\nb\\nc"));
  EXPECT_EQ(g.Attr(*t, "LINECOUNT").ToInt32(), 3);
  // With EnEnter on, each escape becomes a single zero byte between lines, leaving five bytes.
  EXPECT_EQ(t->Display(), std::string("a\0b\0c", 5));
  // EnEnter off shows the escapes as they are.
  t->SetProperty("EnEnter", Variant::Boolean(false));
  EXPECT_EQ(t->Display(), "a\\nb\\nc");
}

TEST(TextElement, LayoutRunsOnlyForLayoutProperties) {
  TextGame g;
  TQSText* t = g.Add("some words to wrap");
  // LayoutRuns counts layout passes; only its change matters, not its start value.
  const uint64_t before = t->LayoutRuns();
  // Position, size-Y, colour, shadow, tab and interval changes must leave the pass count alone.
  for (const char* p : {"Interval", "PosHor", "PosVert", "SizeY", "hxColor1", "hxTrans2", "Shadow", "Tab"})
    t->SetProperty(p, Variant::Integer(1));
  EXPECT_EQ(t->LayoutRuns(), before);
  for (const char* p : {"Text", "TextId", "Font", "SizeX", "Scale", "AutoEnter", "AutoScale", "EnEnter"}) {
    const uint64_t runs = t->LayoutRuns();
    // Each property is set to its own current value, so a rerun here shows layout follows which
    // property was set, not whether the value changed.
    t->SetProperty(p, t->GetProperty(t->FindProperty(p)));
    EXPECT_GT(t->LayoutRuns(), runs) << p;
  }
}

TEST(TextElement, TextIdFollowsTheLanguage) {
  TextGame g;
  TQSText* t = g.Add("ignored");
  // TextId wins over the Text the element was created with.
  t->SetProperty("TextId", Variant::String("Hello"));
  EXPECT_EQ(t->Text(), "Hi there");
  TQSText* menu = g.Add("");
  // A dotted id picks the Menu section.
  menu->SetProperty("TextId", Variant::String("Menu.Start"));
  EXPECT_EQ(menu->Text(), "Play");
  // Changing the root's language re-resolves texts whose TextId was already set.
  g.root->SetProperty("Lang", Variant::String("rus.lng"));
  // The bytes stored in rus.lng come back unchanged.
  EXPECT_EQ(t->Text(), "\xCF\xF0\xE8\xE2\xE5\xF2");
  EXPECT_EQ(menu->Text(), "");  // the Russian table lacks the key
}

TEST(TextElement, ColourHalvesKeepEachOther) {
  TextGame g;
  TQSText* t = g.Add("x");
  t->SetProperty("hxColor1", Variant::Integer(0x7F123456));
  // The transparency byte goes into the top 8 bits of Colour1, the colour into the low 24.
  t->SetProperty("hxTrans1", Variant::Integer(0x80));
  EXPECT_EQ(t->Colour1(), 0x80123456u);
  // Reading hxColor1 back gives only the low 24 bits: the 0x7F top byte written with it is
  // dropped, and alpha comes only from hxTrans1.
  EXPECT_EQ(t->GetProperty(t->FindProperty("hxColor1")).ToInt32(), 0x123456);
}

TEST(TextElement, HitBoxIsTheTextBox) {
  TextGame g;
  TQSText* t = g.Add("x");
  t->SetX(100);
  t->SetY(50);
  t->SetSizeX(40);
  t->SetSizeY(20);
  t->SetProperty("rX", Variant::Float(300));  // moves the drawing, not the hit box
  struct Case {
    int x, y;
    bool hit;
  } const cases[] = {{100, 50, true}, {140, 70, true}, {120, 60, true}, {99, 60, false}, {141, 60, false},
                     {120, 71, false}, {420, 60, false}};
  // A hit returns the element itself.
  for (const Case& c : cases) EXPECT_EQ(t->HitTest(0, c.x, c.y, 0, 0) == t, c.hit) << c.x << "," << c.y;
  // A nonzero first argument gives no hit at a point that hits with 0.
  EXPECT_EQ(t->HitTest(1, 120, 60, 0, 0), nullptr);
  // Without MousedVis the text takes no hits at all.
  t->SetMousedVis(false);
  EXPECT_EQ(t->HitTest(0, 120, 60, 0, 0), nullptr);
}

TEST(TextElement, TypingEditsTheFocusedText) {
  TextGame g;
  TQSText* name = g.Add("Al");
  TQSText* other = g.Add("other");
  // The game refuses digits and turns "!" into "?".
  g.root->SetProperty("exKeyChar",
                      Variant::String("IF (KEYDOWNED >= 48) AND (KEYDOWNED <= 57) THEN KEYDOWNED := 0;\r\n"
                                      "IF KEYDOWNED = 33 THEN KEYDOWNED := 63;"));
  g.Run(*name, "SetFocus(SELF);");
  // The focus is kept in the engine state as the element's handle.
  ASSERT_EQ(g.state.textFocus, name->Handle());
  // Traced: "e" and "x" give "Alex", 8 deletes the "x", "5" is zeroed by the script, "#", "$" and
  // tab 9 add nothing, "!" arrives as "?", and the space and byte 0xE0 are appended.
  for (int c : std::initializer_list<int>{'e', 'x', 8, '5', '#', '$', '!', 9, ' ', 0xE0}) g.root->Character(c);
  EXPECT_EQ(name->Text(), "Ale? \xE0");
  EXPECT_EQ(other->Text(), "other");

  // Only texts take the focus.
  g.Run(*g.root, "SetFocus(QSDB);");
  // The focus stays on the earlier text.
  EXPECT_EQ(g.state.textFocus, name->Handle());
  g.Run(*other, "SetFocus(SELF);");
  g.root->Character('!');
  // The new focus gets the character, and the root's script still maps it.
  EXPECT_EQ(other->Text(), "other?");
  // Without a focused text characters go to the cheat detection instead.
  g.state.textFocus = 0;
  g.root->Character('z');
  // The "z" reaches no text.
  EXPECT_EQ(other->Text(), "other?");
}

TEST(TextElement, TypingInUnicodeMode) {
  TextGame g;
  g.state.script.unicodeMode = true;
  TQSText* t = g.Add("");
  g.state.textFocus = t->Handle();
  for (int c : std::initializer_list<int>{'a', 0x0416, 'z', 127, 31}) g.root->Character(c);
  // A character above one byte is stored as a 0x01 marker followed by its low and high bytes; 127
  // and 31 add nothing.
  EXPECT_EQ(t->Text(), std::string("a\x01\x16\x04z", 5));
  g.root->Character(8);
  g.root->Character(8);
  // The first backspace removes "z", the second removes the whole three-byte character.
  EXPECT_EQ(t->Text(), "a");
  g.root->Character(0x0416);
  g.root->Character(8);
  // Typing and then deleting a wide character leaves the text as it was.
  EXPECT_EQ(t->Text(), "a");
}

TEST(TextNatives, GetTextAndPrint) {
  TextGame g;
  // GetText reads the current language table, an absent key gives an empty string, and Print
  // returns 0.
  TVarList v = g.Run(*g.root, "A := GetText('Menu.Start'); B := GetText('Nothing'); C := Print('shown nowhere');");
  ASSERT_NE(v.Find("C"), nullptr);
  EXPECT_EQ(v.Find("A")->ToString(), "Play");
  EXPECT_EQ(v.Find("B")->ToString(), "");
  EXPECT_EQ(v.Find("C")->ToInt32(), 0);
  // Both take exactly one argument: a wrong count fails the call and ends the run.
  for (const char* call : {"GetText()", "GetText('a', 'b')", "Print()", "Print(1, 2)"}) {
    // E is 0 before the call and 1 after it, so an E still at 0 shows the run ended at the call.
    TVarList r = g.Run(*g.root, std::string("E := 0; D := ") + call + "; E := 1;");
    // The run's variables come back even when it ends early.
    ASSERT_NE(r.Find("E"), nullptr) << call;
    EXPECT_EQ(r.Find("E")->ToInt32(), 0) << call;
  }
}

}  // namespace
}  // namespace qs
