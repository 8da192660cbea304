// Laying out and realising a 667-point-high table of 20 rows, each row a picture and three labels
// placed by constraints, with the fixed text measurer: from a new table to every visible cell laid out.
// Also the same with the cells taken from the reuse pool (a reload), and one scroll step.
#include <string>

#include <benchmark/benchmark.h>

#include "base/clock.h"
#include "base/run_loop.h"
#include "ui/image.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/table_view.h"
#include "ui/text.h"

namespace {

using namespace ui;

// A 90-point row. The picture is inset 13 points at left, top and bottom and kept square, so it is
// 64 by 64. The name starts at 13 + 64 + 13 = 90 and ends 13 points before the right edge, which
// gives 272 points in a 375-point row. The price hangs 4 points below the name, and the seller's
// bottom lines up with the picture's at 77.
class GoodsRow : public TableViewCell {
 public:
  GoodsRow() : TableViewCell(TableViewCellStyle::Default, "GoodsRow") {}
  void didInit() override {
    TableViewCell::didInit();
    View* content = contentView().get();
    picture = make<ImageView>();
    name = make<Label>();
    name->setNumberOfLines(2);
    name->setFont(Font::systemFont(14));
    price = make<Label>();
    price->setFont(Font::systemFont(15));
    seller = make<Label>();
    seller->setFont(Font::systemFont(12));
    // addSubview takes shared pointers, so each raw pointer is turned back into its owning pointer
    // through shared_from_this.
    for (View* v : {static_cast<View*>(picture.get()), static_cast<View*>(name.get()), static_cast<View*>(price.get()),
                    static_cast<View*>(seller.get())}) {
      content->addSubview(std::static_pointer_cast<View>(v->shared_from_this()));
    }
    picture->makeConstraints({picture->leftAnchor() == content->leftAnchor() + 13,
                              picture->topAnchor() == content->topAnchor() + 13,
                              picture->bottomAnchor() == content->bottomAnchor() - 13,
                              picture->widthAnchor() == picture->heightAnchor()});
    name->makeConstraints({name->leftAnchor() == picture->rightAnchor() + 13,
                           name->rightAnchor() == content->rightAnchor() - 13,
                           name->topAnchor() == picture->topAnchor()});
    price->makeConstraints({price->leftAnchor() == name->leftAnchor(), price->topAnchor() == name->bottomAnchor() + 4});
    seller->makeConstraints({seller->leftAnchor() == name->leftAnchor(), seller->rightAnchor() == name->rightAnchor(),
                             seller->bottomAnchor() == picture->bottomAnchor()});
  }
  std::shared_ptr<ImageView> picture;
  std::shared_ptr<Label> name, price, seller;
};

// Serves as both data source and delegate: 20 rows of 90 points, so the content is 1800 points
// high.
class Goods : public TableViewDataSource, public TableViewDelegate {
 public:
  int tableViewNumberOfRowsInSection(TableView&, int) override { return 20; }
  double tableViewHeightForRowAtIndexPath(TableView&, IndexPath) override { return 90; }
  TableViewCellPtr tableViewCellForRowAtIndexPath(TableView& table, IndexPath ip) override {
    // Takes a cell from the reuse pool when there is one and builds a new one only when the pool
    // is empty. In a freshly made table every cell is new.
    auto cell = std::static_pointer_cast<GoodsRow>(table.dequeueReusableCellWithIdentifier("GoodsRow"));
    if (!cell) cell = make<GoodsRow>();
    cell->picture->setImage(picture);
    cell->name->setText("有机大米 5kg 装 东北五常稻花香 第" + std::to_string(ip.row) + "号");
    cell->price->setText("￥" + std::to_string(59 + ip.row) + ".80");
    cell->seller->setText("城南粮油店");
    return cell;
  }
  // One 128 by 128 bitmap is shared by every row.
  ImagePtr picture = Image::withBitmap(std::make_shared<base::Bitmap>(128, 128));
};

// Makes a 375 by 667 table with goods as its source and delegate, then lays it out once so that
// the visible cells are realised before it is returned.
std::shared_ptr<TableView> goodsTable(const std::shared_ptr<Goods>& goods) {
  auto table = make<TableView>(Rect{0, 0, 375, 667});
  table->setDataSource(goods);
  table->setDelegate(goods);
  table->layoutIfNeeded();
  return table;
}

struct Setup {
  Setup() {
    // Installs a main run loop driven by a ManualClock and resets the text measurer for the table
    // code to use. The destructor removes the run loop again, so no benchmark leaves it behind.
    base::RunLoop::setMain(std::make_shared<base::RunLoop>(std::make_shared<base::ManualClock>()));
    setTextMeasurer(nullptr);
  }
  ~Setup() { base::RunLoop::setMain(nullptr); }
};

void BM_TableOf20RowsLaidOutAndRealised(benchmark::State& state) {
  Setup setup;
  auto goods = std::make_shared<Goods>();
  size_t cells = 0;
  for (auto _ : state) {
    // A new table each iteration, so the pool is always empty and every visible cell is built and
    // laid out from scratch.
    cells = goodsTable(goods)->visibleCells().size();
    benchmark::DoNotOptimize(cells);
  }
  // What was measured really placed the rows' views.
  auto table = goodsTable(goods);
  auto row = std::static_pointer_cast<GoodsRow>(table->cellForRowAtIndexPath({0, 7}));
  // Checks the worked frame from GoodsRow on one laid-out cell: name at x 90, y 13, width 272, and
  // seller bottom at 77. If it fails, the timing is dropped as not measuring real layout.
  if (!row || row->name->frame() != Rect{90, 13, 272, row->name->frame().height()} || row->seller->frame().maxY() != 77) {
    state.SkipWithError("the rows were not laid out");
  }
  state.counters["cells"] = double(cells);
}
BENCHMARK(BM_TableOf20RowsLaidOutAndRealised)->Unit(benchmark::kMicrosecond);

void BM_TableReloadWithReusedCells(benchmark::State& state) {
  Setup setup;
  auto goods = std::make_shared<Goods>();
  auto table = goodsTable(goods);
  for (auto _ : state) {
    // The same table each time, so reloadData can return its cells to the pool and the data source
    // dequeues them instead of making new ones.
    table->reloadData();
    table->layoutIfNeeded();
  }
}
BENCHMARK(BM_TableReloadWithReusedCells)->Unit(benchmark::kMicrosecond);

void BM_TableScrollByOneRow(benchmark::State& state) {
  Setup setup;
  auto goods = std::make_shared<Goods>();
  auto table = goodsTable(goods);
  double y = 0;
  for (auto _ : state) {
    // The limit is 1800 - 667 - 90 = 1043. Offsets therefore step 0, 90, …, 990, 1080 and then
    // wrap to 0, so every step stays within the 1133 points the content can scroll.
    y = y >= 20 * 90 - 667 - 90 ? 0 : y + 90;
    table->setContentOffset({0, y});
    table->layoutIfNeeded();
  }
}
BENCHMARK(BM_TableScrollByOneRow)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
