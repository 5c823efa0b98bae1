// Image lists: layout, entries by reference, Id and key text, hover with
// its zoom and events, clicks reaching the entry, and drawing.
#include <gtest/gtest.h>

#include "elements/imlist.h"
#include "motion_fixture.h"

namespace qs {
namespace {

// Each test gets two single-colour pictures in the temp folder, a screen holding the list, and a
// separate screen SHELF that owns the images, so the list only refers to them. Scripts reach the
// unnamed first screen as QSDB.CHILD1.
class ImListTest : public test::MotionTest {
 protected:
  void SetUp() override {
    MotionTest::SetUp();
    // When the base fixture skipped the test, no elements are created and every pointer member
    // stays null.
    if (IsSkipped()) return;
    WritePicture("wide.png", 100, 50, 0xFF0000FF);
    WritePicture("square.png", 20, 20, 0xFF00FF00);
    screen_ = Add(*root_, "TQSScreen");
    shelf_ = Add(*root_, "TQSScreen", "SHELF");  // where the listed images live
    list_ = Add<TQSImList>(*screen_, "TQSImList", "LIST");
  }

  // Cell sizes are derived from these five properties, so each call recomputes ElWidth and
  // ElHeight for the new grid.
  void Grid(int rows, int cols, int w, int h, int space) {
    list_->SetProperty("RowCount", Variant::Integer(rows));
    list_->SetProperty("ColCount", Variant::Integer(cols));
    list_->SetProperty("Space", Variant::Integer(space));
    list_->SetProperty("SizeX", Variant::Integer(w));
    list_->SetProperty("SizeY", Variant::Integer(h));
  }

  // Images sit far off at 500, 500 on the shelf. The list resolves them by the key set here, which
  // is also what ELEMENTS reports.
  TQSImage* Item(const std::string& id, const std::string& picture, int key) {
    TQSImage* im = AddImage(*shelf_, picture, id, 500, 500);
    im->SetKey(key);
    return im;
  }

  // Layer 0 is the one the list answers on. A hit test also updates the hovered cell and runs the
  // mouse-in and mouse-out scripts.
  TQSElement* Hit(int x, int y) { return list_->HitTest(0, x, y, 0, 0); }

  TQSElement* screen_ = nullptr;
  TQSElement* shelf_ = nullptr;
  TQSImList* list_ = nullptr;
};

TEST_F(ImListTest, CellsShareTheSizeLessTheGaps) {
  // Each cell gets the size less the gaps, shared out: (320 - 10) / 3 = 100 wide and (200 - 10) /
  // 2 = 95 high. A gap larger than the size, or a count of 0 on either axis, gives 0 for both.
  const struct {
    int rows, cols, w, h, space, elW, elH;
  } cases[] = {{2, 3, 320, 200, 10, 100, 95}, {1, 1, 50, 40, 7, 50, 40}, {2, 2, 10, 10, 30, 0, 0},
               {2, 0, 320, 200, 10, 0, 0}, {0, 3, 320, 200, 10, 0, 0}};
  for (const auto& c : cases) {
    Grid(c.rows, c.cols, c.w, c.h, c.space);
    EXPECT_EQ(list_->ElWidth(), c.elW) << c.rows << "x" << c.cols;
    EXPECT_EQ(list_->ElHeight(), c.elH) << c.rows << "x" << c.cols;
  }
  // The grid left by the last case has 0 rows, so the 0 that follows shows the written 7 was
  // ignored rather than read back.
  list_->SetProperty("ElWidth", Variant::Integer(7));  // computed only
  EXPECT_EQ(list_->ElWidth(), 0);
}

TEST_F(ImListTest, EntriesByReferenceIdAndKeyText) {
  Grid(2, 3, 320, 200, 10);
  TQSImage* a = Item("A", "wide.png", 12);
  Item("B", "wide.png", 15);
  TQSImage* c = Item("C", "wide.png", 20);
  // Only images added to the list count. Adding the shelf screen itself, or adding to the shelf,
  // leaves the list at A and C in insertion order.
  Run(*root_, "ListAdd(QSDB.CHILD1.LIST, QSDB.SHELF.A); ListAdd(QSDB.CHILD1.LIST, QSDB.SHELF.C);"
              "ListAdd(QSDB.CHILD1.LIST, QSDB.SHELF); ListAdd(QSDB.SHELF, QSDB.SHELF.A)");
  Variant v;
  ASSERT_TRUE(list_->GetAttr("ELEMENTS", v));
  EXPECT_EQ(v.ToString(), "12;20;");

  // A is removed by its Id. The other Id deletion, and deleting B, which was never added, change
  // nothing.
  Run(*root_, "ListDel(QSDB.CHILD1.LIST, 'A'); ListDel(QSDB.CHILD1.LIST, 'a'); ListDel(QSDB.CHILD1.LIST, QSDB.SHELF.B)");
  ASSERT_TRUE(list_->GetAttr("ELEMENTS", v));
  EXPECT_EQ(v.ToString(), "20;");
  Run(*root_, "ListDel(QSDB.CHILD1.LIST, QSDB.SHELF.C)");
  ASSERT_TRUE(list_->GetAttr("ELEMENTS", v));
  EXPECT_EQ(v.ToString(), "");

  // Pieces that are no number, name nothing or a non-image are skipped.
  ASSERT_TRUE(list_->SetAttr("ELEMENTS", Variant::String("12; x;15;;99;" + std::to_string(shelf_->Key()) + ";")));
  ASSERT_TRUE(list_->GetAttr("ELEMENTS", v));
  EXPECT_EQ(v.ToString(), "12;15;");
  // The surviving 12 resolves to A's handle.
  EXPECT_EQ(list_->Entries()[0].image, a->Handle());

  // A listed image that a script destroys is simply gone from the list.
  delete a;
  ASSERT_TRUE(list_->GetAttr("ELEMENTS", v));
  EXPECT_EQ(v.ToString(), "15;");
  // Drawing after the deletion has to cope with the vanished entry.
  Frame([&] { screen_->Render(0, 0xFFFFFFFF, 0, 0); });
  (void)c;
}

// Cells are 100 x 95 placed at 100, 50, so columns start every 110 pixels and rows every 105. The
// four entries fill cells 0 to 3.
TEST_F(ImListTest, HoverFindsTheCellAndGrowsItsEntry) {
  Grid(2, 3, 320, 200, 10);
  list_->SetProperty("X", Variant::Integer(100));
  list_->SetProperty("Y", Variant::Integer(50));
  list_->SetProperty("Scale", Variant::Float(1.2));
  for (int i = 0; i < 4; ++i) list_->Add(*Item("I" + std::to_string(i), "wide.png", 30 + i));
  // (215, 160) is row 1 column 1, cell 4, which is empty. (419, 249) is the last pixel inside 320
  // x 200, cell 5, also empty. 420 is one past the right edge.
  const struct {
    int x, y;
    bool list;
    int hovered;
  } cases[] = {
      {100, 50, true, 0},   {205, 50, true, 0},     // the gap belongs to the cell on its left
      {210, 50, true, 1},   {100, 155, true, 3},    // second row
      {215, 160, true, -1},                         // a cell without entry
      {99, 50, false, -1},  {419, 249, true, -1}, {420, 249, false, -1}, {110, 100, true, 0}};
  for (const auto& c : cases) {
    TQSElement* hit = Hit(c.x, c.y);
    EXPECT_EQ(hit == list_, c.list) << c.x << "," << c.y;
    EXPECT_EQ(list_->Hovered(), c.hovered) << c.x << "," << c.y;
  }

  Hit(110, 60);
  std::vector<double> zooms;
  for (int tick = 0; tick < 4; ++tick) {
    list_->Process();
    zooms.push_back(list_->Entries()[0].zoom);
  }
  Hit(5, 5);
  for (int tick = 0; tick < 2; ++tick) {
    list_->Process();
    zooms.push_back(list_->Entries()[0].zoom);
  }
  // Hovering grows the entry by 0.05 a tick up to Scale 1.2. Once the mouse leaves, it shrinks by
  // 0.1 a tick back to 1.
  const double expect[] = {1.05, 1.10, 1.15, 1.20, 1.10, 1.00};
  ASSERT_EQ(zooms.size(), std::size(expect));
  for (size_t i = 0; i < zooms.size(); ++i) EXPECT_NEAR(zooms[i], expect[i], 1e-9) << i;

  // Another layer: not the list, and the hover stays.
  Hit(110, 60);
  // Layer 3 gives no hit and does not clear the hover set on layer 0.
  EXPECT_EQ(list_->HitTest(3, 110, 60, 0, 0), nullptr);
  EXPECT_EQ(list_->Hovered(), 0);
  // Invisible: still under the mouse and still tracking.
  list_->SetVis(false);
  // Hidden, the list is still hit, and x 215 moves the hover to cell 1.
  EXPECT_EQ(Hit(215, 60), list_);
  EXPECT_EQ(list_->Hovered(), 1);
}

// Three cells of 100 x 100 with no gap: x 10 and 20 fall in entry I0, 110 in I1, and 250 in the
// empty third cell.
TEST_F(ImListTest, MovingBetweenEntriesRunsOutThenInWithTheNewSelection) {
  Grid(1, 3, 300, 100, 0);
  for (int i = 0; i < 2; ++i) list_->Add(*Item("I" + std::to_string(i), "wide.png", 40 + i));
  list_->SetProperty("exMouseIn", Variant::String("TRACE('in ' + SELF.SELEL.ID)"));
  list_->SetProperty("exMouseOut", Variant::String("TRACE('out ' + SELF.SELEL.ID)"));
  Hit(10, 10);
  Hit(20, 10);   // same entry: nothing
  Hit(110, 10);
  Hit(250, 10);  // an empty cell: out only
  // On a move between entries, the out script still sees the old SELEL and the in script sees the
  // new one. Leaving for an empty cell runs only out.
  EXPECT_EQ(trace_, (std::vector<std::string>{"in I0", "out I0", "in I1", "out I1"}));
  Variant v;
  ASSERT_TRUE(list_->GetAttr("SELEL", v));
  // With no entry hovered, SELEL still reads as an Integer.
  EXPECT_EQ(v.kind(), VKind::Integer);
}

// A click over an entry runs the image's own exMouseDown and not the list's. A click over an empty
// cell runs the list's.
TEST_F(ImListTest, ClicksReachTheEntryThenTheList) {
  Grid(1, 3, 300, 100, 0);
  TQSImage* im = Item("GEM", "wide.png", 50);
  im->SetProperty("exMouseDown", Variant::String("TRACE('image ' + SELF.ID)"));
  list_->SetProperty("exMouseDown", Variant::String("TRACE('list')"));
  list_->Add(*im);
  Hit(10, 10);
  list_->MouseDown();
  Hit(150, 10);
  list_->MouseDown();
  EXPECT_EQ(trace_, (std::vector<std::string>{"image GEM", "list"}));
}

TEST_F(ImListTest, EntriesAreFittedIntoTheirCellsAndTheHoveredOneOnTop) {
  Grid(1, 2, 130, 60, 10);  // cells of 60 x 60
  list_->SetProperty("X", Variant::Integer(100));
  list_->SetProperty("Y", Variant::Integer(100));
  list_->SetProperty("Scale", Variant::Float(3));
  list_->Add(*Item("W", "wide.png", 60));
  list_->Add(*Item("S", "square.png", 61));
  auto f = Frame([&] { screen_->Render(0, 0xFFFFFFFF, 0, 0); });
  // 100 x 50 at scale 0.6: 60 x 30 centred in the first cell.
  EXPECT_EQ(At(f, 101, 116), 0xFF0000FF);
  EXPECT_EQ(At(f, 158, 143), 0xFF0000FF);
  // Above and below the centred picture, the cell shows the black background.
  EXPECT_EQ(At(f, 130, 113), 0xFF000000);
  EXPECT_EQ(At(f, 130, 146), 0xFF000000);
  // 20 x 20 at scale 3 fills the second cell.
  EXPECT_EQ(At(f, 171, 101), 0xFF00FF00);
  EXPECT_EQ(At(f, 228, 158), 0xFF00FF00);

  // The first entry hovered and grown is drawn over its neighbour.
  Hit(110, 110);
  // Twelve ticks of 0.05 grow the zoom to 1.6, so the wide picture spans about 96 x 48 and reaches
  // x 175 inside the second cell.
  for (int tick = 0; tick < 12; ++tick) list_->Process();
  f = Frame([&] { screen_->Render(0, 0xFFFFFFFF, 0, 0); });
  EXPECT_EQ(At(f, 175, 130), 0xFF0000FF);
  // Nothing drawn without cells.
  list_->SetProperty("ColCount", Variant::Integer(0));
  f = Frame([&] { screen_->Render(0, 0xFFFFFFFF, 0, 0); });
  // ColCount 0 makes both cell sizes 0, as in the first test, so the frame stays black.
  EXPECT_EQ(At(f, 130, 130), 0xFF000000);
}

}  // namespace
}  // namespace qs
