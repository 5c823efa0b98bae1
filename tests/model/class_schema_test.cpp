/*
 * Pins the class schema table that decoding relies on: the order and property count of each class,
 * the five base properties every class opens with, spot positions and kinds, the enumeration
 * tables on Enum properties, the lookup rules for class and property names, and which child
 * classes each parent accepts. Positions matter because a description's values are matched to
 * properties by index, so a shifted property would change how every later value is read.
 */
#include "model/class_schema.h"

#include <gtest/gtest.h>

namespace qs {
namespace {

TEST(ClassSchema, ClassesInRegistrationOrderWithTheirPropertyCounts) {
  // Order matters as well as counts: ClassSchemas() is compared position by position with this
  // list, so inserting a class anywhere shifts every later comparison.
  const std::vector<std::pair<std::string_view, size_t>> expected = {
      {"TQSDB", 41},     {"TQSScreen", 23}, {"TQSImage", 38},  {"TQSExScreen", 23},
      {"TQSAnim", 28},   {"TQSAnKey", 9},   {"TQSExAnim", 14}, {"TQSEffect", 18},
      {"TQSImList", 25}, {"TQSShape", 35},  {"TQSText", 45},   {"TQSShapeEff", 42}};
  const auto& all = ClassSchemas();
  ASSERT_EQ(all.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(all[i].name, expected[i].first);
    EXPECT_EQ(all[i].props.size(), expected[i].second) << all[i].name;
    // shortName is the name without its first three characters, so TQSShapeEff gives ShapeEff.
    EXPECT_EQ(all[i].shortName, all[i].name.substr(3));
  }
}

TEST(ClassSchema, EveryClassStartsWithTheBaseProperties) {
  // Only the first five entries are compared; the properties after them differ from class to
  // class.
  const std::vector<std::pair<std::string_view, PropKind>> base = {
      {"Key", PropKind::Int}, {"Id", PropKind::Text}, {"X", PropKind::Int}, {"Y", PropKind::Int},
      {"Vis", PropKind::Bool}};
  for (const ClassDef& c : ClassSchemas())
    for (size_t i = 0; i < base.size(); ++i) {
      EXPECT_EQ(c.props[i].name, base[i].first) << c.name;
      EXPECT_EQ(c.props[i].kind, base[i].second) << c.name;
    }
}

// Spot checks of positions that decide how a description is decoded.
TEST(ClassSchema, PropertiesAtTheirIndexWithTheirKind) {
  struct Case {
    std::string_view cls;
    int index;
    std::string_view name;
    PropKind kind;
  };
  const Case cases[] = {
      {"TQSDB", 16, "hxTransLev", PropKind::Byte},      {"TQSDB", 40, "exKeyChar", PropKind::Text},
      {"TQSScreen", 8, "hxDrawFx", PropKind::Cardinal}, {"TQSScreen", 22, "AutoInit", PropKind::Bool},
      {"TQSExScreen", 5, "PosHor", PropKind::Enum},     {"TQSExScreen", 22, "Processing", PropKind::Bool},
      {"TQSImage", 9, "Scale", PropKind::Real},         {"TQSImage", 12, "hxTrans", PropKind::Byte},
      {"TQSImage", 37, "NotSave", PropKind::Bool},      {"TQSAnim", 22, "Angle", PropKind::Real},
      {"TQSAnKey", 5, "Count", PropKind::Word},         {"TQSExAnim", 7, "obAnim", PropKind::Int},
      {"TQSEffect", 6, "DAnim", PropKind::Real},        {"TQSImList", 24, "exMouseDown", PropKind::Text},
      {"TQSShape", 29, "ShapeType", PropKind::Enum},    {"TQSShape", 34, "obMask", PropKind::Int},
      {"TQSShapeEff", 34, "obMask", PropKind::Int},     {"TQSShapeEff", 41, "Filter", PropKind::Enum},
      {"TQSText", 28, "Font", PropKind::Text},          {"TQSText", 44, "Tab", PropKind::Int},
  };
  for (const Case& c : cases) {
    const ClassDef* cls = FindClassSchema(c.cls);
    ASSERT_NE(cls, nullptr) << c.cls;
    // props is indexed without a bounds check, so each case index must stay below the count pinned
    // in the first test.
    EXPECT_EQ(cls->props[static_cast<size_t>(c.index)].name, c.name) << c.cls << " " << c.index;
    EXPECT_EQ(cls->props[static_cast<size_t>(c.index)].kind, c.kind) << c.cls << " " << c.index;
  }
}

TEST(ClassSchema, EnumerationsCarryTheirValueNames) {
  const ClassDef* eff = FindClassSchema("TQSShapeEff");
  const EnumDef* filter = eff->props[41].enumDef;
  ASSERT_NE(filter, nullptr);
  // The 17 values run from flNone at index 0 to flElBlur at index 16.
  EXPECT_EQ(filter->values.size(), 17u);
  EXPECT_EQ(filter->values.front(), "flNone");
  EXPECT_EQ(filter->values.back(), "flElBlur");
  const ClassDef* text = FindClassSchema("TQSText");
  // Shared enumerations are compared by address: TQSText points at the same kPosHor and kPosVert
  // objects, not at copies.
  EXPECT_EQ(text->props[29].enumDef, &kPosHor);
  EXPECT_EQ(text->props[30].enumDef, &kPosVert);
  EXPECT_EQ(kPosVert.values[1], "pvCenter");
  EXPECT_EQ(FindClassSchema("TQSShape")->props[29].enumDef, &kShapeType);
  // Across every property of every class, an enumeration table is present exactly when the kind is
  // Enum.
  for (const ClassDef& c : ClassSchemas())
    for (const PropDef& p : c.props) EXPECT_EQ(p.kind == PropKind::Enum, p.enumDef != nullptr) << p.name;
}

TEST(ClassSchema, LookupRules) {
  EXPECT_NE(FindClassSchema("TQSImage"), nullptr);
  EXPECT_EQ(FindClassSchema("TQSIMAGE"), nullptr);  // class names are exact
  EXPECT_EQ(FindClassSchema("TQSElement"), nullptr);
  const ClassDef& image = *FindClassSchema("TQSImage");
  // FindProp returns the index in props, or -1 when no property matches.
  EXPECT_EQ(FindProp(image, "imimage"), 5);  // property names are not
  EXPECT_EQ(FindProp(image, "HXCOLOR"), 11);
  EXPECT_EQ(FindProp(image, "SizeX"), -1);
  // FindPropById looks up by identifier rather than by text; on TQSImage the TextId property sits
  // at index 36.
  EXPECT_EQ(FindPropById(image, PropId::TextId), 36);
}

TEST(ClassSchema, Nesting) {
  struct Case {
    std::string_view parent, child;
    bool allowed;
  };
  // Nesting is neither symmetric nor transitive: TQSDB takes screens and anims but not images,
  // images nest in images and in TQSAnKey, and no screen may hold a screen or the root.
  const Case cases[] = {
      {"TQSDB", "TQSScreen", true},          {"TQSDB", "TQSAnim", true},
      {"TQSDB", "TQSImage", false},          {"TQSScreen", "TQSShapeEff", true},
      {"TQSImage", "TQSShapeEff", false},    {"TQSImage", "TQSImage", true},
      {"TQSShape", "TQSShapeEff", true},     {"TQSShapeEff", "TQSText", true},
      {"TQSText", "TQSText", true},          {"TQSText", "TQSImage", false},
      {"TQSAnim", "TQSAnKey", true},         {"TQSAnim", "TQSImage", false},
      {"TQSAnKey", "TQSImage", true},        {"TQSExScreen", "TQSImage", false},
      {"TQSEffect", "TQSImage", false},      {"TQSImList", "TQSImage", false},
      {"TQSScreen", "TQSScreen", false},     {"TQSScreen", "TQSDB", false},
  };
  // FindClassSchema is dereferenced unchecked, so every parent here must be a registered class;
  // the child is passed as a plain name.
  for (const Case& c : cases)
    EXPECT_EQ(ChildAllowed(*FindClassSchema(c.parent), c.child), c.allowed) << c.parent << " > " << c.child;
}

}  // namespace
}  // namespace qs
