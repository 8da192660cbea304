/*
 * Keeps a stored history of scanned texts and provides a screen to browse it.
 * GSScannerHistoryManager is a process-wide instance that loads the list from user defaults on
 * first use, keeps it newest first, caps it at kLimit items and writes the whole list back after
 * each change. GSScannerHistoryViewController shows the list in a table and lets a row be swiped
 * away. Choosing a row opens a detail panel over the table, with buttons to cancel, open the text
 * as a web link or copy it. The panel's text view carries the chosen text from the row tap to the
 * open and copy actions.
 */
#include "catalogue/scan_history_view_controller.h"

#include <algorithm>
#include <cctype>

#include "base/user_defaults.h"
#include "ui/alert.h"
#include "ui/application.h"
#include "ui/navigation_controller.h"
#include "ui/navigation_item.h"
#include "ui/pasteboard.h"
#include "ui/toolbar.h"

namespace catalogue {

bool openLinkIfWeb(const std::string& text) {
  std::string lower = text.substr(0, 8);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  bool web = lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
  auto& application = ui::Application::shared();
  // canOpenURL is asked only for web texts. The result is true only when the link was actually
  // opened.
  return web && application.canOpenURL(text) && application.openURL(text);
}

// ---------------------------------------------------------------- the store

GSScannerHistoryManager& GSScannerHistoryManager::defaultManager() {
  // The function-local static is built once, on the first call.
  static GSScannerHistoryManager manager;
  return manager;
}

const std::vector<std::string>& GSScannerHistoryManager::history() {
  // The list is read from user defaults only once. Changes made to the stored value after that are
  // not seen.
  if (!loaded_) {
    loaded_ = true;
    history_.clear();
    auto stored = base::UserDefaults::standard().value(kKey);
    // A missing key is stored as an empty array.
    if (stored.is_null()) {
      base::UserDefaults::standard().setValue(kKey, nlohmann::json::array());
    } else if (stored.is_array() &&
               std::all_of(stored.begin(), stored.end(), [](const auto& item) { return item.is_string(); })) {
      for (const auto& item : stored) history_.push_back(item.template get<std::string>());
    }
  }
  return history_;
}

void GSScannerHistoryManager::addHistoryItem(const std::string& item) {
  // Loading first keeps the stored items; without it, the first save would write only the new
  // item.
  history();
  // The newest item goes first. Duplicates are kept.
  history_.insert(history_.begin(), item);
  // Trimming drops the oldest items from the back until kLimit remain.
  checkHistoryCount();
  saveHistory();
}

void GSScannerHistoryManager::cleanHistory() {
  history();
  history_.clear();
  saveHistory();
}

void GSScannerHistoryManager::removeHistoryAtIndex(long index) {
  history();
  // An out-of-range index changes and saves nothing.
  if (index < 0 || size_t(index) >= history_.size()) return;
  history_.erase(history_.begin() + index);
  saveHistory();
}

void GSScannerHistoryManager::checkHistoryCount() {
  while (history_.size() > kLimit) history_.pop_back();
}

void GSScannerHistoryManager::saveHistory() { base::UserDefaults::standard().setValue(kKey, history_); }

// ---------------------------------------------------------------- the screen

void GSScannerHistoryViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  buildUI();
}

void GSScannerHistoryViewController::buildUI() {
  setTitle("历史记录");
  ui::View& root = *view();
  root.setBackgroundColor(ui::Color::white(0.95f));
  const double w = root.bounds().width(), h = root.bounds().height();

  auto back = ui::make<ui::BarButtonItem>("返回", ui::BarButtonItemStyle::Plain);
  back->setTarget(this, &GSScannerHistoryViewController::goBack);
  navigationItem().setLeftBarButtonItem(back);
  auto clean = ui::make<ui::BarButtonItem>("清空", ui::BarButtonItemStyle::Done);
  clean->setTarget(this, &GSScannerHistoryViewController::cleanHistory);
  navigationItem().setRightBarButtonItem(clean);

  root.addSubview(ui::make<ui::View>());
  // The table starts 64 points down, under the top bar.
  tb_ = ui::make<ui::TableView>(ui::Rect{0, 64, w, h - 64}, ui::TableViewStyle::Plain);
  tb_->setDataSource(ui::weakAs<ui::TableViewDataSource>(this));
  tb_->setDelegate(ui::weakAs<ui::TableViewDelegate>(this));
  root.addSubview(tb_);

  detailBG_ = ui::make<ui::View>(tb_->frame());
  // The dimming layer covers the table's frame in black at half alpha.
  detailBG_->setBackgroundColor(ui::Color::white(0, 0.5f));
  root.addSubview(detailBG_);

  // The panel is 160 tall, centred vertically with 20-point side margins. With h = 667 its top is
  // at 253.5.
  detailView_ = ui::make<ui::View>(ui::Rect{20, (h - 160) / 2, w - 40, 160});
  detailView_->setBackgroundColor(ui::Color::whiteColor());
  detailView_->setCornerRadius(8);
  detailView_->setClipsToBounds(true);
  root.addSubview(detailView_);

  const double panelWidth = detailView_->bounds().width();
  tv_ = ui::make<ui::TextView>(ui::Rect{10, 10, panelWidth - 20, 100});
  tv_->setEditable(false);
  tv_->setFont(ui::Font::systemFont(16));
  tv_->setBackgroundColor(ui::Color::rgb(0.904f, 1.0f, 0.923f));
  tv_->setBorderWidth(0.5f);
  tv_->setBorderColor(ui::Color::lightGray());
  detailView_->addSubview(tv_);

  auto toolbar = ui::make<ui::Toolbar>(ui::Rect{0, 120, panelWidth, 44});
  auto item = [this](const char* title, void (GSScannerHistoryViewController::*action)()) {
    auto button = ui::make<ui::BarButtonItem>(title, ui::BarButtonItemStyle::Done);
    button->setTarget(this, action);
    button->setWidth(90);
    return button;
  };
  // Flexible spaces spread the three 90-point buttons across the toolbar.
  toolbar->setItems({item("取消", &GSScannerHistoryViewController::dismissDetailView),
                     ui::make<ui::BarButtonItem>(ui::BarButtonSystemItem::FlexibleSpace),
                     item("打开", &GSScannerHistoryViewController::openHistory),
                     ui::make<ui::BarButtonItem>(ui::BarButtonSystemItem::FlexibleSpace),
                     item("复制", &GSScannerHistoryViewController::copyHistory)});
  detailView_->addSubview(toolbar);

  // The panel and the dimming layer start fully transparent until a row is chosen.
  detailBG_->setAlpha(0);
  detailView_->setAlpha(0);
}

int GSScannerHistoryViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
  return int(GSScannerHistoryManager::defaultManager().history().size());
}

ui::TableViewCellPtr GSScannerHistoryViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                    ui::IndexPath indexPath) {
  auto cell = table.dequeueReusableCellWithIdentifier("HistoryCell");
  if (!cell) {
    cell = ui::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, std::string("HistoryCell"));
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
  }
  const auto& history = GSScannerHistoryManager::defaultManager().history();
  // A row past the end of the history keeps its old text.
  if (size_t(indexPath.row) < history.size()) cell->textLabel()->setText(history[size_t(indexPath.row)]);
  return cell;
}

bool GSScannerHistoryViewController::tableViewCanEditRowAtIndexPath(ui::TableView&, ui::IndexPath) { return true; }

void GSScannerHistoryViewController::tableViewCommitEditingStyle(ui::TableView& table,
                                                                  ui::TableViewCellEditingStyle style,
                                                                  ui::IndexPath indexPath) {
  if (style != ui::TableViewCellEditingStyle::Delete) return;
  // The store shrinks before deleteRows, so the count the table reads back is one fewer, matching
  // the deletion.
  table.beginUpdates();
  GSScannerHistoryManager::defaultManager().removeHistoryAtIndex(indexPath.row);
  table.deleteRowsAtIndexPaths({indexPath}, ui::TableViewRowAnimation::Automatic);
  table.endUpdates();
}

void GSScannerHistoryViewController::tableViewDidSelectRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
  const auto& history = GSScannerHistoryManager::defaultManager().history();
  if (size_t(indexPath.row) >= history.size()) return;
  // The row's text goes into the panel, where openHistory and copyHistory read it.
  tv_->setText(history[size_t(indexPath.row)]);
  showDetailView();
}

void GSScannerHistoryViewController::showDetailView() {
  // The strong self keeps the screen alive until the animation block runs.
  auto self = ui::shared(this);
  ui::View::animate(0.3, [self] {
    self->detailBG_->setAlpha(1);
    self->detailView_->setAlpha(1);
  });
}

void GSScannerHistoryViewController::dismissDetailView() {
  auto self = ui::shared(this);
  ui::View::animate(0.3, [self] {
    self->detailBG_->setAlpha(0);
    self->detailView_->setAlpha(0);
  });
  // The text is cleared at once, not after the fade.
  tv_->setText("");
}

void GSScannerHistoryViewController::copyHistory() {
  // The text is read before dismissDetailView, because dismissing clears it.
  std::string text = tv_->text();
  dismissDetailView();
  ui::Pasteboard::generalPasteboard().setString(text);
  ui::AlertView::showMessage("提示", "目标链接已复制到粘贴板", "知道了");
}

void GSScannerHistoryViewController::openHistory() {
  std::string text = tv_->text();
  dismissDetailView();
  // The alert shows when the text is not a web link or could not be opened.
  if (!openLinkIfWeb(text)) ui::AlertView::showMessage("提示", "目标链接无法打开", "知道了");
}

void GSScannerHistoryViewController::cleanHistory() {
  GSScannerHistoryManager::defaultManager().cleanHistory();
  // The table reloads because the store is now empty.
  tb_->reloadData();
}

void GSScannerHistoryViewController::goBack() {
  if (navigationController()) navigationController()->popViewControllerAnimated(true);
}

}  // namespace catalogue
