/*
 * Checks the standard element classes made through StandardClasses. It verifies that new elements
 * read back their schema defaults, the mouse flags of each kind, setters that round, mask or clamp
 * what they store, and colour and opacity sharing one word. It also covers real positions against
 * integer ones, references sizing themselves from what they show, and animations never being hit.
 * A fresh Tree gives each check its own root and screen, so values set in one case cannot leak
 * into another.
 */
#include <gtest/gtest.h>

#include "elements/anim.h"
#include "elements/effect.h"
#include "elements/image.h"
#include "elements/imlist.h"
#include "elements/screen.h"
#include "elements/shape.h"
#include "elements/text.h"
#include "game/element_classes.h"
#include "game/qsdb.h"
#include "model/class_registry.h"

namespace qs {
namespace {

struct Tree {
  std::unique_ptr<TQSDB> root = std::make_unique<TQSDB>(StandardClasses());
  // root is declared before screen, so it already exists when this initialiser runs and the screen
  // can be created as its child.
  TQSElement* screen = StandardClasses().CreateChild(*root, "TQSScreen");

  // A new element of the class under a parent that accepts it.
  TQSElement* Make(std::string_view cls) {
    // Screens and animations are created under the root, animation keys under a new animation, and
    // every other class under the screen.
    if (cls == "TQSScreen" || cls == "TQSAnim") return StandardClasses().CreateChild(*root, cls);
    if (cls == "TQSAnKey") return StandardClasses().CreateChild(*Make("TQSAnim"), cls);
    return StandardClasses().CreateChild(*screen, cls);
  }
};

TEST(ElementKinds, NewElementsReadBackTheirClassDefaults) {
  for (const ClassDef& cls : ClassSchemas()) {
    Tree t;
    // The TQSDB schema is checked against the tree's root itself, because the root is not created
    // as a child.
    TQSElement* e = cls.name == "TQSDB" ? t.root.get() : t.Make(cls.name);
    ASSERT_NE(e, nullptr) << cls.name;
    for (int i = 0; i < e->PropertyCount(); ++i) {
      // This relies on property index i matching the order of the class's schema props.
      const PropDef& p = cls.props[static_cast<size_t>(i)];
      // Real defaults read back as floats and Text defaults as strings; any other kind is compared
      // as a 32-bit integer.
      Variant expected = p.kind == PropKind::Real   ? Variant::Float(p.def.r)
                         : p.kind == PropKind::Text ? Variant::String(std::string(p.def.s))
                                                    : Variant::Integer(static_cast<int32_t>(p.def.i));
      EXPECT_TRUE(e->GetProperty(i).SameAs(expected)) << cls.name << "." << p.name << " = " << e->GetProperty(i).ToString();
    }
  }
}

TEST(ElementKinds, MouseDefaultsOfTheKinds) {
  Tree t;
  EXPECT_TRUE(t.Make("TQSScreen")->MousedNotVis());
  EXPECT_TRUE(t.Make("TQSAnim")->MousedNotVis());
  EXPECT_FALSE(t.Make("TQSImage")->MousedNotVis());
  EXPECT_TRUE(t.Make("TQSImList")->NoMsQSDB());
  EXPECT_FALSE(t.Make("TQSShape")->NoMsQSDB());
}

TEST(ElementKinds, SettersWithTheirOwnStorage) {
  struct Case {
    const char* cls;
    const char* prop;
    Variant in;
    Variant out;
  };
  // Scale and Angle keep thousandths with halves going to even: 1.2345 becomes 1.234 and 1.2355
  // becomes 1.236. Angle 1e300 clamps to 2147483.647, which is 2147483647 thousandths. ScaleX
  // keeps the full value. Image and text colours keep only the low 24 bits, while the effect keeps
  // all 32. Anim Pos clamps -5 to 0, and Anim Angle and ImList ElWidth read back 0.
  const Case cases[] = {
      {"TQSImage", "Scale", Variant::Float(1.2345), Variant::Float(1.234)},  // thousandths, halves to even
      {"TQSImage", "Scale", Variant::Float(1.2355), Variant::Float(1.236)},
      {"TQSImage", "Angle", Variant::Float(-10.0004), Variant::Float(-10)},
      {"TQSImage", "Angle", Variant::Float(1e300), Variant::Float(2147483.647)},
      {"TQSImage", "ScaleX", Variant::Float(1.2345), Variant::Float(1.2345)},
      {"TQSImage", "hxColor", Variant::Int64(0x12345678), Variant::Integer(0x345678)},
      {"TQSShape", "hxColor", Variant::Int64(0xFF0000FF), Variant::Integer(0xFF)},
      {"TQSText", "hxColor2", Variant::Int64(0x01020304), Variant::Integer(0x020304)},
      {"TQSEffect", "hxColor", Variant::Int64(0x01020304), Variant::Integer(0x01020304)},
      {"TQSAnim", "Pos", Variant::Integer(-5), Variant::Integer(0)},
      {"TQSAnim", "Pos", Variant::Integer(12), Variant::Integer(12)},
      {"TQSAnim", "Angle", Variant::Float(30), Variant::Float(0)},
      {"TQSImList", "ElWidth", Variant::Integer(50), Variant::Integer(0)},
      {"TQSImList", "SizeX", Variant::Integer(50), Variant::Integer(50)},
      {"TQSScreen", "SizeY", Variant::Integer(768), Variant::Integer(768)},
  };
  // A new Tree for each case keeps the setters of one case from changing another's element.
  for (const Case& c : cases) {
    Tree t;
    TQSElement* e = t.Make(c.cls);
    ASSERT_TRUE(e->SetProperty(c.prop, c.in));
    Variant got;
    e->GetProperty(c.prop, got);
    EXPECT_TRUE(got.SameAs(c.out)) << c.cls << "." << c.prop << " gave " << got.ToString();
  }
}

TEST(ElementKinds, ColourAndOpacityShareOneWord) {
  Tree t;
  auto* image = static_cast<TQSImage*>(t.Make("TQSImage"));
  EXPECT_EQ(image->Colour(), 0xFFFFFFFFu);
  // The top byte of 0xAA123456 is replaced by the later hxTrans of 0x80, which gives 0x80123456.
  image->SetProperty("hxColor", Variant::Int64(0xAA123456));
  image->SetProperty("hxTrans", Variant::Integer(0x80));
  EXPECT_EQ(image->Colour(), 0x80123456u);
  auto* text = static_cast<TQSText*>(t.Make("TQSText"));
  EXPECT_EQ(text->Colour1(), 0xFFFFFFFFu);
  EXPECT_EQ(text->Colour2(), 0u);
}

TEST(ElementKinds, RealPositionOfImagesAndBoxOffsetOfShapes) {
  Tree t;
  TQSElement* image = t.Make("TQSImage");
  // X and Y round halves upwards: rX 3.5 gives 4 and rY -2.5 gives -2, while PosX keeps 3.5.
  image->SetProperty("rX", Variant::Float(3.5));
  image->SetProperty("rY", Variant::Float(-2.5));
  EXPECT_EQ(image->X(), 4);
  EXPECT_EQ(image->Y(), -2);
  EXPECT_DOUBLE_EQ(image->PosX(), 3.5);
  // Setting the integer X writes through to rX, which then reads back 9.0.
  image->SetProperty("X", Variant::Integer(9));
  EXPECT_DOUBLE_EQ(image->GetProperty(image->FindProperty("rX")).raw_float(), 9.0);

  auto* shape = static_cast<TQSShape*>(t.Make("TQSShape"));
  // On a shape, rX moves the box offset and leaves X at 0.
  shape->SetProperty("rX", Variant::Float(3.5));
  EXPECT_EQ(shape->X(), 0);
  EXPECT_DOUBLE_EQ(shape->BoxX(), 3.5);
}

TEST(ElementKinds, ReferencesTakeTheirSizeFromWhatTheyShow) {
  Tree t;
  t.screen->SetKey(10);
  t.screen->SetSizeX(640);
  t.screen->SetSizeY(480);
  TQSElement* ref = t.Make("TQSExScreen");
  // A reference shows nothing until obScreen names a screen's key, so its size is 0.
  EXPECT_EQ(ref->GetSizeX(), 0);
  ref->SetProperty("obScreen", Variant::Integer(10));
  EXPECT_EQ(ref->GetSizeX(), 640);
  EXPECT_EQ(ref->GetSizeY(), 480);
  TQSElement* image = t.Make("TQSImage");
  image->SetKey(11);
  // Key 11 belongs to an image, so the reference falls back to size 0.
  ref->SetProperty("obScreen", Variant::Integer(11));  // not a screen
  EXPECT_EQ(ref->GetSizeX(), 0);

  TQSElement* key = t.Make("TQSAnKey");
  // An animation key takes its width from its parent animation.
  key->Parent()->SetSizeX(77);
  EXPECT_EQ(key->GetSizeX(), 77);
}

TEST(ElementKinds, AnimationsAreNeverUnderTheMouse) {
  Tree t;
  TQSElement* anim = t.Make("TQSAnim");
  EXPECT_EQ(anim->HitTest(0, 0, 0, 100, 0), nullptr);
}

}  // namespace
}  // namespace qs
