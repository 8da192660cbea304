/*
 * Loads HTML, from a string or fetched over HTTP, and shows it as a laid-out page inside a scroll
 * view, scaled to the view's width when scalesPageToFit is on. startLoad asks the delegate, stops
 * any earlier load by bumping generation_, and posts its callbacks to the main run loop. Each
 * callback finds the view through a weak pointer and goes on only if the generation is unchanged,
 * so results of a stopped or replaced load, or of a destroyed view, are dropped. finishLoad stores
 * the page and calls layoutPage, which measures it at viewportWidth and sets the zoom and content
 * size; layoutSubviews does this again only when the width has changed.
 */
#include "ui/web_view.h"

#include <cctype>
#include <cmath>
#include <map>
#include <string_view>

#include "base/run_loop.h"
#include "ui/html_layout.h"
#include "ui/image_loader.h"

namespace ui {

namespace {

// The scheme is the text before the first colon, lowered: "HTTPS:..." passes, while a string
// without a colon or with another scheme does not.
bool isWebAddress(const std::string& url) {
  std::string scheme = url.substr(0, url.find(':'));
  for (char& c : scheme) c = char(std::tolower(static_cast<unsigned char>(c)));
  return url.find(':') != std::string::npos && (scheme == "http" || scheme == "https");
}

// Strips surrounding whitespace and any trailing semicolons, so "  document.body.scrollHeight; "
// matches exactly; an all-blank script gives an empty string.
std::string trimmedScript(const std::string& script) {
  size_t b = script.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  size_t e = script.find_last_not_of(" \t\r\n;");
  return script.substr(b, e - b + 1);
}

// An all-blank or empty input gives an empty string.
std::string trimmedLower(std::string_view text) {
  size_t b = text.find_first_not_of(" \t\r\n");
  size_t e = text.find_last_not_of(" \t\r\n");
  std::string out(b == std::string_view::npos ? std::string_view() : text.substr(b, e - b + 1));
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The attributes of one tag (the text between "<meta" and ">"), names lowered.
std::map<std::string, std::string> attributes(std::string_view tag) {
  // Duplicate names keep the first value, since emplace does not overwrite; a name with no '=' is
  // kept with an empty value.
  std::map<std::string, std::string> out;
  size_t i = 0;
  auto space = [&] { while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i; };
  while (i < tag.size()) {
    space();
    size_t nameStart = i;
    while (i < tag.size() && tag[i] != '=' && !std::isspace(static_cast<unsigned char>(tag[i])) && tag[i] != '/') ++i;
    std::string name = trimmedLower(tag.substr(nameStart, i - nameStart));
    space();
    std::string value;
    if (i < tag.size() && tag[i] == '=') {
      ++i;
      space();
      if (i < tag.size() && (tag[i] == '"' || tag[i] == '\'')) {
        char quote = tag[i++];
        size_t close = tag.find(quote, i);
        // An unclosed quote runs the value to the end of the tag; i then lies past the end and the
        // loop stops.
        if (close == std::string_view::npos) close = tag.size();
        value = std::string(tag.substr(i, close - i));
        i = close + 1;
      } else {
        size_t valueStart = i;
        while (i < tag.size() && !std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
        value = std::string(tag.substr(valueStart, i - valueStart));
      }
    } else if (name.empty()) {
      // Steps over a character that starts no name, such as '/' or a lone '=', so the loop always
      // moves forward.
      ++i;  // a stray character
    }
    if (!name.empty()) out.emplace(std::move(name), std::move(value));
  }
  return out;
}

// Whether the page asks to be laid out at the device's width: a viewport meta tag whose content
// names "width=device-width" (in any case, with or without spaces, among other settings).
bool deviceWidthViewport(const std::string& html) {
  // Only the first 4096 characters are lowered and searched, so a viewport tag placed later is not
  // seen.
  std::string lowered(html.substr(0, std::min<size_t>(html.size(), 4096)));
  for (char& c : lowered) c = char(std::tolower(static_cast<unsigned char>(c)));
  for (size_t at = lowered.find("<meta"); at != std::string::npos; at = lowered.find("<meta", at + 5)) {
    size_t end = lowered.find('>', at);
    // Takes the text between "<meta" and '>', or everything after "<meta" when no '>' follows.
    size_t length = end == std::string::npos ? std::string::npos : end - at - 5;
    auto attrs = attributes(std::string_view(lowered).substr(at + 5, length));
    if (trimmedLower(attrs["name"]) != "viewport") continue;
    std::string_view content = attrs["content"];
    while (!content.empty()) {
      // Settings are split on ',' or ';', and each side of '=' is trimmed, so "initial-scale=1,
      // width = device-width" matches on its second setting.
      size_t cut = content.find_first_of(",;");
      std::string_view setting = content.substr(0, cut);
      content = cut == std::string_view::npos ? std::string_view() : content.substr(cut + 1);
      size_t eq = setting.find('=');
      if (eq != std::string_view::npos && trimmedLower(setting.substr(0, eq)) == "width" &&
          trimmedLower(setting.substr(eq + 1)) == "device-width") {
        return true;
      }
    }
  }
  return false;
}

}  // namespace

WebView::WebView(Rect frame) : View(frame) { setBackgroundColor(Color::whiteColor()); }

WebView::~WebView() {
  if (task_ != 0) imageTransport()->cancel(task_);
}

void WebView::didInit() {
  View::didInit();
  // The scroll view fills the bounds and follows the view's size.
  scrollView_ = make<ScrollView>(bounds());
  scrollView_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
  addSubview(scrollView_);
}

void WebView::setScalesPageToFit(bool scales) {
  scalesPageToFit_ = scales;
  // The viewport width depends on this flag, so the page is measured again.
  layoutPage();
}

std::string WebView::resolveURL(const std::string& href, const std::optional<std::string>& base) {
  // Absolute addresses and these scheme-only links pass through unchanged.
  if (href.find("://") != std::string::npos || href.starts_with("mailto:") || href.starts_with("tel:") ||
      href.starts_with("javascript:") || href.starts_with("data:")) {
    return href;
  }
  // Without a base that has "://", a relative href cannot be resolved and is returned as given.
  if (!base || base->empty()) return href;
  size_t schemeEnd = base->find("://");
  if (schemeEnd == std::string::npos) return href;
  // Keeps the base's scheme and its colon; the href supplies the "//" and the host.
  if (href.starts_with("//")) return base->substr(0, schemeEnd + 1) + href;
  size_t pathStart = base->find('/', schemeEnd + 3);
  std::string origin = pathStart == std::string::npos ? *base : base->substr(0, pathStart);
  if (href.starts_with("/")) return origin + href;
  // With no path in the base, rfind would find a slash inside "://", so the directory is the
  // origin plus "/"; otherwise it is the base up to and including its last slash.
  std::string dir = pathStart == std::string::npos ? origin + "/" : base->substr(0, base->rfind('/') + 1);
  return dir + href;
}

void WebView::loadHTMLString(const std::string& html, const std::optional<std::string>& baseURL) {
  // A load remembers only its own kind of source, so reload repeats the newest one.
  lastHTML_ = {html, baseURL};
  lastURL_.reset();
  // The delegate sees the base URL, or about:blank when there is none.
  startLoad(baseURL.value_or("about:blank"), html, baseURL, WebViewNavigationType::Other);
}

void WebView::loadRequest(const std::string& url) {
  lastURL_ = url;
  lastHTML_.reset();
  startLoad(url, std::nullopt, url, WebViewNavigationType::Other);
}

// Does nothing when neither kind of source has been loaded.
void WebView::reload() {
  if (lastURL_) {
    startLoad(*lastURL_, std::nullopt, *lastURL_, WebViewNavigationType::Reload);
  } else if (lastHTML_) {
    startLoad(lastHTML_->second.value_or("about:blank"), lastHTML_->first, lastHTML_->second, WebViewNavigationType::Reload);
  }
}

void WebView::stopLoading() {
  // Bumping the generation makes every queued callback and any reply still in flight find a
  // mismatch and give up.
  ++generation_;
  loading_ = false;
  if (task_ != 0) {
    imageTransport()->cancel(task_);
    task_ = 0;
  }
}

void WebView::startLoad(const std::string& url, std::optional<std::string> html, std::optional<std::string> base,
                        WebViewNavigationType type, bool ask) {
  // Holds the view alive in case a delegate call drops its last reference.
  auto keep = shared_from_this();
  // When ask is false the delegate has already agreed; a refusal leaves the current load running.
  if (auto d = delegate(); ask && d && !d->webViewShouldStartLoadWithRequest(*this, url, type)) return;
  stopLoading();
  // Read after stopLoading, so this is the number that belongs to the new load.
  const uint64_t generation = generation_;
  loading_ = true;
  std::weak_ptr<Object> weak = weak_from_this();
  // Yields the view only while it exists and no later load or stop has changed the generation.
  auto self = [weak, generation]() -> std::shared_ptr<WebView> {
    auto view = std::static_pointer_cast<WebView>(weak.lock());
    return view && view->generation_ == generation ? view : nullptr;
  };
  // Posted, so didStartLoad always arrives on a later turn, never inside loadRequest or
  // loadHTMLString.
  base::RunLoop::main().post([self] {
    if (auto view = self()) {
      if (auto d = view->delegate()) d->webViewDidStartLoad(*view);
    }
  });
  if (html) {
    base::RunLoop::main().post([self, html = std::move(*html), base = std::move(base)]() mutable {
      if (auto view = self()) view->finishLoad(view->generation_, std::move(html), std::move(base));
    });
    return;
  }
  // A scheme other than http or https fails on a later turn with the URL in the message.
  if (!isWebAddress(url)) {
    base::RunLoop::main().post([self, url] {
      auto view = self();
      if (!view) return;
      view->loading_ = false;
      if (auto d = view->delegate()) d->webViewDidFailLoadWithError(*view, "unsupported URL: " + url);
    });
    return;
  }
  base::http::Request request;
  request.method = base::http::Method::GET;
  request.url = url;
  request.expect = base::http::Expect::bytes;
  // The task id is kept so that stopLoading and the destructor can cancel the transfer.
  task_ = imageTransport()->start(std::move(request), [self, url](base::http::Reply reply) {
    auto view = self();
    if (!view) return;
    // The transfer is over, so there is nothing left to cancel.
    view->task_ = 0;
    if (reply.ok()) {
      view->finishLoad(view->generation_, std::move(reply.body), url);
      return;
    }
    view->loading_ = false;
    if (reply.error->message == base::http::kCancelled) return;  // stopped: not a failure
    if (auto d = view->delegate()) d->webViewDidFailLoadWithError(*view, reply.error->message);
  });
}

void WebView::finishLoad(uint64_t generation, std::string html, std::optional<std::string> base) {
  // A result from an older load is dropped.
  if (generation != generation_) return;
  auto keep = shared_from_this();
  // When boundedPage returns a shorter view of the page, the stored HTML is cut to that length.
  if (std::string_view shown = boundedPage(html); shown.size() < html.size()) html.resize(shown.size());
  html_ = std::move(html);
  baseURL_ = std::move(base);
  loading_ = false;
  // A new page starts scrolled to the top.
  scrollView_->setContentOffset({0, 0});
  laidOutWidth_ = -1;
  layoutPage();
  setNeedsDisplay();
  if (auto d = delegate()) d->webViewDidFinishLoad(*this);
}

double WebView::viewportWidth() const {
  double width = bounds().width();
  // When fitting, a page that does not ask for the device width is laid out at the desktop width
  // and scaled down; otherwise the view's own width is used.
  if (scalesPageToFit_ && !deviceWidthViewport(html_)) return kDesktopViewportWidth;
  return width;
}

void WebView::layoutPage() {
  const double width = bounds().width();
  const double viewport = viewportWidth();
  // With neither HTML nor a base URL there is no page to measure, so the size is zero.
  pageSize_ = html_.empty() && !baseURL_ ? Size{} : htmlLayout().pageSize(html_, baseURL_.value_or(""), viewport);
  viewport_ = viewport;
  // A 375-point view over a 750-point viewport gives a zoom of 0.5; a zero viewport, or no
  // fitting, gives 1.
  zoom_ = viewport > 0 && scalesPageToFit_ ? width / viewport : 1;
  laidOutWidth_ = width;
  scrollView_->setContentSize({pageSize_.width * zoom_, pageSize_.height * zoom_});
}

void WebView::pageLayoutChanged() {
  layoutPage();
  setNeedsDisplay();
}

void WebView::layoutSubviews() {
  View::layoutSubviews();
  // Only a change of width re-measures the page; a change of height alone does not.
  if (bounds().width() != laidOutWidth_) layoutPage();
}

std::string WebView::stringByEvaluatingJavaScriptFromString(const std::string& script) const {
  std::string s = trimmedScript(script);
  // Sizes are rounded to the nearest whole number and returned as text.
  auto number = [](double v) { return std::to_string(long(std::lround(v))); };
  if (s == "document.body.scrollHeight") return number(pageSize_.height);
  if (s == "document.body.scrollWidth") return number(pageSize_.width);
  // Only the two page-size expressions are answered; any other script gives an empty string.
  return {};
}

bool WebView::linkTapped(const std::string& href) {
  std::string url = resolveURL(href, baseURL_);
  // Links that are not http or https, mail or phone links for example, are left to the caller.
  if (!isWebAddress(url)) return false;
  auto keep = shared_from_this();
  if (auto d = delegate(); d && !d->webViewShouldStartLoadWithRequest(*this, url, WebViewNavigationType::LinkClicked)) {
    return false;
  }
  lastURL_ = url;
  lastHTML_.reset();
  // The delegate has already agreed above, so startLoad is told not to ask it again.
  startLoad(url, std::nullopt, url, WebViewNavigationType::LinkClicked, false);  // already agreed
  return true;
}

}  // namespace ui
