#pragma once

#include <memory>
#include <string>

#include "ui/application.h"
#include "ui/color.h"
#include "ui/label.h"
#include "ui/view_controller.h"
#include "ui/window.h"

namespace host::demo {

// The theme colour of the navigation bars.
inline constexpr ui::Color kThemeColor = ui::Color::rgb(0.008f, 0.729f, 0.616f);

// The home tab's screen: a greeting, wrapped Chinese text, a struck-through price, a picture, a
// button that opens the detail screen, a tap counter, and a line that tells what the system delivered.
class HomeVC : public ui::ViewController {
 public:
  void viewDidLoad() override;
  void showDelivery(const std::string& text);
  int taps() const { return taps_; }

 private:
  void openDetail();
  void countTap();

  std::shared_ptr<ui::Label> delivery_, counter_;
  int taps_ = 0;
};

class DetailVC : public ui::ViewController {
 public:
  void viewDidLoad() override;
};

// A long list in a scroll view.
class ListVC : public ui::ViewController {
 public:
  void viewDidLoad() override;
  static constexpr int kRows = 40;
  static constexpr double kRowHeight = 44;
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
