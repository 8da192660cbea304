// A merchant's set menus in the service layout (a name, two prices and a wrapping description a row)
// and the second-level classes in the three-column picture grid, each list built from a server's reply
// and laid out: every iteration makes the rows or tiles anew and lays the screen out, with the headless
// driver's fixed text measurer. 1,000 of each is the figure to meet (under 50 ms); the other sizes show
// how the cost grows.
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "api/api_client.h"
#include "base/http/recording_transport.h"
#include "base/testing/temp_home.h"
#include "catalogue/class_second_vc.h"
#include "merchant/seller_detail_vc.h"
#include "model/store.h"
#include "ui/navigation_controller.h"
#include "ui/testing/driver.h"

namespace {

using nlohmann::json;

// A clean device whose shared client answers through a recording transport, and a window.
struct Device {
  Device() {
    home.setSetting("signingKey", "0123456789ABCDEF0123456789ABCDEF");
    home.setSetting("apiBaseURL", "http://api.test/app/");
    home.setSetting("imageRoot", "http://api.test/");
    model::Store::resetShared();
    driver = std::make_unique<ui::testing::Driver>();
    api::APIClient::setTransportForTesting(transport);
    api::APIClient::sharedClient().setBaseURL("http://api.test/app/");
  }
  ~Device() {
    driver.reset();
    api::APIClient::setTransportForTesting(nullptr);
    model::Store::resetShared();
  }
  void show(ui::ViewControllerPtr screen) { driver->show(ui::make<ui::NavigationController>(std::move(screen))); }
  void answer(const std::string& path, const json& reply) {
    for (const auto& request : transport->requests()) {
      if (!request.answered && request.url().ends_with(path)) transport->answerJSON(request.id, reply);
    }
    driver->settle();
  }
  void layOut() { driver->keyWindow()->layoutIfNeeded(); }

  base::testing::TempHome home{"bench"};
  std::shared_ptr<base::http::RecordingTransport> transport = std::make_shared<base::http::RecordingTransport>();
  std::unique_ptr<ui::testing::Driver> driver;
};

void BM_SetMenuRows(benchmark::State& state) {
  Device device;
  auto screen = ui::make<merchant::SellerDetailVC>();
  screen->seller()->iD = "5";
  screen->setBespeakid("972");
  device.show(screen);
  json combos = json::array();
  for (int i = 0; i < state.range(0); ++i) {
    combos.push_back({{"id", std::to_string(i)},
                      {"name", "双人套餐" + std::to_string(i)},
                      {"note", "含饮料两杯，周末可用，需提前一天预约，每桌限用一张"},
                      {"oldprice", "298"},
                      {"price", "198"}});
  }
  device.answer("bespeaks/set_meal", {{"status", "y"}, {"bespeaks", combos}});
  for (auto _ : state) {
    screen->loadHotelArrData();
    device.layOut();
  }
  const auto& rows = screen->comboView()->subviews();
  if (rows.size() != size_t(state.range(0)) || rows.back()->frame().height() < 71) {
    state.SkipWithError("the rows were not laid out");
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SetMenuRows)->Arg(250)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_GridTiles(benchmark::State& state) {
  Device device;
  auto screen = ui::make<catalogue::ClassSecondVC>();
  screen->setTypeId("630");
  device.show(screen);
  device.driver->advance(0.1);  // the screen asks for its classes
  json types = json::array();
  for (int i = 0; i < state.range(0); ++i) {
    types.push_back({{"_id", std::to_string(7000 + i)}, {"g_t_name", "分类" + std::to_string(i)}, {"pid", "630"}});
  }
  device.answer("products_app/product_type?", {{"status", "y"}, {"types", types}});
  for (auto _ : state) {
    screen->loadSub();
    device.layOut();
  }
  const auto& tiles = screen->contentView()->subviews();
  if (tiles.size() != size_t(state.range(0)) || tiles.back()->frame().width() <= 0) {
    state.SkipWithError("the tiles were not laid out");
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_GridTiles)->Arg(250)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
