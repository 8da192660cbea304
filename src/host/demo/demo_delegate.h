#pragma once

#include <memory>
#include <string>

#include "ui/application.h"
#include "ui/color.h"
#include "ui/label.h"
#include "ui/table_view.h"
#include "ui/text_field.h"
#include "ui/view_controller.h"
#include "ui/window.h"

namespace host::demo {

// The theme colour of the navigation bars.
inline constexpr ui::Color kThemeColor = ui::Color::rgb(0.008f, 0.729f, 0.616f);

// The home tab's screen: a greeting, wrapped Chinese text, a struck-through price, a picture, a
// button that opens the detail screen, a tap counter, a line that tells what the system delivered, and
// a phone number field whose return key shows the number in the HUD.
class HomeVC : public ui::ViewController {
 public:
  void viewDidLoad() override;
  void showDelivery(const std::string& text);
  int taps() const { return taps_; }
  const std::shared_ptr<ui::TextField>& phone() const { return phone_; }

 private:
  void openDetail();
  void countTap();
  void confirmPhone();

  std::shared_ptr<ui::Label> delivery_, counter_;
  std::shared_ptr<ui::TextField> phone_;
  int taps_ = 0;
};

class DetailVC : public ui::ViewController {
 public:
  void viewDidLoad() override;
};

// A long table between the bars: pulled down it refreshes (the HUD says so), pulled up at its end it
// loads kMoreRows more.
class ListVC : public ui::ViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
 public:
  void viewDidLoad() override;
  const std::shared_ptr<ui::TableView>& table() const { return table_; }
  int refreshes() const { return refreshes_; }

  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;

  static constexpr int kRows = 40;
  static constexpr int kMoreRows = 20;
  static constexpr double kRowHeight = 44;

 private:
  void refresh();
  void loadMore();

  std::shared_ptr<ui::TableView> table_;
  int rows_ = kRows;
  int refreshes_ = 0;
};

// A small application for the host's tests and benchmark: two tabs of navigation stacks in the theme
// colour. It takes URLs of the "quillmax-demo" scheme and shows remote notifications' alerts.
class DemoDelegate : public ui::ApplicationDelegate {
 public:
  bool applicationDidFinishLaunchingWithOptions(ui::Application& application, const ui::LaunchOptions& options) override;
  bool applicationOpenURL(ui::Application& application, const std::string& url, const std::string& sourceApplication,
                          const nlohmann::json& annotation) override;
  void applicationDidReceiveRemoteNotification(ui::Application& application, const nlohmann::json& userInfo) override;

  const std::shared_ptr<ui::Window>& window() const { return window_; }
  const std::shared_ptr<HomeVC>& home() const { return home_; }

 private:
  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<HomeVC> home_;
};

}  // namespace host::demo
