/*
 * Tests drive a TableView through testing::Driver with ListScreen, a screen that is both the
 * table's data source and its delegate and logs every question the table asks in `calls`. Each
 * test shows the screen in its own Driver, acts through taps, drags, scrolls or direct table
 * calls, and then checks the logged order, how many cells were made or reused, and which texts the
 * driver finds on screen. Before deleting rows, a test first changes `rows`, so that the counts
 * add up when the update ends.
 */
#include "ui/table_view.h"

#include <gtest/gtest.h>

#include "ui/testing/driver.h"
#include "ui/text_view.h"
#include "ui/view_controller.h"

namespace ui {
namespace {

// A screen with one table whose rows are "行 0", "行 1", ...; it records the calls the table makes.
class ListScreen : public ViewController, public TableViewDataSource, public TableViewDelegate {
 public:
  // Each entry of rows is one section's row count; for example, {2, 30} gives two sections with 2
  // and 30 rows.
  explicit ListScreen(std::vector<int> rows, TableViewStyle style = TableViewStyle::Plain)
      : rows(std::move(rows)), style(style) {}

  void loadView() override {
    ViewController::loadView();
    table = make<TableView>(view()->bounds(), style);
    // The flexible width and height keep the table the size of the screen's view when the window
    // resizes that view.
    table->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    table->setDataSource(weakAs<TableViewDataSource>(this));
    table->setDelegate(weakAs<TableViewDelegate>(this));
    view()->addSubview(table);
  }

  // Every callback appends a short tag to calls, so a test can compare the exact order of the
  // table's questions.
  int numberOfSectionsInTableView(TableView&) override {
    calls.push_back("sections");
    return int(rows.size());
  }
  int tableViewNumberOfRowsInSection(TableView&, int section) override {
    calls.push_back("rows " + std::to_string(section));
    // The section comes from the table and lies below the count that numberOfSectionsInTableView
    // returned, so indexing rows is in range.
    return rows[size_t(section)];
  }
  double tableViewHeightForRowAtIndexPath(TableView&, IndexPath ip) override {
    calls.push_back("height " + std::to_string(ip.section) + "." + std::to_string(ip.row));
    // Each row is a fixed 44 points high; the positions the tests expect (660 points for 15 rows,
    // 88 points for two) follow from this.
    return 44;
  }
  double tableViewHeightForHeaderInSection(TableView&, int section) override {
    calls.push_back("header " + std::to_string(section));
    // This is 0 unless a test sets it; the header test sets kAutomaticDimension so that the title
    // decides the height.
    return headerHeight;
  }
  double tableViewHeightForFooterInSection(TableView&, int section) override {
    calls.push_back("footer " + std::to_string(section));
    return 0;
  }
  std::optional<std::string> tableViewTitleForHeaderInSection(TableView&, int section) override {
    if (!titled) return std::nullopt;
    return "第" + std::to_string(section) + "组";
  }
  TableViewCellPtr tableViewCellForRowAtIndexPath(TableView& t, IndexPath ip) override {
    calls.push_back("cell " + std::to_string(ip.section) + "." + std::to_string(ip.row));
    // With two kinds, odd rows are cells of another style from a pool of their own.
    const bool odd = twoKinds && ip.row % 2;
    auto cell = t.dequeueReusableCellWithIdentifier(odd ? "Odd" : "Row");
    if (!cell) {
      // Both styles used here have a detail label, so detailTextLabel() below is never null; made
      // counts fresh cells, which the reuse tests bound.
      cell = make<TableViewCell>(odd ? TableViewCellStyle::Subtitle : TableViewCellStyle::Value1, odd ? "Odd" : "Row");
      ++made;
    }
    // The texts are set on every call, so a reused cell shows its new row rather than the row it
    // last showed.
    cell->textLabel()->setText("行 " + std::to_string(ip.row));
    cell->detailTextLabel()->setText("详情");
    return cell;
  }
  void tableViewDidSelectRowAtIndexPath(TableView& t, IndexPath ip) override {
    selectedRows.push_back(ip.row);
    // Deselecting at once leaves indexPathForSelectedRow empty after a tap, as
    // TapSelectsAndDelegateDeselects checks.
    t.deselectRowAtIndexPath(ip, true);
  }
  bool tableViewCanEditRowAtIndexPath(TableView&, IndexPath) override { return editable; }
  void tableViewCommitEditingStyle(TableView& t, TableViewCellEditingStyle, IndexPath ip) override {
    // The count is lowered before deleteRowsAtIndexPaths, so the section's new count equals the
    // old count minus the deleted row.
    --rows[size_t(ip.section)];
    t.beginUpdates();
    t.deleteRowsAtIndexPaths({ip}, TableViewRowAnimation::Automatic);
    t.endUpdates();
  }

  std::vector<int> rows;
  TableViewStyle style;
  std::shared_ptr<TableView> table;
  std::vector<std::string> calls;
  std::vector<int> selectedRows;
  double headerHeight = 0;
  bool titled = false;
  bool editable = false;
  bool twoKinds = false;
  int made = 0;
};

// Returns the label text of each visible cell, in visibleCells order; it dereferences the text, so
// every visible cell must have had its text set.
std::vector<std::string> rowTexts(const TableView& table) {
  std::vector<std::string> out;
  for (auto& cell : table.visibleCells()) out.push_back(*cell->textLabel()->text());
  return out;
}

TEST(TableView, ReloadAsksInThePlatformOrderAndMakesCellsOnlyForVisibleRows) {
  testing::Driver driver;
  auto screen = make<ListScreen>(std::vector<int>{2, 30});
  driver.show(screen);
  // The log is cleared after show, so only the questions caused by reloadData are compared.
  screen->calls.clear();
  screen->table->reloadData();
  // The table asks for the section count, then for each section its header, footer, row count and
  // every row height, all 32 of them, even though most rows are off screen.
  std::vector<std::string> expected = {"sections", "header 0", "footer 0", "rows 0", "height 0.0", "height 0.1",
                                       "header 1", "footer 1", "rows 1"};
  for (int r = 0; r < 30; ++r) expected.push_back("height 1." + std::to_string(r));
  EXPECT_EQ(screen->calls, expected) << "no cell is asked for before the table lays out";
  screen->calls.clear();
  // Cells are asked for only here, when layout runs inside settle.
  driver.settle();
  // 667 points of 44-point rows: rows 0.0, 0.1 and 1.0 to 1.13 (from 660 points down) are on screen.
  std::vector<std::string> cells = {"cell 0.0", "cell 0.1"};
  // This gives 16 cells: 2 rows of section 0 and 14 rows of section 1.
  for (int r = 0; r <= 13; ++r) cells.push_back("cell 1." + std::to_string(r));
  EXPECT_EQ(screen->calls, cells);
  EXPECT_TRUE(driver.isTextVisible("行 13"));
  // Row texts carry only the row number, so "行 13" can only come from section 1, whose rows 13 and
  // 14 straddle the bottom edge.
  EXPECT_FALSE(driver.isTextVisible("行 14"));
}

TEST(TableView, ScrollingThroughAThousandRowsReusesCells) {
  testing::Driver driver;
  auto screen = make<ListScreen>(std::vector<int>{1000});
  driver.show(screen);
  // 80 strokes of 600 points ask for 48000 points, more than the 43333 there are, so scrolling
  // stops at the end.
  for (int i = 0; i < 80; ++i) driver.scroll(*screen->table, 600);
  EXPECT_EQ(screen->table->contentOffset().y, 1000 * 44 - 667);
  EXPECT_TRUE(driver.isTextVisible("行 999"));
  // ceil(667 / 44) = ceil(15.16) = 16 rows fit on screen; at most 18 cells may ever be made.
  const int fit = int(std::ceil(667.0 / 44));
  EXPECT_LE(screen->made, fit + 2);
  // Every reused cell kept its subviews: text label and detail label.
  for (auto& cell : screen->table->visibleCells()) EXPECT_EQ(cell->contentView()->subviews().size(), 2u);
  // A scroll by the whole content height stops at the top, so row 0 comes back, and it must do so
  // with recycled cells.
  driver.scroll(*screen->table, -1000 * 44);
  EXPECT_EQ(rowTexts(*screen->table).front(), "行 0");
  EXPECT_LE(screen->made, fit + 2);
}

TEST(TableView, CellsOfTwoIdentifiersNeverCrossPools) {
  testing::Driver driver;
  auto screen = make<ListScreen>(std::vector<int>{400});
  screen->twoKinds = true;
  driver.show(screen);
  for (int i = 0; i < 30; ++i) {
    // 30 strokes of 600 points reach past 400 * 44 - 667 = 16933, so every part of the list is
    // passed through and checked.
    driver.scroll(*screen->table, 600);
    for (auto& cell : screen->table->visibleCells()) {
      // The row number is parsed after the prefix; the prefix's byte length is used because it is
      // UTF-8.
      int row = std::stoi(cell->textLabel()->text()->substr(std::string("行 ").size()));
      ASSERT_EQ(cell->reuseIdentifier(), std::string(row % 2 ? "Odd" : "Row")) << "row " << row;
    }
  }
  // Each pool may hold at most 18 cells, as in the single-identifier test: 2 * (16 + 2) = 36.
  EXPECT_LE(screen->made, 2 * (int(std::ceil(667.0 / 44)) + 2)) << "both pools are reused";
}

TEST(TableView, SeparatorStyleSwitchesOnVisibleRowsAndFillerLines) {
  testing::Driver driver;
  auto screen = make<ListScreen>(std::vector<int>{3});
  driver.show(screen);
  auto table = screen->table;
  auto shownSeparators = [&] {
    int n = 0;
    // Counts the visible cells that have a separator view and keep it shown.
    for (auto& cell : table->visibleCells()) n += cell->separatorView() && !cell->separatorView()->isHidden();
    return n;
  };
  auto fillerLines = [&] {
    int n = 0;
    for (auto& v : table->subviews()) {
      // Filler lines are the table's own subviews that are not cells and are 0.5 points high.
      if (!dynamic_cast<TableViewCell*>(v.get()) && v->frame().height() == 0.5) ++n;
    }
    return n;
  };
  EXPECT_EQ(shownSeparators(), 3);
  // Three rows fill only 132 of the 667 points, and the space below them is lined.
  EXPECT_GT(fillerLines(), 10) << "a plain table without a footer view lines the empty space";
  table->setSeparatorStyle(TableViewCellSeparatorStyle::None);
  driver.settle();
  EXPECT_EQ(shownSeparators(), 0);
  EXPECT_EQ(fillerLines(), 0);
  table->setSeparatorStyle(TableViewCellSeparatorStyle::SingleLine);
  // Setting an empty footer view together with the single-line style brings the row separators
  // back without the filler lines.
  table->setTableFooterView(make<View>());
  driver.settle();
  EXPECT_EQ(shownSeparators(), 3);
  EXPECT_EQ(fillerLines(), 0) << "an empty footer view removes the lines below the rows";
}

TEST(TableView, TapSelectsAndDelegateDeselects) {
  testing::Driver driver;
  auto screen = make<ListScreen>(std::vector<int>{5});
  driver.show(screen);
  // tapText taps the label "行 3"; because the label takes no touches of its own, the tap counts
  // when the hit lands on its cell.
  ASSERT_TRUE(driver.tapText("行 3"));
  EXPECT_EQ(screen->selectedRows, std::vector<int>{3});
  EXPECT_FALSE(screen->table->indexPathForSelectedRow());
  // Selecting in code does not tell the delegate: selectedRows is still {3} when the test ends.
  screen->table->selectRowAtIndexPath(IndexPath{0, 1}, false, TableViewScrollPosition::None);
  EXPECT_TRUE(screen->table->cellForRowAtIndexPath({0, 1})->isSelected());
  // A reload forgets the selection: the rows may be other rows now.
  screen->table->reloadData();
  driver.settle();
  EXPECT_FALSE(screen->table->indexPathForSelectedRow());
  EXPECT_FALSE(screen->table->cellForRowAtIndexPath({0, 1})->isSelected());
  // A drag over the rows scrolls and selects nothing.
  driver.drag({100, 300}, {100, 250});
  EXPECT_EQ(screen->selectedRows, std::vector<int>{3});
}

TEST(TableView, ATapIntoATextViewOfARowEditsItAndLeavesTheRowUnhighlighted) {
  testing::Driver driver;
  auto screen = make<ListScreen>(std::vector<int>{3});
  driver.show(screen);
  auto cell = screen->table->cellForRowAtIndexPath({0, 1});
  ASSERT_TRUE(cell);
  cell->setSelectionStyle(TableViewCellSelectionStyle::Gray);
  // The text view lies at x 120 to 320 and y 4 to 40, inside the 44-point row, so the row's label
  // stays outside it.
  auto note = make<TextView>(Rect{120, 4, 200, 36});
  note->setPlaceholder("备注为可选项");
  cell->contentView()->addSubview(note);
  // Layout has to run first, so that the text view appears among the drawn views that tap
  // measures.
  driver.settle();

  // tap fails with a reason in lastFailure when the text view is not drawn, is covered, or the hit
  // test lands elsewhere.
  ASSERT_TRUE(driver.tap(*note)) << driver.lastFailure();
  EXPECT_TRUE(note->isFirstResponder());
  EXPECT_FALSE(cell->isHighlighted()) << "the text view took the touch";
  EXPECT_TRUE(screen->selectedRows.empty());
  // The rest of the row still selects it.
  ASSERT_TRUE(driver.tapText("行 1"));
  EXPECT_EQ(screen->selectedRows, std::vector<int>{1});
  EXPECT_FALSE(cell->isHighlighted());
}

TEST(TableView, SectionHeadersFromTitlesAndIndexPathForPoint) {
  testing::Driver driver;
  // The Grouped style, with automatic header heights and section titles, puts 38-point title
  // headers above the rows.
  auto screen = make<ListScreen>(std::vector<int>{2, 2}, TableViewStyle::Grouped);
  screen->titled = true;
  screen->headerHeight = TableView::kAutomaticDimension;
  driver.show(screen);
  EXPECT_TRUE(driver.isTextVisible("第0组"));
  EXPECT_TRUE(driver.isTextVisible("第1组"));
  auto table = screen->table;
  Rect row = table->rectForRowAtIndexPath({1, 1});
  // Row 1.1 starts below header 0 (38), two rows of section 0 (88), footer 0 (0), header 1 (38)
  // and row 1.0 (44): 208 points down.
  EXPECT_EQ(row.y(), 38 + 88 + 0 + 38 + 44) << "title headers are 38 points high in the grouped style";
  EXPECT_EQ(table->indexPathForRowAtPoint({10, row.midY()}), (IndexPath{1, 1}));
  // y 5 lies inside the first section header, where there is no row.
  EXPECT_FALSE(table->indexPathForRowAtPoint({10, 5}));
}

TEST(TableView, DeleteAndReloadRowsInsideUpdates) {
  testing::Driver driver;
  auto screen = make<ListScreen>(std::vector<int>{5});
  driver.show(screen);
  auto table = screen->table;
  // The cell of row 3 is kept, so the test can check that it survives the deletion of row 1.
  auto third = table->cellForRowAtIndexPath({0, 3});
  screen->rows[0] = 4;
  table->beginUpdates();
  table->deleteRowsAtIndexPaths({{0, 1}}, TableViewRowAnimation::Automatic);
  table->endUpdates();
  driver.settle();
  // After row 1 is deleted, old row 3 is row 2 and is still shown by the same cell object.
  EXPECT_EQ(table->cellForRowAtIndexPath({0, 2}), third) << "a row below the deleted one keeps its cell";
  EXPECT_EQ(table->visibleCells().size(), 4u);

  screen->calls.clear();
  table->reloadRowsAtIndexPaths({{0, 0}}, TableViewRowAnimation::Automatic);
  driver.settle();
  EXPECT_NE(std::find(screen->calls.begin(), screen->calls.end(), "cell 0.0"), screen->calls.end());
  // Only the reloaded row is asked for a cell; the other visible rows keep their cells.
  EXPECT_EQ(std::count_if(screen->calls.begin(), screen->calls.end(), [](auto& c) { return c.starts_with("cell"); }), 1);

  // Counts that do not add up reload everything instead of showing wrong rows.
  screen->rows[0] = 2;
  // The table had 4 rows and 1 is deleted, which leaves 3, not the 2 the data source now reports,
  // so the table shows 2 rows by reloading.
  table->deleteRowsAtIndexPaths({{0, 0}}, TableViewRowAnimation::Automatic);
  driver.settle();
  EXPECT_EQ(table->visibleCells().size(), 2u);
}

TEST(TableView, SwipeRevealsDeleteAndCommits) {
  testing::Driver driver;
  auto screen = make<ListScreen>(std::vector<int>{4});
  screen->editable = true;
  driver.show(screen);
  auto table = screen->table;
  // The row's rect is turned into window coordinates, because the driver drags in window points.
  Rect row = table->convertRectToView(table->rectForRowAtIndexPath({0, 2}), nullptr);
  // The drag runs 100 points to the left, from x 300 at the row's middle height.
  driver.drag({300, row.midY()}, {200, row.midY()});
  EXPECT_EQ(table->indexPathShowingDeleteConfirmation(), (IndexPath{0, 2}));
  EXPECT_EQ(table->contentOffset().y, 0) << "a sideways swipe does not scroll";
  // Tapping the revealed delete button calls tableViewCommitEditingStyle, which drops the row
  // count to 3 and deletes row 2.
  ASSERT_TRUE(driver.tapText("删除"));
  EXPECT_EQ(screen->rows[0], 3);
  // The rows below moved up with their cells, which show what they showed.
  EXPECT_EQ(rowTexts(*table), (std::vector<std::string>{"行 0", "行 1", "行 3"}));
  EXPECT_FALSE(table->indexPathShowingDeleteConfirmation());

  screen->editable = false;
  // This is the same swipe, but tableViewCanEditRowAtIndexPath now returns false.
  driver.drag({300, row.midY()}, {200, row.midY()});
  EXPECT_FALSE(table->indexPathShowingDeleteConfirmation()) << "rows the data source cannot edit do not swipe";
}

}  // namespace
}  // namespace ui
