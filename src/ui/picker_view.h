#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/gesture.h"
#include "ui/label.h"
#include "ui/view.h"

namespace ui {

class PickerView;

class PickerViewDataSource {
 public:
  virtual ~PickerViewDataSource() = default;
  virtual int numberOfComponentsInPickerView(PickerView& picker) = 0;
  virtual int pickerViewNumberOfRowsInComponent(PickerView& picker, int component) = 0;
};

class PickerViewDelegate {
 public:
  virtual ~PickerViewDelegate() = default;
  virtual std::optional<std::string> pickerViewTitleForRow(PickerView& picker, int row, int component) {
    return (void)picker, (void)row, (void)component, std::nullopt;
  }
  // The member turned a wheel to the row (not told for selectRow in code).
  virtual void pickerViewDidSelectRow(PickerView& picker, int row, int component) { (void)picker, (void)row, (void)component; }
  virtual double pickerViewWidthForComponent(PickerView& picker, int component) {
    return (void)picker, (void)component, -1;
  }
};

// Wheels of rows side by side, each with one selected row in the middle band. It shows the selected
// row of each wheel and two rows above and below it as labels (the host paints them; the driver reads
// them). A vertical drag on a wheel turns it by a row per 36 points; a tap on a row above or below
// turns the wheel to it; either tells the delegate when the wheel comes to rest. On the desktop the
// mouse wheel over a column and the arrow keys turn it by whole rows (stepRow()); of several wheels,
// the one the keys turn is in hand, marked by a band behind its selected row, and Left and Right move
// the hand to its neighbour (moveComponentInHand()).
class PickerView : public View {
 public:
  explicit PickerView(Rect frame = {0, 0, 320, 216});
  void didInit() override;

  void setDataSource(std::weak_ptr<PickerViewDataSource> dataSource);
  void setDelegate(std::weak_ptr<PickerViewDelegate> delegate);
  std::shared_ptr<PickerViewDataSource> dataSource() const { return dataSource_.lock(); }
  std::shared_ptr<PickerViewDelegate> delegate() const { return delegate_.lock(); }
  bool showsSelectionIndicator() const { return showsIndicator_; }
  void setShowsSelectionIndicator(bool shows);

  int numberOfComponents() const { return int(wheels_.size()); }
  int numberOfRowsInComponent(int component) const;
  // -1 when the wheel has no rows.
  int selectedRowInComponent(int component) const;
  // Turns the wheel in code: the delegate is not told.
  void selectRow(int row, int component, bool animated);
  void reloadAllComponents();
  void reloadComponent(int component);

  // As the member turning the wheel to the row: selects it and tells the delegate.
  void pickRow(int row, int component);
  // As the member turning the wheel by `rows` (down the list when positive), stopping at its ends;
  // false when it could not move.
  bool stepRow(int component, int rows);
  // The wheel the arrow keys turn: the one the member turned last or moved to (the first until then).
  int componentInHand() const { return inHand_; }
  // Moves the hand `by` wheels to the right (left when negative), stopping at the ends; false when it
  // could not move.
  bool moveComponentInHand(int by);
  // The wheel at a point of the picker, -1 outside them.
  int componentAtPoint(Point point) const { return componentAt(point.x); }

  void layoutSubviews() override;
  static constexpr double kRowHeight = 36;
  static constexpr int kRowsAround = 2;

 private:
  struct Wheel {
    int rows = 0;
    int selected = 0;
    std::shared_ptr<View> column;
    std::vector<std::shared_ptr<Label>> labels;  // 2 * kRowsAround + 1, top to bottom
  };
  void loadWheels();
  void refreshWheel(int component);
  std::string titleFor(int row, int component);
  int componentAt(double x) const;
  void handlePan(PanGestureRecognizer* pan);
  void handleTap(TapGestureRecognizer* tap);

  std::weak_ptr<PickerViewDataSource> dataSource_;
  std::weak_ptr<PickerViewDelegate> delegate_;
  std::vector<Wheel> wheels_;
  std::shared_ptr<View> bandTop_, bandBottom_;
  std::shared_ptr<View> handMark_;  // behind the selected row of the wheel in hand, when there are several
  int panComponent_ = -1;
  int panStartRow_ = 0;
  int inHand_ = 0;
  bool showsIndicator_ = true;
  bool loaded_ = false;
};

}  // namespace ui
