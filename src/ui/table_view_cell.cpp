/*
 * Builds one table row as a view: a content view holding a text label, detail label and image,
 * plus an optional accessory, a selected-background view, a separator line and a
 * delete-confirmation button. The getters for these subviews create them on first use and call
 * setNeedsLayout. layoutSubviews then places everything by the cell style. The selected and
 * highlighted flags both go through refreshSelectionLook, which shows or hides the background.
 * While the cell's superview is a TableView, touches and the delete button's taps go to that table
 * instead of the default View handling.
 */
#include "ui/table_view_cell.h"

#include "ui/glyph_view.h"
#include "ui/table_view.h"

namespace ui {

namespace {
// Space on each side of the delete button's title, so the button is the title width plus 30 points
// (a 34-point title gives a 64-point button).
constexpr double kDeleteButtonPadding = 15;
}

TableViewCell::TableViewCell(TableViewCellStyle style, std::optional<std::string> reuseIdentifier)
    : View({0, 0, 320, 44}), reuseIdentifier_(std::move(reuseIdentifier)), style_(style) {
  setBackgroundColor(Color::whiteColor());
  // Made here, so a subclass's constructor can fill it.
  contentView_ = make<View>(bounds());
  addSubview(contentView_);
}

void TableViewCell::didInit() { View::didInit(); }

const std::shared_ptr<Label>& TableViewCell::textLabel() {
  if (!textLabel_) {
    textLabel_ = make<Label>();
    textLabel_->setFont(Font::systemFont(17));
    contentView_->addSubview(textLabel_);
    setNeedsLayout();
  }
  return textLabel_;
}

const std::shared_ptr<Label>& TableViewCell::detailTextLabel() {
  // In the Default style no detail label is ever made, so this returns a null pointer. Subtitle
  // gets 12-point black text. Value1 and Value2 get 17-point grey text, right-aligned only for
  // Value1.
  if (!detailLabel_ && style_ != TableViewCellStyle::Default) {
    detailLabel_ = make<Label>();
    bool subtitle = style_ == TableViewCellStyle::Subtitle;
    detailLabel_->setFont(Font::systemFont(subtitle ? 12 : 17));
    detailLabel_->setTextColor(subtitle ? Color::black() : Color::white(0.56f));
    if (style_ == TableViewCellStyle::Value1) detailLabel_->setTextAlignment(TextAlignment::Right);
    contentView_->addSubview(detailLabel_);
    setNeedsLayout();
  }
  return detailLabel_;
}

const std::shared_ptr<ImageView>& TableViewCell::imageView() {
  if (!imageView_) {
    imageView_ = make<ImageView>();
    // Index 0 puts the image behind any labels already in the content view.
    contentView_->insertSubview(imageView_, 0);
    setNeedsLayout();
  }
  return imageView_;
}

void TableViewCell::setSelectionStyle(TableViewCellSelectionStyle style) {
  selectionStyle_ = style;
  refreshSelectionLook();
}

std::shared_ptr<View> TableViewCell::builtInAccessory() {
  switch (accessoryType_) {
    case TableViewCellAccessoryType::None: return nullptr;
    case TableViewCellAccessoryType::DisclosureIndicator: return make<GlyphView>(Glyph::Chevron, Color::white(0.78f), 13);
    case TableViewCellAccessoryType::Checkmark: return make<GlyphView>(Glyph::Checkmark, tintColor(), 14);
    case TableViewCellAccessoryType::DetailDisclosureButton:
    case TableViewCellAccessoryType::DetailButton: {
      auto info = make<GlyphView>(Glyph::Info, tintColor(), 22);
      info->setBorderWidth(1);
      info->setBorderColor(tintColor());
      info->setCornerRadius(11);
      return info;
    }
  }
  return nullptr;
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType type) {
  if (type == accessoryType_) return;
  accessoryType_ = type;
  // Re-running setAccessoryView with the current custom view picks the glyph for the new type only
  // when no custom view is set.
  setAccessoryView(accessoryView_);
}

void TableViewCell::setAccessoryView(std::shared_ptr<View> view) {
  accessoryView_ = std::move(view);
  // A view is removed only if it is still this cell's subview, so one the caller has moved
  // elsewhere is left alone.
  if (shownAccessory_ && shownAccessory_->superview() == this) shownAccessory_->removeFromSuperview();
  shownAccessory_ = accessoryView_ ? accessoryView_ : builtInAccessory();
  if (shownAccessory_) addSubview(shownAccessory_);
  setNeedsLayout();
}

const std::shared_ptr<View>& TableViewCell::selectedBackgroundView() {
  if (!selectedBackground_) {
    selectedBackground_ = make<View>();
    selectedBackground_->setBackgroundColor(Color::white(0.85f));
    selectedBackground_->setHidden(true);
    // Index 0 keeps the background behind the content view and the accessory.
    insertSubview(selectedBackground_, 0);
  }
  return selectedBackground_;
}

void TableViewCell::setSelectedBackgroundView(std::shared_ptr<View> view) {
  // The old view is taken out only if it is still attached to this cell.
  if (selectedBackground_ && selectedBackground_->superview() == this) selectedBackground_->removeFromSuperview();
  selectedBackground_ = std::move(view);
  if (selectedBackground_) insertSubview(selectedBackground_, 0);
  refreshSelectionLook();
}

void TableViewCell::setSelected(bool selected, bool animated) {
  (void)animated;
  selected_ = selected;
  refreshSelectionLook();
}

void TableViewCell::setHighlighted(bool highlighted, bool animated) {
  (void)animated;
  highlighted_ = highlighted;
  refreshSelectionLook();
}

void TableViewCell::refreshSelectionLook() {
  // With the None style, a selected or highlighted cell still shows no background.
  bool shown = (selected_ || highlighted_) && selectionStyle_ != TableViewCellSelectionStyle::None;
  // Nothing to show and no view yet: return without creating one, so cells that are never selected
  // never get a background view.
  if (!shown && !selectedBackground_) return;
  selectedBackgroundView()->setHidden(!shown);
  setNeedsLayout();
}

void TableViewCell::prepareForReuse() {
  if (highlighted_) setHighlighted(false, false);
  if (selected_) setSelected(false, false);
  if (deleteShown_) setDeleteConfirmation(false, {});
}

const std::shared_ptr<Button>& TableViewCell::deleteConfirmationButton() {
  if (!deleteButton_) {
    deleteButton_ = make<Button>(ButtonType::Custom);
    deleteButton_->setBackgroundColor(Color::rgb(1, 0.231f, 0.188f));
    deleteButton_->setTitleColor(Color::whiteColor(), ControlStateNormal);
    deleteButton_->titleLabel()->setFont(Font::systemFont(17));
    deleteButton_->setHidden(true);
    // The action is held by the cell's own button, so it keeps a weak pointer to avoid a reference
    // cycle; after the cell is gone, the lock fails and the tap does nothing.
    std::weak_ptr<Object> weak = weak_from_this();
    deleteButton_->addAction([weak](Control&) {
      auto self = std::static_pointer_cast<TableViewCell>(weak.lock());
      if (!self) return;
      if (TableView* table = self->tableView()) table->deleteButtonTapped(*self);
    }, ControlEventTouchUpInside);
    insertSubview(deleteButton_, 0);
  }
  return deleteButton_;
}

void TableViewCell::setDeleteConfirmation(bool shown, const std::string& title) {
  // Hiding an already hidden button does nothing, but showing it again still goes on to update the
  // title.
  if (shown == deleteShown_ && !shown) return;
  deleteShown_ = shown;
  if (shown) deleteConfirmationButton()->setTitle(title, ControlStateNormal);
  if (deleteButton_) deleteButton_->setHidden(!shown);
  setNeedsLayout();
}

void TableViewCell::setSeparator(bool shown, Color color, EdgeInsets inset) {
  // No separator view is created just to be hidden.
  if (!shown && !separator_) return;
  if (!separator_) {
    separator_ = make<View>();
    separator_->setUserInteractionEnabled(false);
    addSubview(separator_);
  }
  separator_->setHidden(!shown);
  separator_->setBackgroundColor(color);
  if (inset != separatorInset_) {
    separatorInset_ = inset;
    setNeedsLayout();
  }
  // The line stays in front of anything added since.
  if (subviews().back() != separator_) bringSubviewToFront(separator_.get());
}

// Only a direct superview counts, so a cell outside a table returns null here.
TableView* TableViewCell::tableView() const { return dynamic_cast<TableView*>(superview()); }

void TableViewCell::layoutSubviews() {
  View::layoutSubviews();
  const Rect b = bounds();
  double shift = 0;
  if (deleteShown_ && deleteButton_) {
    Size title = deleteButton_->titleLabel()->intrinsicContentSize();
    // The delete button takes this width at the right edge; the accessory and content below move
    // left by the same amount.
    shift = title.width + 2 * kDeleteButtonPadding;
    deleteButton_->setFrame({b.width() - shift, 0, shift, b.height()});
  }
  double contentWidth = b.width();
  if (shownAccessory_) {
    Size s = shownAccessory_->frame().size;
    if (s.isEmpty()) s = shownAccessory_->intrinsicContentSize();
    s = {std::max(0.0, s.width), std::max(0.0, s.height)};
    shownAccessory_->setFrame({b.width() - kMargin - s.width - shift, (b.height() - s.height) / 2, s.width, s.height});
    // The content width leaves room for the accessory, the margin and a 10-point gap; the delete
    // shift is applied through the content view's x instead.
    contentWidth = b.width() - s.width - kMargin - 10;
  }
  // A negative x slides the whole content left under the revealed delete button.
  contentView_->setFrame({-shift, 0, std::max(0.0, contentWidth), b.height()});
  if (selectedBackground_) selectedBackground_->setFrame(b);
  if (separator_) {
    double thickness = 0.5;
    // A 0.5-point line along the bottom edge, narrowed by the left and right insets.
    separator_->setFrame({separatorInset_.left, b.height() - thickness,
                          std::max(0.0, b.width() - separatorInset_.left - separatorInset_.right), thickness});
  }

  // The built-in labels and image, by style.
  const Rect c = contentView_->bounds();
  double x = kMargin;
  if (imageView_ && imageView_->image()) {
    Size s = imageView_->image()->size();
    // The image is shrunk to the content height, keeping its aspect ratio: 80×80 in a 44-point row
    // becomes 44×44, while 60×40 keeps its size. A zero-height image gets zero width.
    double h = std::min(s.height, c.height());
    double w = s.height > 0 ? s.width * h / s.height : 0;
    imageView_->setFrame({x, (c.height() - h) / 2, w, h});
    x += w + kMargin;
  } else if (imageView_) {
    imageView_->setFrame({});
  }
  const double right = c.width() - kMargin;
  auto textSize = [](const std::shared_ptr<Label>& l) {
    // A label with no text counts as zero size, so it takes no space in the arithmetic below.
    return l && l->text() ? l->intrinsicContentSize() : Size{};
  };
  Size title = textSize(textLabel_), detail = textSize(detailLabel_);
  switch (style_) {
    case TableViewCellStyle::Default:
      if (textLabel_) textLabel_->setFrame({x, 0, std::max(0.0, right - x), c.height()});
      break;
    case TableViewCellStyle::Value1: {
      // The detail label keeps its natural width up to the space left, sits against the right
      // edge, and the title stops 10 points before it.
      double detailWidth = std::min(detail.width, std::max(0.0, right - x));
      if (detailLabel_) detailLabel_->setFrame({right - detailWidth, 0, detailWidth, c.height()});
      double titleRight = detailWidth > 0 ? right - detailWidth - 10 : right;
      if (textLabel_) textLabel_->setFrame({x, 0, std::max(0.0, std::min(title.width, titleRight - x)), c.height()});
      break;
    }
    case TableViewCellStyle::Value2: {
      // Value2 uses a fixed column: titles end 67 points past the margin, and details start 6
      // points after that.
      const double split = kMargin + 67;
      if (textLabel_) textLabel_->setFrame({x, 0, std::max(0.0, split - x), c.height()});
      if (detailLabel_) detailLabel_->setFrame({split + 6, 0, std::max(0.0, right - split - 6), c.height()});
      break;
    }
    case TableViewCellStyle::Subtitle: {
      // Subtitle stacks both labels and centres the pair vertically: a 20-point title and a
      // 15-point detail in a 44-point row start at y = 4.5.
      double total = title.height + detail.height;
      double y = (c.height() - total) / 2;
      if (textLabel_) textLabel_->setFrame({x, y, std::max(0.0, right - x), title.height});
      if (detailLabel_) detailLabel_->setFrame({x, y + title.height, std::max(0.0, right - x), detail.height});
      break;
    }
  }
}

void TableViewCell::touchesBegan(const Touch& touch) {
  if (TableView* table = tableView()) {
    table->cellTouchBegan(*this);
  } else {
    View::touchesBegan(touch);
  }
}

void TableViewCell::touchesEnded(const Touch& touch) {
  if (TableView* table = tableView()) {
    // Tells the table whether the finger lifted inside the cell, so a touch that was dragged off
    // the cell can be told apart from a tap.
    table->cellTouchEnded(*this, bounds().contains(touch.locationInView(this)));
  } else {
    View::touchesEnded(touch);
  }
}

void TableViewCell::touchesCancelled(const Touch& touch) {
  if (TableView* table = tableView()) {
    table->cellTouchCancelled(*this);
  } else {
    View::touchesCancelled(touch);
  }
}

}  // namespace ui
