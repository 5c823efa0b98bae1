/*
 * Checks the Variant value type and the TVarList variable list beneath the interpreter. The
 * Variant tests cover number and text conversions, half-to-even rounding, and the operator class
 * of each kind. The list tests cover name validity and TVarList lookup, copy, ordering, and its
 * array-name and layout bookkeeping. Each test builds its own values and lists, so nothing carries
 * over between tests.
 */
#include "script/variant.h"

#include <gtest/gtest.h>

#include "script/varlist.h"

namespace qs {
namespace {

// Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2 and -3.5 gives -4. A
// Date value converted with ToInt64 follows the same rule.
TEST(Variant, FloatsBecomeIntegersRoundingHalvesToEven) {
  struct Case {
    double in;
    int32_t out;
  } cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {2.4999, 2}, {0.5, 0}, {1.5, 2}, {7.0, 7}};
  for (auto c : cases) {
    EXPECT_EQ(Variant::Float(c.in).ToInt32(), c.out) << c.in;
    EXPECT_EQ(Variant::Date(c.in).ToInt64(), c.out) << c.in;
  }
}

TEST(Variant, BooleansAndEmptyAsNumbers) {
  // TRUE reads as -1 both as an integer and as a double. An empty Variant reads as 0, as empty
  // text and as false.
  EXPECT_EQ(Variant::Boolean(true).ToInt32(), -1);
  EXPECT_EQ(Variant::Boolean(false).ToInt32(), 0);
  EXPECT_EQ(Variant::Boolean(true).ToDouble(), -1.0);
  EXPECT_EQ(Variant().ToInt32(), 0);
  EXPECT_EQ(Variant().ToString(), "");
  EXPECT_FALSE(Variant().ToBool());
}

// Byte and ShortInt fall in Int. Word, Reference and Int64 fall in Long, and Date has a class of
// its own.
TEST(Variant, KindsFallIntoOperatorClasses) {
  EXPECT_EQ(Variant::Byte(1).cls(), VClass::Int);
  EXPECT_EQ(Variant::ShortInt(-1).cls(), VClass::Int);
  EXPECT_EQ(Variant::Word(1).cls(), VClass::Long);
  EXPECT_EQ(Variant::Reference(7).cls(), VClass::Long);
  EXPECT_EQ(Variant::Int64(1).cls(), VClass::Long);
  EXPECT_EQ(Variant::Date(1).cls(), VClass::Date);
}

TEST(Variant, ReferenceConvertsToItsHandle) {
  // A handle of 0xFFFFFFFF reads as 4294967295 in 64 bits, not as a sign-extended -1.
  EXPECT_EQ(Variant::Reference(0xFFFFFFFFu).ToInt64(), 0xFFFFFFFFLL);
  EXPECT_EQ(Variant::Reference(42).ToInt32(), 42);
}

TEST(Variant, TextConversions) {
  // Text is trimmed before parsing, and "2.5" becomes 2 by the half-to-even rule. Unparsable text,
  // empty text and a float beyond the Int32 range throw ConversionError instead of yielding a
  // value.
  EXPECT_EQ(Variant::String(" 12 ").ToInt32(), 12);
  EXPECT_EQ(Variant::String("2.5").ToInt32(), 2);
  EXPECT_DOUBLE_EQ(Variant::String("-1.25").ToDouble(), -1.25);
  EXPECT_TRUE(Variant::String("true").ToBool());
  EXPECT_THROW(Variant::String("abc").ToInt32(), ConversionError);
  EXPECT_THROW(Variant::String("").ToDouble(), ConversionError);
  EXPECT_THROW(Variant::Float(3e9).ToInt32(), ConversionError);
}

TEST(Variant, NumbersAsText) {
  // Floats print without trailing zeros, whole values without a point, and large magnitudes in the
  // "1E+20" form.
  EXPECT_EQ(Variant::Float(2.5).ToString(), "2.5");
  EXPECT_EQ(Variant::Float(3).ToString(), "3");
  EXPECT_EQ(Variant::Float(0.1).ToString(), "0.1");
  EXPECT_EQ(Variant::Float(-100).ToString(), "-100");
  EXPECT_EQ(Variant::Integer(-7).ToString(), "-7");
  EXPECT_EQ(Variant::Float(1e20).ToString(), "1E+20");
}

TEST(VarNames, ValidityRule) {
  // Accepted names include dotted names, an underscore or '@' at the start, bytes above 0x7F, and
  // one trailing bracket of integers that may be empty or negative. Rejected are a leading digit,
  // a non-numeric index, an unbalanced bracket, text after ']', a space and '-'.
  for (const char* ok : {"X", "MENU.BUTTON", "A[1,2]", "A[-1]", "_A", "@12.X", "A[]", "\xC0\xC1"})
    EXPECT_TRUE(IsValidVarName(ok)) << ok;
  for (const char* bad : {"", "1ABC", "A[B]", "A[1", "A[1]]", "A B", "A-B", "A[1]X"})
    EXPECT_FALSE(IsValidVarName(bad)) << bad;
}

TEST(VarList, AddFindSetExisting) {
  // AddVar refuses a duplicate or an invalid name. SetExisting changes only names already present.
  // AddIfAbsent returns true without overwriting, so X stays 5, but still rejects an invalid name.
  // A[1,2] and a plain A coexist in the list, giving 3 entries.
  TVarList l;
  EXPECT_TRUE(l.AddVar({"X", Variant::Integer(1)}));
  EXPECT_FALSE(l.AddVar({"X", Variant::Integer(2)}));
  EXPECT_EQ(l.Find("X")->ToInt32(), 1);
  EXPECT_TRUE(l.SetExisting("X", Variant::Integer(5)));
  EXPECT_EQ(l.Find("X")->ToInt32(), 5);
  EXPECT_FALSE(l.SetExisting("Y", Variant::Integer(5)));
  EXPECT_FALSE(l.AddVar({"1ABC", {}}));
  EXPECT_FALSE(l.AddIfAbsent({"A[B]", {}}));
  EXPECT_TRUE(l.AddIfAbsent({"X", Variant::Integer(9)}));
  EXPECT_EQ(l.Find("X")->ToInt32(), 5);
  EXPECT_TRUE(l.AddVar({"A[1,2]", Variant::Integer(3)}));
  EXPECT_TRUE(l.AddVar({"A", Variant::Integer(4)}));
  EXPECT_EQ(l.Count(), 3);
  EXPECT_TRUE(l.AnyStartsWith("A["));
  TVarItem out;
  EXPECT_TRUE(l.FindVar("A[1,2]", out));
  EXPECT_EQ(out.Value.ToInt32(), 3);
  EXPECT_FALSE(l.FindVar("x", out));  // names compare exactly
}

TEST(VarList, CopyKeepsTargetEntriesAndOrder) {
  TVarList a, b;
  a.AddVar({"P", Variant::Integer(1)});
  a.AddVar({"Q", Variant::Integer(2)});
  b.AddVar({"Q", Variant::Integer(7)});
  // CopyTo keeps b's own Q=7 in first place and appends only the missing P after it.
  a.CopyTo(b);
  ASSERT_EQ(b.Count(), 2);
  EXPECT_EQ(b.Item(0).Name, "Q");
  EXPECT_EQ(b.Item(0).Value.ToInt32(), 7);
  EXPECT_EQ(b.Item(1).Name, "P");
}

TEST(VarList, LongListsKeepInsertionOrderAndLookups) {
  // With 500 entries, lookups still return the right values. A copy keeps positions, so V499 is at
  // 499, and Clear empties the lookup as well, so V1 can be added again.
  TVarList l;
  for (int i = 0; i < 500; ++i) ASSERT_TRUE(l.AddVar({"V" + std::to_string(i), Variant::Integer(i)}));
  for (int i = 0; i < 500; i += 37) EXPECT_EQ(l.Find("V" + std::to_string(i))->ToInt32(), i);
  EXPECT_EQ(l.Item(250).Name, "V250");
  TVarList copy = l;
  EXPECT_EQ(copy.IndexOf("V499"), 499);
  l.Clear();
  EXPECT_EQ(l.IndexOf("V1"), -1);
  EXPECT_TRUE(l.AddVar({"V1", {}}));
}

// Values copied, moved and overwritten across kinds keep only their own
// payload (text never lingers under a number).
TEST(Variant, CopiesAndOverwritesAcrossKinds) {
  Variant text = Variant::String("abc");
  Variant copy = text;
  Variant moved = std::move(copy);
  EXPECT_EQ(moved.ToString(), "abc");
  // Assigning an Integer over a moved-in string must leave only the number; ToString gives "5",
  // not "abc".
  moved = Variant::Integer(5);
  EXPECT_TRUE(moved.SameAs(Variant::Integer(5)));
  EXPECT_EQ(moved.ToString(), "5");
  moved = text;
  EXPECT_TRUE(moved.SameAs(Variant::String("abc")));
  Variant number = Variant::Float(2.5);
  text = number;
  EXPECT_TRUE(text.SameAs(Variant::Float(2.5)));
  text = Variant::String("x");
  text = std::move(number);
  EXPECT_TRUE(text.SameAs(Variant::Float(2.5)));
}

// HasArray answers from a table that follows every change of the list, and
// Layout changes exactly when a position may come to hold another name.
TEST(VarList, ArrayNamesAndLayoutFollowChanges) {
  // An empty list has layout 0. Appending keeps the layout value, a copy gets a new one, and
  // Remove shifts Q to position 0 and changes it. Swap exchanges the array tables, and Clear
  // returns the layout to 0. A plain A counts as an array only once A[7] appears.
  TVarList l;
  EXPECT_EQ(l.Layout(), 0u);
  EXPECT_FALSE(l.HasArray("A"));
  l.Append({"A[1]", Variant::Integer(1)});
  l.Append({"Q", Variant::Integer(2)});
  const uint64_t layout = l.Layout();
  EXPECT_NE(layout, 0u);
  EXPECT_TRUE(l.HasArray("A"));
  for (const char* name : {"B", "a", "AB", "Q", ""}) EXPECT_FALSE(l.HasArray(name)) << name;
  l.Append({"\x81[2]", Variant::Integer(3)});  // same first-letter bit as "A" (modulo 64)
  EXPECT_EQ(l.Layout(), layout);                // appending keeps positions
  EXPECT_TRUE(l.HasArray("\x81"));
  // The two adjacent literals join into the two-byte name; written as one literal, B would be read
  // as part of the hex escape.
  EXPECT_FALSE(l.HasArray("\x81" "B"));
  TVarList copy = l;
  EXPECT_NE(copy.Layout(), layout);
  EXPECT_TRUE(copy.HasArray("A"));
  EXPECT_TRUE(l.Remove("A[1]"));
  EXPECT_NE(l.Layout(), layout);
  EXPECT_FALSE(l.HasArray("A"));
  EXPECT_EQ(l.Item(0).Name, "Q");
  EXPECT_TRUE(copy.HasArray("A"));
  l.Swap(copy);
  EXPECT_TRUE(l.HasArray("A"));
  EXPECT_FALSE(copy.HasArray("A"));
  l.Clear();
  EXPECT_EQ(l.Layout(), 0u);
  EXPECT_FALSE(l.HasArray("A"));
  l.Append({"A", Variant::Integer(1)});
  EXPECT_FALSE(l.HasArray("A"));
  l.Append({"A[7]", Variant::Integer(1)});
  EXPECT_TRUE(l.HasArray("A"));
}

}  // namespace
}  // namespace qs
