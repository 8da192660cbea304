// A full layout pass of a screen of 200 constrained views, with the fixed text measurer; and the memory
// of a plain view (its object, its control block and its slot in the parent's list).
#include <malloc.h>

#include <string>

#include <benchmark/benchmark.h>

#include "ui/label.h"
#include "ui/scroll_view.h"
#include "ui/view.h"

namespace {

// Bytes in use on the heap, as the allocator counts them (with its own bookkeeping).
size_t heapInUse() { return mallinfo2().uordblks; }

using namespace ui;

std::shared_ptr<Label> label(const std::string& text, double size, const ViewPtr& parent) {
  auto l = make<Label>();
  l->setText(text);
  l->setFont(Font::systemFont(size));
  parent->addSubview(l);
  return l;
}

// A goods list as the screens build it: a scroll view whose content view holds 40 rows, each a row view
// with a picture, a name and two prices of equal width: 200 constrained views. Pins, sizes and centres,
// labels sized by their text, a minimum width, a centre-Y edge and equal widths.
struct GoodsScreen {
  ViewPtr root = make<View>(Rect{0, 0, 375, 667});
  std::shared_ptr<ScrollView> scroll = make<ScrollView>(Rect{0, 0, 375, 667});
  ViewPtr content = make<View>();

  explicit GoodsScreen(bool equalWidths) {
    root->addSubview(scroll);
    scroll->addSubview(content);
    content->makeConstraints({pinEdges(content.get(), scroll.get()), content->widthAnchor() == scroll->widthAnchor()});
    View* above = nullptr;
    for (int i = 0; i < 40; ++i) {
      auto row = make<View>();
      content->addSubview(row);
      row->makeConstraints({row->leftAnchor() == content->leftAnchor(), row->rightAnchor() == content->rightAnchor(),
                            row->heightAnchor() == 100,
                            above ? row->topAnchor() == above->bottomAnchor() + 1 : row->topAnchor() == content->topAnchor()});
      auto picture = make<View>();
      row->addSubview(picture);
      picture->makeConstraints({picture->leftAnchor() == row->leftAnchor() + 10, picture->centerYAnchor() == row->centerYAnchor(),
                                pinSize(picture.get(), {80, 80})});
      auto name = label("有机大米 5kg 装 第" + std::to_string(i) + "号", 14, row);
      name->setNumberOfLines(2);
      name->makeConstraints({name->leftAnchor() == picture->rightAnchor() + 13, name->rightAnchor() == row->rightAnchor() - 13,
                             name->topAnchor() == picture->topAnchor(), name->bottomAnchor() <= picture->centerYAnchor()});
      auto oldPrice = label("￥" + std::to_string(89 + i) + ".00", 12, row);
      auto newPrice = label("￥" + std::to_string(69 + i) + ".50", 15, row);
      oldPrice->makeConstraints({oldPrice->leftAnchor() == name->leftAnchor(), oldPrice->topAnchor() == picture->centerYAnchor(),
                                 oldPrice->widthAnchor() >= 60});
      if (equalWidths) {
        newPrice->makeConstraints({newPrice->leftAnchor() == oldPrice->rightAnchor(), newPrice->rightAnchor() == name->rightAnchor(),
                                   newPrice->widthAnchor() == oldPrice->widthAnchor(),
                                   newPrice->centerYAnchor() == oldPrice->centerYAnchor()});
      } else {
        newPrice->makeConstraints({newPrice->leftAnchor() == oldPrice->rightAnchor() + 10,
                                   newPrice->centerYAnchor() == oldPrice->centerYAnchor()});
      }
      above = row.get();
    }
    content->makeConstraints({content->bottomAnchor() == above->bottomAnchor()});
    root->layoutIfNeeded();
  }

  void fullPass() {
    scroll->setNeedsLayout();
    root->layoutIfNeeded();
  }
};

void BM_LayoutScreenOf200Views(benchmark::State& state) {
  setTextMeasurer(nullptr);
  GoodsScreen screen(state.range(0) != 0);
  for (auto _ : state) {
    screen.fullPass();
    benchmark::DoNotOptimize(screen.content->frame());
  }
  state.counters["contentHeight"] = screen.scroll->contentSize().height;
}
BENCHMARK(BM_LayoutScreenOf200Views)->Arg(0)->Arg(1)->ArgName("equalWidths")->Unit(benchmark::kMicrosecond);

void BM_PlainViewMemory(benchmark::State& state) {
  const int count = 1000;
  for (auto _ : state) {
    auto parent = make<View>();
    size_t before = heapInUse();
    for (int i = 0; i < count; ++i) parent->addSubview(make<View>());
    size_t bytes = heapInUse() - before;
    state.counters["bytesPerView"] = double(bytes) / count;
    benchmark::DoNotOptimize(parent);
  }
  state.counters["sizeofView"] = double(sizeof(View));
}
BENCHMARK(BM_PlainViewMemory)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
