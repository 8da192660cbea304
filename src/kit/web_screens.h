#pragma once

#include <memory>
#include <optional>
#include <string>

#include "kit/base_screens.h"
#include "ui/web_view.h"

namespace kit {

// A screen showing one web page or one piece of HTML in a full-screen web view, with the progress HUD
// while it loads ("加载中...", then "加载错误~" when the page cannot be had; a load that was stopped or
// replaced is no error). Pages are drawn with scripts off, and a tapped link is followed only to an
// http(s) address. Callers set the title (optional) and the content before the push.
class WebPageScreen : public QUVC, public ui::WebViewDelegate {
 public:
  void loadView() override;

  const std::optional<std::string>& linkUrl() const { return linkUrl_; }
  void setLinkUrl(std::optional<std::string> url) { linkUrl_ = std::move(url); }
  // Made with the view.
  const std::shared_ptr<ui::WebView>& shareWebView() const { return shareWebView_; }

  bool webViewShouldStartLoadWithRequest(ui::WebView& webView, const std::string& url,
                                         ui::WebViewNavigationType type) override;
  void webViewDidStartLoad(ui::WebView& webView) override;
  void webViewDidFinishLoad(ui::WebView& webView) override;
  void webViewDidFailLoadWithError(ui::WebView& webView, const std::string& error) override;

 protected:
  // The title when the caller set none.
  virtual std::string defaultTitle() const = 0;

 private:
  std::optional<std::string> linkUrl_;
  std::shared_ptr<ui::WebView> shareWebView_;
};

// The page screen the home tab opens for an advertisement: its HTML note first (relative addresses in
// it resolve against the main server's "shop_imgs/" folder), else the address; a text needs at least
// two characters to be used. Title "广告" unless set.
class WebVC : public WebPageScreen {
 public:
  void viewDidLoad() override;

  const std::optional<std::string>& noteStr() const { return noteStr_; }
  void setNoteStr(std::optional<std::string> note) { noteStr_ = std::move(note); }

 protected:
  std::string defaultTitle() const override { return "广告"; }

 private:
  std::optional<std::string> noteStr_;
};

// The base library's page screen: the address first, else the HTML with its own base address; any
// non-empty text is used. Title "详情" unless set.
class QUWebVC : public WebPageScreen {
 public:
  void viewDidLoad() override;

  const std::optional<std::string>& htmlString() const { return htmlString_; }
  void setHtmlString(std::optional<std::string> html) { htmlString_ = std::move(html); }
  const std::optional<std::string>& htmlBaseURL() const { return htmlBaseURL_; }
  void setHtmlBaseURL(std::optional<std::string> url) { htmlBaseURL_ = std::move(url); }

 protected:
  std::string defaultTitle() const override { return "详情"; }

 private:
  std::optional<std::string> htmlString_, htmlBaseURL_;
};

}  // namespace kit
