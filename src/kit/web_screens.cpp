/*
 * Loads one page or one piece of HTML into a full-screen web view and shows the progress HUD
 * around each load. loadView builds the view and fills in the default title. Each subclass's
 * viewDidLoad then picks which content to load. The delegate callbacks drive the HUD and decide
 * which tapped links may open.
 */
#include "kit/web_screens.h"

#include <algorithm>
#include <cctype>

#include "base/settings.h"
#include "ui/progress_hud.h"

namespace kit {
namespace {

// Characters, not bytes: a note of one Chinese character is one character long.
size_t characterCount(const std::optional<std::string>& text) {
  if (!text) return 0;
  // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so each encoded character
  // adds one: "好" is three bytes and counts 1.
  return size_t(std::count_if(text->begin(), text->end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Only web addresses are fetched: nothing of the device (file:) or of other programs.
bool isWebAddress(const std::string& url) {
  std::string head = url.substr(0, 8);
  std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return head.rfind("http://", 0) == 0 || head.rfind("https://", 0) == 0;
}

}  // namespace

void WebPageScreen::loadView() {
  QUVC::loadView();
  // A title set before the push stays; an unset or empty one becomes the subclass's default.
  if (!title() || title()->empty()) setTitle(defaultTitle());
  shareWebView_ = ui::make<ui::WebView>(view()->bounds());
  shareWebView_->setScalesPageToFit(true);
  shareWebView_->setDelegate(ui::weakAs<ui::WebViewDelegate>(this));
  view()->addSubview(shareWebView_);
  shareWebView_->makeConstraints({ui::pinEdges(shareWebView_.get(), view().get())});
}

bool WebPageScreen::webViewShouldStartLoadWithRequest(ui::WebView&, const std::string& url,
                                                      ui::WebViewNavigationType type) {
  // Only link taps are filtered; loads started by the code itself pass whatever their address.
  return type != ui::WebViewNavigationType::LinkClicked || isWebAddress(url);
}

void WebPageScreen::webViewDidStartLoad(ui::WebView&) { ui::ProgressHUD::showWithStatus("加载中..."); }

void WebPageScreen::webViewDidFinishLoad(ui::WebView&) { ui::ProgressHUD::dismiss(); }

void WebPageScreen::webViewDidFailLoadWithError(ui::WebView&, const std::string&) {
  ui::ProgressHUD::showErrorWithStatus("加载错误~");
}

void WebVC::viewDidLoad() {
  WebPageScreen::viewDidLoad();
  if (characterCount(noteStr_) >= 2) {
    shareWebView()->loadHTMLString(*noteStr_, base::Settings::shared().imageRoot() + "shop_imgs/");
  } else if (characterCount(linkUrl()) >= 2 && isWebAddress(*linkUrl())) {
    shareWebView()->loadRequest(*linkUrl());
  }
}

void QUWebVC::viewDidLoad() {
  WebPageScreen::viewDidLoad();
  if (characterCount(linkUrl()) >= 1) {
    // A non-empty address that is not http(s) loads nothing, and the HTML is then not tried
    // either.
    if (isWebAddress(*linkUrl())) shareWebView()->loadRequest(*linkUrl());
  } else if (characterCount(htmlString_) >= 1) {
    shareWebView()->loadHTMLString(*htmlString_, htmlBaseURL_);
  }
}

}  // namespace kit
