#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/view.h"

namespace ui {

class TableView;

enum class TableViewCellStyle : uint8_t { Default = 0, Value1 = 1, Value2 = 2, Subtitle = 3 };
enum class TableViewCellSelectionStyle : uint8_t { None = 0, Blue = 1, Gray = 2, Default = 3 };
enum class TableViewCellAccessoryType : uint8_t {
  None = 0, DisclosureIndicator = 1, DetailDisclosureButton = 2, Checkmark = 3, DetailButton = 4,
};
enum class TableViewCellEditingStyle : uint8_t { None = 0, Delete = 1, Insert = 2 };

// One row of a table. Screens put their views into contentView(); the styles lay out the built-in text
// label, detail label (value-1: title left, detail right in grey; subtitle: detail under the title)
// and image view, each made on first use. The accessory (a built-in indicator or the accessory view)
// stands at the right, and the content view ends left of it. A table reuses a cell by its identifier
// with all its subviews; prepareForReuse() runs before it is handed out again.
class TableViewCell : public View {
 public:
  explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::Default,
                         std::optional<std::string> reuseIdentifier = std::nullopt);
  void didInit() override;

  TableViewCellStyle style() const { return style_; }
  const std::optional<std::string>& reuseIdentifier() const { return reuseIdentifier_; }
  const std::shared_ptr<View>& contentView() const { return contentView_; }
  const std::shared_ptr<Label>& textLabel();
  // nullptr in the default style, as on the platform.
  const std::shared_ptr<Label>& detailTextLabel();
  const std::shared_ptr<ImageView>& imageView();

  TableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
  void setSelectionStyle(TableViewCellSelectionStyle style);
  TableViewCellAccessoryType accessoryType() const { return accessoryType_; }
  void setAccessoryType(TableViewCellAccessoryType type);
  // A custom accessory: shown in place of the accessory type's indicator.
  const std::shared_ptr<View>& accessoryView() const { return accessoryView_; }
  void setAccessoryView(std::shared_ptr<View> view);
  // Shown behind the content while the cell is highlighted or selected (a light grey by default);
  // never with the selection style none.
  const std::shared_ptr<View>& selectedBackgroundView();
  void setSelectedBackgroundView(std::shared_ptr<View> view);

  bool isSelected() const { return selected_; }
  bool isHighlighted() const { return highlighted_; }
  void setSelected(bool selected) { setSelected(selected, false); }
  void setHighlighted(bool highlighted) { setHighlighted(highlighted, false); }
  // Subclasses restyle themselves here and call the base.
  virtual void setSelected(bool selected, bool animated);
  virtual void setHighlighted(bool highlighted, bool animated);
  // Before the table hands the cell out again: highlight, selection and delete confirmation are reset.
  virtual void prepareForReuse();

  // The separator line along the bottom edge; the table shows it for its single-line style.
  const std::shared_ptr<View>& separatorView() const { return separator_; }
  // The "删除" button a swipe reveals (made on first use).
  bool showsDeleteConfirmation() const { return deleteShown_; }
  const std::shared_ptr<Button>& deleteConfirmationButton();

  TableView* tableView() const;

  void layoutSubviews() override;
  void touchesBegan(const Touch& touch) override;
  void touchesEnded(const Touch& touch) override;
  void touchesCancelled(const Touch& touch) override;

  static constexpr double kMargin = 15;

 private:
  friend class TableView;
  void setSeparator(bool shown, Color color, EdgeInsets inset);
  void setDeleteConfirmation(bool shown, const std::string& title);
  void refreshSelectionLook();
  std::shared_ptr<View> builtInAccessory();

  std::optional<std::string> reuseIdentifier_;
  std::shared_ptr<View> contentView_;
  std::shared_ptr<Label> textLabel_;
  std::shared_ptr<Label> detailLabel_;
  std::shared_ptr<ImageView> imageView_;
  std::shared_ptr<View> accessoryView_;
  std::shared_ptr<View> shownAccessory_;  // the accessory view or the built-in indicator in the cell
  std::shared_ptr<View> selectedBackground_;
  std::shared_ptr<View> separator_;
  std::shared_ptr<Button> deleteButton_;
  EdgeInsets separatorInset_;
  TableViewCellStyle style_;
  TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::Default;
  TableViewCellAccessoryType accessoryType_ = TableViewCellAccessoryType::None;
  bool selected_ = false;
  bool highlighted_ = false;
  bool deleteShown_ = false;
};

using TableViewCellPtr = std::shared_ptr<TableViewCell>;

}  // namespace ui
