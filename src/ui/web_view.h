#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/http/http.h"
#include "ui/scroll_view.h"
#include "ui/view.h"

namespace ui {

class WebView;

enum class WebViewNavigationType : uint8_t {
  LinkClicked = 0, FormSubmitted = 1, BackForward = 2, Reload = 3, FormResubmitted = 4, Other = 5,
};

class WebViewDelegate {
 public:
  virtual ~WebViewDelegate() = default;
  // Asked before every load; false stops it before it starts.
  virtual bool webViewShouldStartLoadWithRequest(WebView& webView, const std::string& url, WebViewNavigationType type) {
    return (void)webView, (void)url, (void)type, true;
  }
  virtual void webViewDidStartLoad(WebView& webView) { (void)webView; }
  virtual void webViewDidFinishLoad(WebView& webView) { (void)webView; }
  virtual void webViewDidFailLoadWithError(WebView& webView, const std::string& error) { (void)webView, (void)error; }
};

// Shows a page of HTML: given as text with a base address, or fetched from an http(s) address through
// the HTTP session of ui/image_loader.h. A load starts and finishes on later turns of the main run loop
// (delegate: did-start, then did-finish, or did-fail for a fetch that failed); a load that is stopped
// or replaced by another is not a failure and reports nothing more. No script ever runs:
// stringByEvaluatingJavaScriptFromString() answers only "document.body.scrollHeight" and
// "document.body.scrollWidth", from the page layout (ui/html_layout.h), and the empty text otherwise.
// A tapped link loads only when it is http(s) and the delegate agrees.
//
// With scalesPageToFit a page without a device-width viewport is laid out 980 pixels wide and shown
// scaled to the view's width (zoomScale()); otherwise it is laid out at the view's width. The page
// scrolls in scrollView(), whose content size is the scaled page.
//
// For the host: html(), baseURL(), pageSize(), viewport() and zoomScale() say what to draw,
// scrollView()'s offset where; it calls linkTapped() with a link's address and pageLayoutChanged() when
// its own layout of the page changed (pictures arrived).
class WebView : public View {
 public:
  explicit WebView(Rect frame = {});
  ~WebView() override;
  void didInit() override;

  void setDelegate(std::weak_ptr<WebViewDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<WebViewDelegate> delegate() const { return delegate_.lock(); }
  const std::shared_ptr<ScrollView>& scrollView() const { return scrollView_; }
  bool scalesPageToFit() const { return scalesPageToFit_; }
  void setScalesPageToFit(bool scales);
  // A transparent web view shows what is behind it where the page has no background.
  bool isOpaque() const { return opaque_; }
  void setOpaque(bool opaque) { changeShown(opaque_, opaque); }

  void loadHTMLString(const std::string& html, const std::optional<std::string>& baseURL);
  void loadRequest(const std::string& url);
  void stopLoading();
  void reload();
  bool isLoading() const { return loading_; }

  std::string stringByEvaluatingJavaScriptFromString(const std::string& script) const;

  // The page shown (empty before the first load finishes; a long page only as far as boundedPage() of
  // ui/html_layout.h keeps it) and its address base.
  const std::string& html() const { return html_; }
  const std::optional<std::string>& baseURL() const { return baseURL_; }
  // The laid-out page in CSS pixels, the width it was laid out in, and the scale it is shown at.
  Size pageSize() const { return pageSize_; }
  double viewport() const { return viewport_; }
  double zoomScale() const { return zoom_; }
  // The member tapped a link of the page: false when it is not followed.
  bool linkTapped(const std::string& href);
  void pageLayoutChanged();

  void layoutSubviews() override;

  static constexpr double kDesktopViewportWidth = 980;
  // An address resolved against a base (absolute addresses stand as they are).
  static std::string resolveURL(const std::string& href, const std::optional<std::string>& base);

 private:
  void startLoad(const std::string& url, std::optional<std::string> html, std::optional<std::string> base,
                 WebViewNavigationType type, bool ask = true);
  void finishLoad(uint64_t generation, std::string html, std::optional<std::string> base);
  void layoutPage();
  double viewportWidth() const;

  std::weak_ptr<WebViewDelegate> delegate_;
  std::shared_ptr<ScrollView> scrollView_;
  std::string html_;
  std::optional<std::string> baseURL_;
  std::optional<std::string> lastURL_;  // what reload() loads again
  std::optional<std::pair<std::string, std::optional<std::string>>> lastHTML_;
  Size pageSize_;
  double viewport_ = 0;
  double zoom_ = 1;
  double laidOutWidth_ = -1;
  uint64_t generation_ = 0;
  base::http::TaskId task_ = 0;
  bool scalesPageToFit_ = false;
  bool opaque_ = true;
  bool loading_ = false;
};

}  // namespace ui
