/*
 * Reads descriptions built with the Rec and ByteWriter helpers into a fresh test root and checks
 * what ReadDescription keeps. The tests cover how the per-record value count limits which
 * properties are set, how refused or damaged child records are skipped by their declared size
 * without disturbing siblings, and how variable entries of each tag are decoded. They also cover
 * references resolved once the whole tree exists, key gaps, snapshots after load, the depth limit
 * and truncation. One test reads the same bytes with codec::Read so the player's reading and the
 * tools' reading can be compared.
 */
#include "model/description_reader.h"

#include <gtest/gtest.h>

#include "model/byte_stream.h"
#include "model/description_codec.h"
#include "model/element_tree.h"
#include "support/description_writer.h"
#include "tree_fixture.h"

namespace qs {
namespace {

using test::CountElements;
using test::Prop;
using test::Rec;

// A fresh test root read from the bytes.
std::unique_ptr<test::TestRoot> LoadDescription(std::string_view bytes) {
  // Each call builds its own root over the shared test classes, so no test sees another's keys or
  // elements.
  auto root = std::make_unique<test::TestRoot>(test::TestClasses());
  ReadDescription(*root, bytes);
  return root;
}

TEST(DescriptionReader, ValueCountDecidesWhichPropertiesAreRead) {
  // N = 0 keeps every default but still reads variables and children; a
  // smaller N sets only the first N properties.
  auto root = LoadDescription(
      Rec("TQSDB")
          .Child(Rec("TQSScreen").Set("Key", 2)
                     .Child(Rec("TQSImage", true).Count(0).VarI("A", 1).Child(Rec("TQSImage").Set("Id", "KID")))
                     .Child(Rec("TQSImage").Set("Key", 5).Set("Id", "B").Set("X", 3).Set("hxTrans", 9).Count(4)))
          .Bytes());
  TQSElement* screen = root->Child(0);
  ASSERT_EQ(screen->ChildCount(), 2);
  // This image has Count(0): Scale and hxDrawFx still show class defaults, yet its variable A and
  // its child KID were read.
  TQSElement* empty = screen->Child(0);
  EXPECT_EQ(Prop(*empty, "Scale"), "1");
  EXPECT_EQ(Prop(*empty, "hxDrawFx"), "1284");
  EXPECT_EQ(empty->Vars().Find("A")->raw_int(), 1);
  ASSERT_EQ(empty->ChildCount(), 1);
  EXPECT_EQ(empty->Child(0)->Id(), "KID");
  // Count(4) covers Key, Id, X and Y, the first four properties, so hxTrans at index 12 of
  // TQSImage keeps its default.
  TQSElement* partial = screen->Child(1);
  EXPECT_EQ(partial->Key(), 5);
  EXPECT_EQ(partial->Id(), "B");
  EXPECT_EQ(partial->X(), 3);
  EXPECT_EQ(Prop(*partial, "hxTrans"), "255");  // beyond N: default
}

TEST(DescriptionReader, RefusedChildrenAreSkippedBySize) {
  // TQSText accepts only TQSText among these children: the image, the unknown class and a second
  // TQSDB are each skipped whole, DEEP going with its image parent, and NEXT is still read after
  // them.
  auto root = LoadDescription(
      Rec("TQSDB")
          .Child(Rec("TQSScreen").Set("Key", 2)
                     .Child(Rec("TQSText").Set("Id", "T")
                                .Child(Rec("TQSImage").Set("Id", "MISPLACED").Child(Rec("TQSText").Set("Id", "DEEP")))
                                .Child(Rec("TQSNothing"))
                                .Child(Rec("TQSDB").Set("Id", "ROOT2"))
                                .Child(Rec("TQSText").Set("Id", "NEXT")))
                     .Child(Rec("TQSImage").Set("Id", "AFTER")))
          .Bytes());
  TQSElement* text = root->Child(0)->Child(0);
  ASSERT_EQ(text->ChildCount(), 1);
  EXPECT_EQ(text->Child(0)->Id(), "NEXT");
  // AFTER, the screen's next child, shows the skipping left the reader at the right offset for the
  // parent's remaining records.
  EXPECT_EQ(root->Child(0)->Child(1)->Id(), "AFTER");
}

TEST(DescriptionReader, VariableEntriesOfEveryTag) {
  auto root = LoadDescription(Rec("TQSDB", true)
                                  .VarE("E", 2.5)
                                  .VarI("I", -4)
                                  .VarS("S", "text")
                                  .VarW("W", 123456, 0x12345678)
                                  .VarTag("Z", 'Z')
                                  .VarI("AFTER", 9)
                                  .Child(Rec("TQSScreen").Set("Id", "S"))
                                  .Bytes());
  const TVarList& v = root->Vars();
  // Six entries are kept: the Z-tagged entry still creates a variable, left empty, and reading
  // goes on to AFTER and the child.
  ASSERT_EQ(v.Count(), 6);
  EXPECT_TRUE(v.Find("E")->SameAs(Variant::Float(2.5)));
  EXPECT_TRUE(v.Find("I")->SameAs(Variant::Integer(-4)));
  EXPECT_TRUE(v.Find("S")->SameAs(Variant::String("text")));
  // W keeps only the low 16 bits of its second value: 0x12345678 gives 0x5678.
  EXPECT_TRUE(v.Find("W")->SameAs(Variant::Word(0x5678)));
  EXPECT_TRUE(v.Find("Z")->IsEmpty());
  EXPECT_TRUE(v.Find("AFTER")->SameAs(Variant::Integer(9)));  // "W" took exactly 9 bytes
  ASSERT_EQ(root->ChildCount(), 1);
  EXPECT_EQ(root->Child(0)->Id(), "S");
}

TEST(DescriptionReader, ReferencesResolveAfterTheWholeTreeIsRead) {
  // FORWARD names key 7, which belongs to a screen read after the variable, so resolving has to
  // wait until the tree is complete; zero, an absent key and a negative key all give a null
  // reference.
  auto root = LoadDescription(Rec("TQSDB", true)
                                  .VarO("FORWARD", 7)
                                  .VarO("NIL", 0)
                                  .VarO("MISSING", 99)
                                  .VarO("NEGATIVE", -1)
                                  .Child(Rec("TQSScreen").Set("Key", 7))
                                  .Bytes());
  TQSElement* screen = root->Child(0);
  EXPECT_TRUE(root->Vars().Find("FORWARD")->SameAs(Variant::Reference(screen->Handle())));
  for (const char* name : {"NIL", "MISSING", "NEGATIVE"})
    EXPECT_TRUE(root->Vars().Find(name)->SameAs(Variant::Reference(0))) << name;
}

TEST(DescriptionReader, KeysMayLeaveGaps) {
  auto root = LoadDescription(Rec("TQSDB")
                                  .Child(Rec("TQSScreen").Set("Key", 1))
                                  .Child(Rec("TQSScreen").Set("Key", 5000))
                                  .Child(Rec("TQSScreen").Set("Key", 20))
                                  .Bytes());
  // The table grows to 1000 slots past the largest key, 5000 + 1000 = 6000, even though the keys
  // arrive out of order and leave gaps.
  EXPECT_EQ(root->Tree()->keys.Size(), 6000u);
  EXPECT_EQ(root->FindByKey(5000), root->Child(1));
  EXPECT_EQ(root->FindByKey(20), root->Child(2));
  // A key inside the table with no element on it gives null.
  EXPECT_EQ(root->FindByKey(21), nullptr);
}

TEST(DescriptionReader, SnapshotAfterLoadOnlyWhenTheRootCarriesVariables) {
  // With the marker off, the loaded snapshot stays empty: X reads 0 rather than 40, and no
  // variables are held.
  for (bool marker : {true, false}) {
    auto root = LoadDescription(
        Rec("TQSDB", marker).Child(Rec("TQSScreen").Child(Rec("TQSImage", true).Set("X", 40).VarI("A", 1))).Bytes());
    TQSElement* image = root->Child(0)->Child(0);
    EXPECT_EQ(image->LoadedValue("X")->raw_int(), marker ? 40 : 0) << marker;
    EXPECT_EQ(image->LoadedVars().Count(), marker ? 1 : 0) << marker;
  }
}

TEST(DescriptionReader, DamagedChildEndsOnlyItself) {
  ByteWriter bad;
  bad.Text("TQSImage");
  // 2 is the value count; the Id length of -20 leaves the record unreadable after Key, and the 30
  // filler bytes travel with the child's bytes.
  bad.Int32(2);
  bad.Int32(8);         // Key
  bad.Int32(-20);       // Id: negative length
  std::string badRecord = bad.Take() + std::string(30, 'x');
  auto root = LoadDescription(Rec("TQSDB")
                                  .Child(Rec("TQSScreen")
                                             .ChildBytes(badRecord)
                                             .Child(Rec("TQSImage").Set("Id", "GOOD")))
                                  .Child(Rec("TQSScreen").Set("Id", "S2"))
                                  .Bytes());
  TQSElement* screen = root->Child(0);
  // The damaged image still counts as a child, and both its sibling and the next screen are read
  // normally.
  ASSERT_EQ(screen->ChildCount(), 2);
  EXPECT_EQ(screen->Child(0)->Key(), 8);  // read so far stays assigned
  EXPECT_EQ(screen->Child(1)->Id(), "GOOD");
  EXPECT_EQ(root->Child(1)->Id(), "S2");
}

// A value that would cross its record's declared end ends that record: the
// player takes nothing from the next sibling's bytes, reads the sibling as
// the sizes say, and agrees with the tools' reading of the same file.
TEST(DescriptionReader, RecordEndsAtItsDeclaredSize) {
  ByteWriter cut;
  cut.Text("TQSImage");
  // Three values are declared, but the Id claims 256 bytes where only DOOR remains, so the Id is
  // dropped and the third value is never read.
  cut.Int32(3);
  cut.Int32(8);       // Key
  cut.Int32(256);     // Id: 256 bytes claimed, 4 present before the record ends
  cut.Bytes("DOOR");
  // The 300 filler bytes in the next sibling's imImage would be enough to satisfy the 256-byte
  // claim if the reader ran past the record's end.
  const std::string filler(300, 'Z');
  const std::string bytes = Rec("TQSDB")
                                .Child(Rec("TQSScreen")
                                           .ChildBytes(cut.Take())
                                           .Child(Rec("TQSImage").Set("Id", "NEXT").Set("imImage", filler)))
                                .Bytes();
  auto root = LoadDescription(bytes);
  TQSElement* screen = root->Child(0);
  ASSERT_EQ(screen->ChildCount(), 2);
  EXPECT_EQ(screen->Child(0)->Key(), 8);
  EXPECT_EQ(screen->Child(0)->Id(), "");
  EXPECT_EQ(screen->Child(1)->Id(), "NEXT");

  const codec::Record file = codec::Read(bytes);
  const codec::Record& image = file.children.at(0).children.at(0);
  // The tools' codec keeps only the Key for the cut record and finds NEXT as the second value of
  // the following image, as the player does.
  ASSERT_EQ(image.values.size(), 1u);
  EXPECT_EQ(image.values[0].i, 8);
  EXPECT_EQ(file.children.at(0).children.at(1).values.at(1).s, "NEXT");
}

TEST(DescriptionReader, HostileSizesNeitherHangNorRecurseWithoutBound) {
  // A negative child size would step backwards for ever.
  auto negative = LoadDescription(
      Rec("TQSDB").Child(Rec("TQSScreen").ChildBytes(Rec("TQSImage").Bytes(), -8)).Child(Rec("TQSScreen")).Bytes());
  // The -8 size belongs to the screen's only child record; that screen ends up empty and the
  // root's second screen is still read.
  EXPECT_EQ(negative->ChildCount(), 2);
  EXPECT_EQ(negative->Child(0)->ChildCount(), 0);

  Rec deep("TQSText");
  // Builds 401 nested TQSText records, far deeper than kMaxElementDepth.
  for (int i = 0; i < 400; ++i) deep = Rec("TQSText").Child(deep);
  auto root = LoadDescription(Rec("TQSDB").Child(Rec("TQSScreen").Child(deep)).Bytes());
  // The tree is a single chain, so its element count equals its depth, which stops at
  // kMaxElementDepth.
  EXPECT_EQ(CountElements(*root), kMaxElementDepth);
}

TEST(DescriptionReader, TruncatedAtAnyByteKeepsWhatWasRead) {
  std::string full = test::SampleGame().Bytes();
  int fullCount = CountElements(*LoadDescription(full));
  int previous = 0;
  // Every prefix of the sample game, from empty to full, must load and yield at least as many
  // elements as the prefix one byte shorter.
  for (size_t cut = 0; cut <= full.size(); ++cut) {
    auto root = LoadDescription(std::string_view(full).substr(0, cut));
    int count = CountElements(*root);
    EXPECT_GE(count, previous) << "cut at " << cut;
    previous = count;
  }
  EXPECT_EQ(previous, fullCount);
  // Empty input leaves just the root.
  EXPECT_EQ(CountElements(*LoadDescription("")), 1);
}

}  // namespace
}  // namespace qs
