// The merchant page ("bespeaks/seller_data") of a reply whose shop address and introduction are each a
// run of text without a space, shown offscreen by the Qt host: each iteration pushes the screen, answers
// the reply and lays out and paints the screen until the introduction has loaded. 1 MB each is the
// figure to meet (under 100 ms); the other sizes show how the cost grows.
#include <QApplication>

#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "api/api_client.h"
#include "base/http/recording_transport.h"
#include "base/testing/temp_home.h"
#include "host/painter.h"
#include "host/session.h"
#include "merchant/seller_detail_vc.h"
#include "model/store.h"
#include "ui/navigation_controller.h"

namespace {

using nlohmann::json;

void BM_MerchantPageOfHugeTexts(benchmark::State& state) {
  base::testing::TempHome home{"merchant-bench"};
  home.setSetting("signingKey", "0123456789ABCDEF0123456789ABCDEF");
  home.setSetting("apiBaseURL", "http://api.test/app/");
  home.setSetting("imageRoot", "http://api.test/");
  model::Store::resetShared();
  host::Session session;
  auto transport = std::make_shared<base::http::RecordingTransport>();
  api::APIClient::setTransportForTesting(transport);
  api::APIClient::sharedClient().setBaseURL("http://api.test/app/");

  const auto bytes = size_t(state.range(0));
  const json shop = {{"status", "y"},
                     {"shop",
                      {{"id", "5"},
                       {"name", "西湖宾馆"},
                       {"mobile", "0571-8888"},
                       {"address", "杭州" + std::string(bytes, 'x')},
                       {"note", "<p>" + std::string(bytes, 'y') + "</p>"}}}};
  const base::http::Answer reply = base::http::Answer::json(shop);

  auto nav = ui::make<ui::NavigationController>(ui::make<ui::ViewController>());
  session.driver().show(nav);
  session.changed();
  for (auto _ : state) {
    state.PauseTiming();
    auto screen = ui::make<merchant::SellerDetailVC>();
    screen->seller()->iD = "5";
    screen->setBespeakid("960");
    nav->pushViewController(screen, false);
    session.settle();
    session.changed();
    state.ResumeTiming();

    for (const auto& request : transport->requests()) {
      if (!request.answered && request.url().ends_with("bespeaks/seller_data")) transport->answer(request.id, reply);
    }
    auto& note = *screen->hotelNoteView();
    session.runUntil([&] { return !note.html().empty() && !note.isLoading(); }, 600);
    session.changed();
    benchmark::DoNotOptimize(host::renderScreen());

    state.PauseTiming();
    nav->popViewControllerAnimated(false);
    transport->clear();
    session.settle();
    state.ResumeTiming();
  }
  api::APIClient::setTransportForTesting(nullptr);
  model::Store::resetShared();
}
BENCHMARK(BM_MerchantPageOfHugeTexts)->Arg(1 << 10)->Arg(64 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  int qtArgc = 1;
  QApplication qt(qtArgc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
