#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/button.h"
#include "ui/text_field.h"
#include "ui/view.h"

namespace ui {

class SearchBar;

// Optional methods with the platform's defaults.
class SearchBarDelegate {
 public:
  virtual ~SearchBarDelegate() = default;
  virtual bool searchBarShouldBeginEditing(SearchBar& bar) { return (void)bar, true; }
  virtual void searchBarTextDidBeginEditing(SearchBar& bar) { (void)bar; }
  virtual bool searchBarShouldEndEditing(SearchBar& bar) { return (void)bar, true; }
  virtual void searchBarTextDidEndEditing(SearchBar& bar) { (void)bar; }
  // searchBar:textDidChange: on the platform.
  virtual void searchBarTextDidChange(SearchBar& bar, const std::string& text) { (void)bar, (void)text; }
  virtual void searchBarSearchButtonClicked(SearchBar& bar) { (void)bar; }
  virtual void searchBarCancelButtonClicked(SearchBar& bar) { (void)bar; }
};

// A rounded search field on a bar, with an optional "取消" button at its right. Editing happens in its
// text field (searchField(): the host's edit goes there); the delegate hears of it in the bar's terms,
// the return key is the search button. Without a frame of its own it is 44 points high and as wide as
// it may be (as a navigation bar's title view it takes the room between the items).
class SearchBar : public View, public TextFieldDelegate {
 public:
  explicit SearchBar(Rect frame = {});
  void didInit() override;

  std::string text() const { return field_->text(); }
  void setText(std::optional<std::string> text) { field_->setText(std::move(text)); }
  const std::optional<std::string>& placeholder() const { return field_->placeholder(); }
  void setPlaceholder(std::optional<std::string> placeholder) { field_->setPlaceholder(std::move(placeholder)); }
  void setDelegate(std::weak_ptr<SearchBarDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<SearchBarDelegate> delegate() const { return delegate_.lock(); }

  bool showsCancelButton() const { return showsCancel_; }
  void setShowsCancelButton(bool shows, bool animated = false);
  // The bar under the field with scope buttons; it only takes room when there are titles.
  bool showsScopeBar() const { return showsScopeBar_; }
  void setShowsScopeBar(bool shows);
  const std::vector<std::string>& scopeButtonTitles() const { return scopeTitles_; }
  void setScopeButtonTitles(std::vector<std::string> titles);
  bool isTranslucent() const { return translucent_; }
  void setTranslucent(bool translucent) { translucent_ = translucent; }
  std::optional<Color> barTintColor() const { return barTint_; }
  void setBarTintColor(std::optional<Color> color);
  KeyboardType keyboardType() const { return field_->keyboardType(); }
  void setKeyboardType(KeyboardType type) { field_->setKeyboardType(type); }

  const std::shared_ptr<TextField>& searchField() const { return field_; }
  const std::shared_ptr<Button>& cancelButton() const { return cancel_; }

  bool isFirstResponder() const { return field_->isFirstResponder(); }
  bool becomeFirstResponder() override { return field_->becomeFirstResponder(); }
  bool resignFirstResponder() override { return field_->resignFirstResponder(); }

  Size intrinsicContentSize() const override;
  Size sizeThatFits(Size size) const override;
  void layoutSubviews() override;

  // The field reports here.
  bool textFieldShouldBeginEditing(TextField& field) override;
  void textFieldDidBeginEditing(TextField& field) override;
  bool textFieldShouldEndEditing(TextField& field) override;
  void textFieldDidEndEditing(TextField& field) override;
  bool textFieldShouldReturn(TextField& field) override;

  static constexpr double kHeight = 44;

 private:
  void fieldChanged();
  void cancelTapped();

  std::weak_ptr<SearchBarDelegate> delegate_;
  std::shared_ptr<TextField> field_;
  std::shared_ptr<Button> cancel_;
  std::vector<std::string> scopeTitles_;
  std::optional<Color> barTint_;
  bool showsCancel_ = false;
  bool showsScopeBar_ = false;
  bool translucent_ = true;
};

}  // namespace ui
