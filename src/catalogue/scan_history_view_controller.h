#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/table_view.h"
#include "ui/text_view.h"
#include "ui/view_controller.h"

namespace catalogue {

// Opens an http or https link in the browser; false (nothing opened) for any other text.
bool openLinkIfWeb(const std::string& text);

// The last scanned texts, newest first, at most 10, kept under the user default "kGSScannerHistory"
// (an array of texts) and written whole after every change. A stored value that is not an array of
// texts reads as empty. Main thread only.
class GSScannerHistoryManager {
 public:
  static GSScannerHistoryManager& defaultManager();

  // Read from the user defaults on first use; an empty array is stored at once when there is none.
  const std::vector<std::string>& history();
  void setHistory(const std::vector<std::string>& history) { (void)history; }
  void addHistoryItem(const std::string& item);
  void cleanHistory();
  void removeHistoryAtIndex(long index);
  // Forgets what it read (tests, after the user defaults changed).
  void reset() { loaded_ = false; history_.clear(); }

  static constexpr const char* kKey = "kGSScannerHistory";
  static constexpr size_t kLimit = 10;

 private:
  void checkHistoryCount();
  void saveHistory();

  std::vector<std::string> history_;
  bool loaded_ = false;
};

// The list of the stored scans: a tap shows the text on a panel that opens it as a link, copies it or
// closes; a swipe deletes one; "清空" clears them all.
class GSScannerHistoryViewController : public ui::ViewController,
                                       public ui::TableViewDataSource,
                                       public ui::TableViewDelegate {
 public:
  void viewDidLoad() override;
  void buildUI();

  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
  bool tableViewCanEditRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
  void tableViewCommitEditingStyle(ui::TableView& tableView, ui::TableViewCellEditingStyle style,
                                   ui::IndexPath indexPath) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;

  void showDetailView();
  void dismissDetailView();
  void copyHistory();
  void openHistory();
  void cleanHistory();
  void goBack();

  const std::shared_ptr<ui::TableView>& tb() const { return tb_; }
  const std::shared_ptr<ui::View>& detailView() const { return detailView_; }
  const std::shared_ptr<ui::View>& detailBG() const { return detailBG_; }
  const std::shared_ptr<ui::TextView>& tv() const { return tv_; }

 private:
  std::shared_ptr<ui::TableView> tb_;
  std::shared_ptr<ui::View> detailView_;
  std::shared_ptr<ui::View> detailBG_;
  std::shared_ptr<ui::TextView> tv_;
};

}  // namespace catalogue
