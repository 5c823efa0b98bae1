// Keyframe animations: the compiled frame table, playback tick by tick,
// attributes, drawing, and animation references.
#include <gtest/gtest.h>

#include <cmath>

#include "elements/anim.h"
#include "elements/spline.h"
#include "model/element_tree.h"
#include "game/load_description.h"
#include "motion_fixture.h"
#include "support/description_writer.h"

namespace qs {
namespace {

// Samples of t squared at 0, 1 and 2. The spline repeats the parabola between them and past both
// ends (At(3) is 9, At(-1) is 1), so the end pieces extend rather than clamp.
TEST(CubicSpline, ReproducesAQuadraticAndExtendsItsEndPieces) {
  CubicSpline s;
  ASSERT_TRUE(s.Fit({0, 1, 2}, {0, 1, 4}));
  const struct {
    double t, v;
  } cases[] = {{0, 0}, {0.5, 0.25}, {1, 1}, {1.5, 2.25}, {2, 4}, {3, 9}, {-1, 1}};
  for (const auto& c : cases) EXPECT_NEAR(s.At(c.t), c.v, 1e-9) << "t=" << c.t;
}

// Two samples give the line of slope 5 through (2, 10), extended to 40 at 8. Equal times or a
// single sample fail, and a failed Fit leaves no curve behind.
TEST(CubicSpline, TwoSamplesGiveTheLineAndBadTimesNoCurve) {
  CubicSpline s;
  ASSERT_TRUE(s.Fit({2, 6}, {10, 30}));
  EXPECT_DOUBLE_EQ(s.At(4), 20);
  EXPECT_DOUBLE_EQ(s.At(8), 40);
  EXPECT_FALSE(s.Fit({0, 0}, {1, 2}));
  EXPECT_FALSE(s.Fit({0}, {1}));
  EXPECT_FALSE(s.Fitted());
}

TEST(CubicSpline, PassesThroughUnevenlySpacedSamples) {
  CubicSpline s;
  const std::vector<double> t{0, 3, 4, 10, 11}, v{5, -2, 7, 7, 0};
  ASSERT_TRUE(s.Fit(t, v));
  for (size_t i = 0; i < t.size(); ++i) EXPECT_NEAR(s.At(t[i]), v[i], 1e-9);
  // Continuous across a node.
  EXPECT_NEAR(s.At(3 - 1e-7), s.At(3 + 1e-7), 1e-5);
}

// Each test has two 10x10 pictures of different colours and an animation with Id ANIM under the
// root.
class AnimTest : public test::MotionTest {
 protected:
  void SetUp() override {
    MotionTest::SetUp();
    if (IsSkipped()) return;
    WritePicture("a.png", 10, 10, 0xFF0000FF);
    WritePicture("b.png", 10, 10, 0xFF00FF00);
    anim_ = Add<TQSAnim>(*root_, "TQSAnim", "ANIM");
  }

  // Adds a key with its Count and Morph set; as the tests show, a key of Count c gives c + 1
  // frames.
  TQSAnKey* Key(int count, bool morph = false) {
    auto* k = Add<TQSAnKey>(*anim_, "TQSAnKey");
    k->SetProperty("Morph", Variant::Boolean(morph));
    k->SetProperty("Count", Variant::Integer(count));
    return k;
  }

  // Left edges of the records of image id over all frames (-1 where absent).
  std::vector<double> Lefts(const std::string& id) {
    std::vector<double> out;
    for (const AnimFrame& f : anim_->Frames()) {
      double x = -1;
      for (const AnimSprite& s : f)
        if (s.id == id) x = s.x - 5 * s.scale;
      out.push_back(x);
    }
    return out;
  }

  TQSAnim* anim_ = nullptr;
};

// Counts 2, 0 and 4 give 3 + 1 + 5 = 9 frames. Each key's first frame marks its key as -(index +
// 1), the other frames carry the index, and step counts from 0 within the key.
TEST_F(AnimTest, KeysLastCountPlusOneFramesAndMarkTheirFirstFrame) {
  for (int c : {2, 0, 4}) AddImage(*Key(c), "a.png", "", 0, 0);
  anim_->Rebuild();
  ASSERT_EQ(anim_->FrameCount(), 9);
  const int expectKey[] = {-1, 0, 0, -2, -3, 2, 2, 2, 2};
  const int expectStep[] = {0, 1, 2, 0, 0, 1, 2, 3, 4};
  for (int f = 0; f < 9; ++f) {
    ASSERT_EQ(anim_->Frames()[f].size(), 1u) << f;
    EXPECT_EQ(anim_->Frames()[f][0].key, expectKey[f]) << f;
    EXPECT_EQ(anim_->Frames()[f][0].step, expectStep[f]) << f;
  }
  Variant count;
  ASSERT_TRUE(anim_->GetAttr("COUNT", count));
  EXPECT_EQ(count.ToInt64(), 9);
}

// Count 3 makes 4 steps from 0 to 40, 10 per frame, then the last key's frame at 40. With Rep on
// and Count 1, the last key's second frame heads back toward the first key and sits halfway, at
// 20.
TEST_F(AnimTest, ImagesMoveStraightTowardTheNextKeyAndBackWhenLooping) {
  AddImage(*Key(3), "a.png", "A", 0, 0);
  TQSAnKey* last = Key(0);
  AddImage(*last, "a.png", "A", 40, 0);
  anim_->Rebuild();
  EXPECT_EQ(Lefts("A"), (std::vector<double>{0, 10, 20, 30, 40}));

  anim_->SetProperty("Rep", Variant::Boolean(true));
  last->SetProperty("Count", Variant::Integer(1));  // a key's Count rebuilds
  EXPECT_EQ(Lefts("A"), (std::vector<double>{0, 10, 20, 30, 40, 20}));
}

// GONE has no partner in the next key and is dropped. The image without an id stays, with its
// centre at 25 on both frames of the first key.
TEST_F(AnimTest, AnImageMissingFromTheNextKeyShowsOnlyWithoutId) {
  TQSAnKey* k0 = Key(1);
  AddImage(*k0, "a.png", "GONE", 0, 0);
  AddImage(*k0, "a.png", "", 20, 0);
  AddImage(*Key(0), "a.png", "OTHER", 50, 0);
  anim_->Rebuild();
  ASSERT_EQ(anim_->FrameCount(), 3);
  for (int f = 0; f < 2; ++f) {
    ASSERT_EQ(anim_->Frames()[f].size(), 1u);
    EXPECT_EQ(anim_->Frames()[f][0].id, "");
    EXPECT_DOUBLE_EQ(anim_->Frames()[f][0].x, 25);
  }
  // The last key has no next key: everything in it stays still.
  ASSERT_EQ(anim_->Frames()[2].size(), 1u);
  EXPECT_EQ(anim_->Frames()[2][0].id, "OTHER");
}

// The ids partner despite their case, so the second frame is halfway to 20, at 10.
TEST_F(AnimTest, PartnersMatchIdsIgnoringCase) {
  AddImage(*Key(1), "a.png", "Walker", 0, 0);
  AddImage(*Key(0), "a.png", "WALKER", 20, 0);
  anim_->Rebuild();
  EXPECT_EQ(Lefts("Walker")[1], 10);
}

// Count 10 gives 11 frames, plus the last key's one, for 12. Without Morph the changed picture
// stays still at centre 5, at full opacity, until the last key shows b.png.
TEST_F(AnimTest, ChangingPictureStaysStillOrCrossFadesWithMorph) {
  TQSAnKey* k0 = Key(10);
  AddImage(*k0, "a.png", "A", 0, 0);
  AddImage(*Key(0), "b.png", "A", 30, 0);
  anim_->Rebuild();
  ASSERT_EQ(anim_->FrameCount(), 12);
  for (int f = 0; f <= 10; ++f) {
    ASSERT_EQ(anim_->Frames()[f].size(), 1u);
    EXPECT_DOUBLE_EQ(anim_->Frames()[f][0].x, 5);  // still
    EXPECT_EQ(anim_->Frames()[f][0].colour >> 24, 255u);
  }
  EXPECT_EQ(anim_->Frames()[11][0].image->key, "B.PNG");

  // With Morph, each frame has two records: a.png fading from 255 to 0, and b.png at its own
  // centre 35 fading in. At frame 5 both are 223, so the fade is not a straight line.
  k0->SetProperty("Morph", Variant::Boolean(true));
  anim_->SetProperty("Morph", Variant::Boolean(true));  // writing the animation's Morph rebuilds
  const struct {
    int frame;
    uint32_t out, in;
  } cases[] = {{0, 255, 0}, {5, 223, 223}, {10, 0, 255}};
  for (const auto& c : cases) {
    const AnimFrame& f = anim_->Frames()[c.frame];
    ASSERT_EQ(f.size(), 2u) << c.frame;
    EXPECT_EQ(f[0].image->key, "A.PNG");
    EXPECT_EQ(f[0].colour >> 24, c.out) << c.frame;
    EXPECT_EQ(f[1].image->key, "B.PNG");
    EXPECT_EQ(f[1].colour >> 24, c.in) << c.frame;
    EXPECT_DOUBLE_EQ(f[1].x, 35);  // the incoming picture at its own place
  }
  // Opacity falls monotonically through the fade.
  for (int f = 1; f <= 10; ++f)
    EXPECT_LE(anim_->Frames()[f][0].colour >> 24, anim_->Frames()[f - 1][0].colour >> 24);
}

// A morphing key of Count 0 has one frame, so its picture shows alone at 255 with no crossfade.
TEST_F(AnimTest, MorphingKeyOfOneFrameShowsThePictureWithoutFade) {
  AddImage(*Key(0, true), "a.png", "A", 0, 0);
  AddImage(*Key(0), "b.png", "A", 30, 0);
  anim_->Rebuild();
  ASSERT_EQ(anim_->FrameCount(), 2);
  ASSERT_EQ(anim_->Frames()[0].size(), 1u);
  EXPECT_EQ(anim_->Frames()[0][0].colour >> 24, 255u);
}

// hxTrans goes from 200 to 0 over Count 3, 50 less per frame. The tint is the first key's until
// the second key's own frame.
TEST_F(AnimTest, OpacityMovesLinearlyWhileTheTintStays) {
  TQSImage* a = AddImage(*Key(3), "a.png", "A", 0, 0);
  a->SetProperty("hxTrans", Variant::Integer(200));
  a->SetProperty("hxColor", Variant::Integer(0x123456));
  TQSImage* b = AddImage(*Key(0), "a.png", "A", 0, 0);
  b->SetProperty("hxTrans", Variant::Integer(0));
  b->SetProperty("hxColor", Variant::Integer(0xFFFFFF));
  anim_->Rebuild();
  const uint32_t alphas[] = {200, 150, 100, 50, 0};
  for (int f = 0; f < 5; ++f) EXPECT_EQ(anim_->Frames()[f][0].colour, (alphas[f] << 24) | (f < 4 ? 0x123456u : 0xFFFFFFu));
}

// Anim -1 picks a direction frame in steps of 22.5 degrees and keeps the remainder as the angle.
// 100 gives frame 4 (90) and 10; -10 wraps to 350, giving frame 15 and 12.5; 720 gives frame 0 and
// 0.
TEST_F(AnimTest, DirectionFramesFromTheAngle) {
  const struct {
    double angle;
    int frame;
    double rest;
  } cases[] = {{100, 4, 10}, {359.99, 15, 22.49}, {-10, 15, 12.5}, {720, 0, 0}, {200000, 0, 0}};
  for (const auto& c : cases) {
    while (anim_->ChildCount() > 0) delete anim_->Child(0);
    TQSImage* im = AddImage(*Key(0), "a.png", "", 0, 0);
    im->SetProperty("Anim", Variant::Integer(-1));
    im->SetProperty("Angle", Variant::Float(c.angle));
    anim_->Rebuild();
    ASSERT_EQ(anim_->FrameCount(), 1);
    EXPECT_EQ(anim_->Frames()[0][0].frame, c.frame) << c.angle;
    EXPECT_NEAR(anim_->Frames()[0][0].angle, c.rest, 1e-9) << c.angle;
  }
}

TEST_F(AnimTest, SplinesCarryImagesThroughEveryKeySmoothly) {
  anim_->SetProperty("Interpol", Variant::Boolean(true));
  const double xs[] = {0, 40, 40, 0};
  for (double x : xs) AddImage(*Key(4), "a.png", "A", x, 0);
  anim_->Rebuild();
  // Four keys of Count 4 give 20 frames, with the keys at frames 0, 5, 10 and 15 exactly on their
  // x.
  ASSERT_EQ(anim_->FrameCount(), 20);
  std::vector<double> lefts = Lefts("A");
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(lefts[static_cast<size_t>(5 * k)], xs[k], 1e-9);
  // Between the two keys at 40 the curve overshoots instead of resting.
  EXPECT_GT(lefts[7], 40);
  // Frames after the last key extend the last piece.
  EXPECT_LT(lefts[19], 0);

  // An image with Interpol off moves in straight lines.
  anim_->Child(0)->Child(0)->SetProperty("Interpol", Variant::Boolean(false));
  // Straight from 0 to 40 over 5 frames, so frame 2 is at 16.
  anim_->Rebuild();
  EXPECT_NEAR(Lefts("A")[2], 16, 1e-9);
}

TEST_F(AnimTest, ImagesWithoutPictureAddOnlyEmptyFrames) {
  AddImage(*Key(2), "missing.png", "A", 0, 0);
  TQSImage* none = Add<TQSImage>(*Key(1, true), "TQSImage", "A");
  (void)none;
  anim_->Rebuild();
  // Counts 2 and 1 still give 3 + 2 = 5 frames, all empty because neither image has a picture;
  // KEYX then reads integer 0.
  ASSERT_EQ(anim_->FrameCount(), 5);
  for (const AnimFrame& f : anim_->Frames()) EXPECT_TRUE(f.empty());
  Variant v;
  ASSERT_TRUE(anim_->GetAttr("KEYX", v));
  EXPECT_EQ(v.kind(), VKind::Integer);
  EXPECT_EQ(v.ToInt64(), 0);
}

TEST_F(AnimTest, KeysBeyondAnyRealAnimationAreLeftOut) {
  // A damaged description may give thousands of keys of 65536 frames.
  {
    HoldRebuilds hold(root_->Tree());
    for (int k = 0; k < 40; ++k) Key(65535);
  }
  anim_->Rebuild();
  // 40 keys of 65536 frames would be 2,621,440 frames; only 16 keys' worth, 1,048,576, are
  // compiled. The hold stops each Count write from rebuilding along the way.
  EXPECT_EQ(anim_->FrameCount(), 16 * 65536);
}

TEST_F(AnimTest, LoadingHoldsRebuildsUntilTheAnimationIsDrawn) {
  WritePicture("c.png", 10, 10, 0xFF00FF00);
  // Loaded as the player loads: before there is an image cache or canvas.
  pool_.Attach(nullptr);
  root_ = std::make_unique<TQSDB>(StandardClasses());
  state_.imageCache = nullptr;
  state_.canvas = nullptr;
  TQSDB& root = *root_;
  pool_.Attach(&root);
  auto key = [](int k, int count) {
    return test::Rec("TQSAnKey").Set("Key", k).Set("Count", count).Child(
        test::Rec("TQSImage").Set("Key", k + 100).Set("imImage", "c.png"));
  };
  // Keys of Count 2 and 4 give 3 + 5 = 8 frames, but only once drawn with an image cache.
  LoadDescription(root, test::Rec("TQSDB").Set("Key", 1)
                            .Child(test::Rec("TQSAnim").Set("Key", 2).Set("Id", "WALK").Set("ShowAn", 1)
                                       .Child(key(3, 2)).Child(key(4, 4)))
                            .Bytes());
  auto* anim = static_cast<TQSAnim*>(root.FindByKey(2));
  ASSERT_NE(anim, nullptr);
  EXPECT_EQ(anim->FrameCount(), 0);
  // No hold is left after loading, yet the table stays empty until the draw.
  EXPECT_EQ(root.Tree()->rebuildsHeld, 0);
  // The game start holds them too.
  root.Init();
  EXPECT_EQ(anim->FrameCount(), 0);
  // Drawn with an image cache: the images load and the table is compiled.
  state_.device = device_.get();
  state_.canvas = canvas_.get();
  state_.imageCache = cache_.get();
  auto f = Frame([&] { anim->Render(0, 0xFFFFFFFF, 0, 0); });
  EXPECT_EQ(anim->FrameCount(), 8);
  EXPECT_EQ(anim->Frames()[0].size(), 1u);
  // Pixel (5, 5) lies inside the 10x10 c.png drawn at the origin.
  EXPECT_EQ(At(f, 5, 5), 0xFF00FF00);
}

TEST_F(AnimTest, HeldRebuildsLeaveTheTableEmptyUntilDrawn) {
  AddImage(*Key(2), "a.png", "", 0, 0);
  {
    HoldRebuilds hold(root_->Tree());
    // A rebuild inside the hold compiles nothing; the draw after it compiles Count 2 as 3 frames.
    anim_->Rebuild();
    EXPECT_EQ(anim_->FrameCount(), 0);
  }
  Frame([&] { anim_->Render(0, 0xFFFFFFFF, 0, 0); });
  EXPECT_EQ(anim_->FrameCount(), 3);
}

TEST_F(AnimTest, StartedAnimationPlaysTickByTickAndStops) {
  for (int i = 0; i < 5; ++i) AddImage(*Key(0), "a.png", "", 10 * i, 0);
  anim_->SetProperty("exAnim", Variant::String("TRACE('anim ' + IntToStr(SELF.POS))"));
  anim_->SetProperty("exStop", Variant::String("TRACE('stop ' + IntToStr(SELF.POS))"));
  anim_->SetProperty("exStart", Variant::String("TRACE('start')"));
  anim_->SetVis(false);
  anim_->Rebuild();
  Run(*root_, "AnimStart(QSDB.ANIM)");
  EXPECT_TRUE(anim_->Vis());
  EXPECT_TRUE(anim_->Active());
  EXPECT_EQ(anim_->Pos(), 0);
  for (int tick = 0; tick < 6; ++tick) anim_->Process();
  // Five keys of Count 0 give frames 0 to 4. The trace holds exStart once, exAnim for frames 1 to
  // 4, and exStop at 4, where Pos stays.
  EXPECT_EQ(trace_, (std::vector<std::string>{"start", "anim 1", "anim 2", "anim 3", "anim 4", "stop 4"}));
  EXPECT_FALSE(anim_->Active());
  EXPECT_EQ(anim_->Pos(), 4);

  // After a finished run AnimPlay restarts from 0; while stopped midway it keeps the place, 1
  // here.
  Run(*root_, "AnimPlay(QSDB.ANIM)");
  EXPECT_TRUE(anim_->Active());
  EXPECT_EQ(anim_->Pos(), 0);
  // Play from the middle keeps the place.
  anim_->Process();
  anim_->SetProperty("Active", Variant::Boolean(false));
  Run(*root_, "AnimPlay(QSDB.ANIM)");
  EXPECT_EQ(anim_->Pos(), 1);
  // Stop and break leave animations alone.
  Run(*root_, "AnimStop(QSDB.ANIM); AnimBreak(QSDB.ANIM)");
  EXPECT_TRUE(anim_->Active());
}

TEST_F(AnimTest, LoopingWrapsAndInvisibleAnimationsStandStill) {
  for (int i = 0; i < 3; ++i) AddImage(*Key(0), "a.png", "", 0, 0);
  anim_->SetProperty("Rep", Variant::Boolean(true));
  anim_->SetProperty("Active", Variant::Boolean(true));
  anim_->Rebuild();
  std::vector<int> seen;
  for (int tick = 0; tick < 5; ++tick) {
    anim_->Process();
    seen.push_back(anim_->Pos());
  }
  // Three frames with Rep wrap from 2 back to 0, and a hidden animation does not advance.
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1, 2}));
  anim_->SetVis(false);
  anim_->Process();
  EXPECT_EQ(anim_->Pos(), 2);
}

TEST_F(AnimTest, KeyAttributesReadTheCurrentFrame) {
  anim_->SetProperty("X", Variant::Integer(100));
  anim_->SetProperty("Y", Variant::Integer(50));
  TQSAnKey* k = Key(0);
  TQSImage* first = AddImage(*k, "a.png", "", 10, 20);
  first->SetProperty("Angle", Variant::Float(30));
  first->SetProperty("Scale", Variant::Float(2));
  first->SetProperty("Anim", Variant::Integer(0));
  AddImage(*k, "a.png", "", 0, 0);
  // The animation is at (100, 50), and the image at (10, 20) with Scale 2 is 20 pixels wide, so
  // its centre is 120, 80. The second image, at the origin, has its centre at 105, 55.
  anim_->Rebuild();
  auto attr = [&](const char* name) {
    Variant v;
    EXPECT_TRUE(anim_->GetAttr(name, v)) << name;
    return v;
  };
  EXPECT_DOUBLE_EQ(attr("KEYX").ToDouble(), 100 + 10 + 10);  // centre of the doubled image
  EXPECT_DOUBLE_EQ(attr("KEYY").ToDouble(), 50 + 20 + 10);
  EXPECT_DOUBLE_EQ(attr("KEYANG").ToDouble(), 30);
  EXPECT_DOUBLE_EQ(attr("KEYSCALE").ToDouble(), 2);
  EXPECT_EQ(attr("KEYAN").ToInt64(), 0);
  EXPECT_DOUBLE_EQ(attr("KEYX[2]").ToDouble(), 105);
  EXPECT_DOUBLE_EQ(attr("KEYY[2]").ToDouble(), 55);
  // There is no third image, so KEYX[3] is an integer; a non-numeric index throws.
  EXPECT_EQ(attr("KEYX[3]").kind(), VKind::Integer);
  Variant v;
  EXPECT_THROW(anim_->GetAttr("KEYX[A]", v), ConversionError);
}

TEST_F(AnimTest, ShowAnDrawsTheCompiledFrameElseEveryKeyLastFirst) {
  anim_->SetProperty("X", Variant::Integer(100));
  anim_->SetProperty("Y", Variant::Integer(100));
  AddImage(*Key(1), "a.png", "A", 0, 0);
  AddImage(*Key(0), "b.png", "A", 40, 0);
  AddImage(*anim_->Child(0), "b.png", "", 5, 0);  // on top within key 0
  anim_->SetProperty("ShowAn", Variant::Boolean(true));
  anim_->SetProperty("Pos", Variant::Integer(2));
  auto f = Frame([&] { anim_->Render(0, 0xFFFFFFFF, 0, 0); });
  // Key 0 has 2 frames and key 1 has one, so Pos 2 is key 1: b.png at 140 to 149 with the
  // animation at 100, while pixel 102 stays background.
  EXPECT_EQ(At(f, 142, 105), 0xFF00FF00);  // frame 2: the second key's picture at x 40
  EXPECT_EQ(At(f, 102, 105), 0xFF000000);

  // Without ShowAn every key is drawn, last first: key 1 at 140, then key 0's a.png at 100 with
  // its b.png at 105 over it.
  anim_->SetProperty("ShowAn", Variant::Boolean(false));
  f = Frame([&] { anim_->Render(0, 0xFFFFFFFF, 0, 0); });
  EXPECT_EQ(At(f, 102, 105), 0xFF0000FF);  // key 0 drawn after key 1
  EXPECT_EQ(At(f, 112, 105), 0xFF00FF00);
  EXPECT_EQ(At(f, 142, 105), 0xFF00FF00);
}

TEST_F(AnimTest, ReferencesPlayTheirOwnFrameAtTheirAnchoredPlace) {
  anim_->SetKey(7);
  anim_->SetProperty("SizeX", Variant::Integer(40));
  anim_->SetProperty("SizeY", Variant::Integer(20));
  for (int i = 0; i < 3; ++i) AddImage(*Key(0), i == 1 ? "b.png" : "a.png", "", 0, 0);
  anim_->Rebuild();
  TQSElement* screen = Add(*root_, "TQSScreen");
  auto* ref = Add<TQSExAnim>(*screen, "TQSExAnim");
  ref->SetProperty("X", Variant::Integer(300));
  ref->SetProperty("Y", Variant::Integer(200));
  ref->SetProperty("PosHor", Variant::Integer(1));
  ref->SetProperty("PosVert", Variant::Integer(2));
  // The animation of Key 7 is 40 by 20. The reference at (300, 200) with PosHor 1 and PosVert 2
  // lands at 280, 180: half the width and the full height back.
  EXPECT_EQ(ref->GetSizeX(), 0);  // nothing referenced yet
  ref->SetProperty("obAnim", Variant::Integer(7));
  EXPECT_EQ(ref->GetSizeX(), 40);
  EXPECT_EQ(ref->AbsX(), 280);
  EXPECT_EQ(ref->AbsY(), 180);

  // With three frames, 9 becomes 2; the reference then wraps on its own counter.
  ref->SetProperty("Pos", Variant::Integer(9));  // clamped to the last frame
  EXPECT_EQ(ref->Pos(), 2);
  ref->SetProperty("Rep", Variant::Boolean(true));
  ref->SetProperty("Active", Variant::Boolean(true));
  ref->SetProperty("Pos", Variant::Integer(0));
  std::vector<int> seen;
  for (int tick = 0; tick < 4; ++tick) {
    ref->Process();
    seen.push_back(ref->Pos());
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1}));
  EXPECT_EQ(anim_->Pos(), 0);  // the animation's own counter stays

  // Frame 1 is b.png, drawn from the corner (280, 180), so (285, 185) is inside it.
  auto f = Frame([&] { screen->Render(0, 0xFFFFFFFF, 0, 0); });
  EXPECT_EQ(At(f, 285, 185), 0xFF00FF00);  // frame 1 at the anchored corner

  // Pointing at nothing or at a non-animation draws and counts nothing.
  for (int key : {0, 99, screen->Key()}) {
    // Key 0, a missing key and the screen's key all leave the reference with size 0.
    ref->SetProperty("obAnim", Variant::Integer(key));
    ref->Process();
    Frame([&] { screen->Render(0, 0xFFFFFFFF, 0, 0); });
    EXPECT_EQ(ref->GetSizeX(), 0);
  }
}

}  // namespace
}  // namespace qs
