// Mapping a page of goods from the reply text, and writing the food cart in one transaction.
#include <unistd.h>

#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "model/mapping.h"
#include "model/models.h"
#include "model/store.h"

namespace {

// Builds the reply text for one page of 20 goods. Prices and counts come both as strings ("89.00",
// "35") and as numbers (69.5, 700), so the mapping meets both forms in one reply.
std::string goodsPage() {
  nlohmann::json products = nlohmann::json::array();
  for (int i = 0; i < 20; ++i) {
    products.push_back({{"_id", std::to_string(1000 + i)}, {"branch_id", "3"}, {"g_type_id", "824"},
                        {"parent_user_id", "12"}, {"g_name", "有机大米 5kg 装 第" + std::to_string(i) + "号"},
                        {"g_img", "upload/2024/goods_" + std::to_string(i) + ".jpg"}, {"g_yprice", "89.00"},
                        {"g_price", 69.5}, {"g_code", "6901234567890"}, {"g_integral", 700},
                        {"g_note", "<p>产地直供，当季新米。</p>"}, {"g_num", "35"}, {"g_unit", "袋"},
                        {"g_size", "5kg，10kg"}, {"g_color", ""}, {"begintime", "2024-05-01 10:00:00"},
                        {"endtime", "2024-05-03 22:00:00"}, {"sales_volume", 120}, {"sort", "1"}, {"shop_id", "77"}});
  }
  return nlohmann::json{{"status", "y"}, {"info", "成功"}, {"products", products}}.dump();
}

void BM_MapGoodsPage(benchmark::State& state) {
  // The text is built once. Each iteration parses it again and maps it, so the timing includes the
  // JSON parse as well as the mapping.
  const std::string text = goodsPage();
  for (auto _ : state) {
    auto reply = nlohmann::json::parse(text);
    auto goods = model::listFromJSON<model::GoodsThumb>(reply["products"]);
    benchmark::DoNotOptimize(goods);
  }
}
BENCHMARK(BM_MapGoodsPage)->Unit(benchmark::kMicrosecond);

void BM_InsertFoodCart1000(benchmark::State& state) {
  // The folder is named by process id so that two bench processes do not share a database file.
  auto dir = std::filesystem::temp_directory_path() / ("quill-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  {
    model::Store store(dir / "store.sqlite");
    model::Models<model::FoodGoods> lines;
    for (int i = 0; i < 1000; ++i) {
      auto line = std::make_shared<model::FoodGoods>();
      line->memberId = "9";
      // With i % 7 the 1000 lines spread over seven shops, and with 1 + i % 3 the quantities cycle
      // through 1, 2 and 3.
      line->shopId = std::to_string(i % 7);
      line->shopName = "面馆";
      line->goods_id = std::to_string(i);
      line->name = "牛肉拉面";
      line->picture = "upload/food/" + std::to_string(i) + ".jpg";
      line->posted_price = 18;
      line->price = 15.5;
      line->num = 1 + i % 3;
      lines.push_back(line);
    }
    for (auto _ : state) {
      // The clearing is left out of the timing, so each timed insert writes all 1000 rows into an
      // emptied table. A false result ends the benchmark with an error instead of reporting a
      // time.
      state.PauseTiming();
      store.clear<model::FoodGoods>();
      state.ResumeTiming();
      if (!store.insert(lines)) state.SkipWithError("insert failed");
    }
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_InsertFoodCart1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
