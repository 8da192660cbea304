#include "account/my_address_edit_vc.h"

#include "account/my_address_tvc.h"
#include "api/api_client.h"
#include "base/notification_center.h"
#include "base/run_loop.h"
#include "kit/navigation.h"
#include "kit/view_factories.h"
#include "ui/keyboard.h"
#include "ui/progress_hud.h"

namespace account {

namespace {

constexpr ui::Color kBackgroundColor = ui::Color::rgb(0.839f, 0.824f, 0.839f);

// A row's caption at the form's left, 70 wide, from `top` down `height`.
std::shared_ptr<ui::Label> caption(ui::View& form, const char* text, ui::Anchor top, double height) {
  auto label = UIView_AutoSize::newUILableWithText(form, std::string(text), ui::Color::gray(), ui::Font::systemFont(15));
  label->makeConstraints({label->topAnchor() == top, label->leftAnchor() == form.leftAnchor() + 10,
                          label->widthAnchor() == 70, label->heightAnchor() == height});
  return label;
}

// The input of a row, from its caption's right edge to 10 inside the form.
void placeInput(ui::View& input, ui::Label& label, ui::View& form) {
  input.makeConstraints({input.topAnchor() == label.topAnchor(), input.bottomAnchor() == label.bottomAnchor(),
                         input.leftAnchor() == label.rightAnchor(), input.rightAnchor() == form.rightAnchor() - 10});
}

std::shared_ptr<ui::View> lineUnder(ui::View& form, ui::Label& label, ui::View& input) {
  auto line = UIView_AutoSize::newDefaultLineView(form);
  line->makeConstraints({line->topAnchor() == label.bottomAnchor(), line->leftAnchor() == label.leftAnchor(),
                         line->rightAnchor() == input.rightAnchor(), line->heightAnchor() == 1});
  return line;
}

}  // namespace

std::string withoutEndingLineBreaks(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

void MyAddressEditVC::loadView() {
  kit::QUScrollVC::loadView();
  scrollView()->setBackgroundColor(kBackgroundColor);
  ui::View& content = *contentView();

  auto form = UIView_AutoSize::newUIViewWithBgColor(content, ui::Color::whiteColor());
  form->makeConstraints({form->topAnchor() == content.topAnchor() + 10, form->leftAnchor() == content.leftAnchor(),
                         form->widthAnchor() == content.widthAnchor()});

  auto nameCaption = caption(*form, "收货人:", form->topAnchor(), 45);
  nameField = UIView_AutoSize::newUITextFieldWithPlaceholder(*form, std::string("请输入收货人姓名"));
  placeInput(*nameField, *nameCaption, *form);
  auto line1 = lineUnder(*form, *nameCaption, *nameField);

  auto telCaption = caption(*form, "手机号码:", line1->bottomAnchor(), 45);
  telField = UIView_AutoSize::newUITextFieldWithPlaceholder(*form, std::string("请输入收货人联系电话"),
                                                            ui::KeyboardType::PhonePad);
  placeInput(*telField, *telCaption, *form);
  auto line2 = lineUnder(*form, *telCaption, *telField);

  auto addressCaption = caption(*form, "详细地址:", line2->bottomAnchor(), 80);
  addressTextView = UIView_AutoSize::newUITextView(*form);
  addressTextView->setPlaceholder(std::string("请输入详细地址"));
  addressTextView->setFont(ui::Font::systemFont(15));
  placeInput(*addressTextView, *addressCaption, *form);
  form->makeConstraints({form->bottomAnchor() == addressCaption->bottomAnchor()});

  auto save = UIView_Custom::addBButonWithTitle(content, std::string("保存"), this, &MyAddressEditVC::saveMethod);
  save->makeConstraints({save->topAnchor() == form->bottomAnchor() + 10, save->leftAnchor() == content.leftAnchor() + 10,
                         save->rightAnchor() == content.rightAnchor() - 10,
                         save->heightAnchor() == save->widthAnchor() * 0.13});
  content.makeConstraints({content.bottomAnchor() == save->bottomAnchor() + 20});
}

void MyAddressEditVC::viewDidLoad() {
  kit::QUScrollVC::viewDidLoad();
  setTitle(std::string(isAddState_ ? "新建地址" : "修改地址"));
  if (!isAddState_) {
    nameField->setText(address_->name);
    telField->setText(address_->mobile);
    addressTextView->setText(address_->address);
  }
}

void MyAddressEditVC::saveMethod() {
  if (saving_) return;
  ui::KeyboardManager::sharedManager().resignFirstResponder();
  model::Address edited = *address_;
  if (nameField->text().empty()) {
    ui::ProgressHUD::showErrorWithStatus(std::string("请输入姓名"));
    return;
  }
  edited.name = nameField->text();
  if (telField->text().empty()) {
    ui::ProgressHUD::showErrorWithStatus(std::string("请输入电话号码"));
    return;
  }
  edited.mobile = telField->text();
  const std::string where = withoutEndingLineBreaks(addressTextView->text());
  if (where.empty()) {
    ui::ProgressHUD::showErrorWithStatus(std::string("请输入详细地址"));
    return;
  }
  edited.address = where;

  if (!isAddState_) {
    saving_ = true;
    return send(edited);
  }
  if (lostAdd_ && lostAdd_->verdict == LostAdd::Verdict::MayBeMade) {
    ui::ProgressHUD::showErrorWithStatus(std::string(kMayBeInBookText));
    return;
  }
  auto book = book_.lock();
  auto undecided = book ? book->undecidedAdd() : nullptr;
  if (!undecided) {
    // Without the book, nothing can tell whether this form's lost add was made.
    if (lostAdd_ && lostAdd_->verdict == LostAdd::Verdict::Unknown) {
      ui::ProgressHUD::showErrorWithStatus(std::string(kBookUnreadText));
      return;
    }
    saving_ = true;
    return send(edited);
  }
  // An add whose answer never came, of this form or another: the book read whole decides first.
  lostAdd_ = std::move(undecided);
  saving_ = true;
  ui::ProgressHUD::showWithStatus("保存中...");
  book->readForLostAdd([self = ui::shared(this), edited] { self->bookRead(edited); });
}

void MyAddressEditVC::bookRead(const model::Address& edited) {
  saving_ = false;
  // A form the member has left sends nothing: a later add of theirs may already stand in the book.
  if (!isOnScreen()) return;
  switch (lostAdd_->verdict) {
    case LostAdd::Verdict::NotMade:
      saving_ = true;
      return send(edited);
    case LostAdd::Verdict::MayBeMade:
      return ui::ProgressHUD::showErrorWithStatus(std::string(kMayBeInBookText));
    case LostAdd::Verdict::Unknown:
      return ui::ProgressHUD::showErrorWithStatus(std::string(kBookUnreadText));
  }
}

void MyAddressEditVC::send(const model::Address& edited) {
  // The ids the book held as the add goes: after a lost answer, an id not among them may be the add's.
  std::optional<std::set<std::string>> idsBefore;
  if (auto book = book_.lock(); book && isAddState_) idsBefore = book->wholeIds();
  auto finished = [self = ui::shared(this), edited, idsBefore](api::APIObjectPtr reply) {
    if (reply->isSuccess()) return self->saved(edited, reply->infoText());
    self->saving_ = false;
    const bool unknown = reply->isFailureWithoutAnswer();
    if (unknown) {
      // The server may hold the change: the book shows what it holds. A lost add is the book's to
      // remember, so that no form adds again before a read of the book decides it.
      auto book = self->book_.lock();
      if (self->isAddState_ && book) {
        self->lostAdd_ = book->addLost(idsBefore);
      } else {
        if (self->isAddState_) self->lostAdd_ = std::make_shared<LostAdd>(LostAdd{idsBefore});
        base::NotificationCenter::defaultCenter().post(kMyAddressChangedNotification);
      }
    }
    if (!self->isOnScreen()) return;
    ui::ProgressHUD::showErrorWithStatus(unknown ? std::optional<std::string>(kMaySavedText) : reply->infoText());
  };
  auto& client = api::APIClient::sharedClient();
  if (isAddState_)
    client.addressAddWithTag(ui::shared(this), edited, finished);
  else
    client.addressEditWithTag(ui::shared(this), edited, true, finished);
}

void MyAddressEditVC::saved(const model::Address& edited, const std::optional<std::string>& text) {
  *address_ = edited;
  base::NotificationCenter::defaultCenter().post(kMyAddressChangedNotification);
  // A form the member has left says nothing over the screen they are on and moves none.
  if (!isOnScreen()) return;
  base::RunLoop::main().after(kPopDelay, [weakSelf = std::weak_ptr<MyAddressEditVC>(ui::shared(this))] {
    if (auto screen = weakSelf.lock()) UIViewController_Connection::quPopToFatherViewControllerWithAnimated(*screen);
  });
  ui::ProgressHUD::showSuccessWithStatus(text);
}

}  // namespace account
