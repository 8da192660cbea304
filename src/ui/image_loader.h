#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/http/http.h"
#include "ui/image.h"

namespace ui {

class View;

// The HTTP session pictures and web pages are fetched with. The application installs the API
// client's shared transport at launch; until then (and after nullptr) a CurlTransport made on first
// use serves. The test driver installs a RecordingTransport.
void setImageTransport(std::shared_ptr<base::http::Transport> transport);
std::shared_ptr<base::http::Transport> imageTransport();

// Loads pictures from URLs with two caches: decoded images in memory (the most recently used, up to
// a budget of pixel bytes) and the downloaded bytes on disk, one file per URL in the "images" folder
// of the data folder; files not written for a week are removed at the first download of a run. Loads
// of one URL share one request. A picture is decoded no larger than the views that asked for it show
// it on the screen (whatever size the server sends), so its pixels cost what is seen. Main thread
// only.
class ImageLoader {
 public:
  using Headers = std::vector<std::pair<std::string, std::string>>;
  // The picture, or nullptr with the reason.
  using Completion = std::function<void(ImagePtr image, const std::optional<std::string>& error)>;

  static ImageLoader& shared();

  // From memory, and for a URL that is not http(s), the completion runs before load() returns; from
  // disk or the network it runs later on the main run loop. The answer is an id for cancel() (0 when
  // the completion has already run). Pictures are taken at one pixel a point. `shownIn` is the view
  // that will show the picture: it is decoded no larger than it takes to fill that view on the screen,
  // at the view's size when the bytes are in hand (by then it has usually been laid out); without a
  // view, or one of no size yet, no larger than the screen. A picture in memory that is too small for
  // the view is decoded again.
  uint64_t load(const std::string& url, Completion done, const Headers& headers = {},
                std::weak_ptr<const View> shownIn = {});
  // The completion of that load will not run; a request nobody waits for any more is stopped.
  void cancel(uint64_t id);

  ImagePtr cachedImage(const std::string& url) const;
  void storeImage(const std::string& url, ImagePtr image);
  void clearMemory();
  void clearDisk();

  // The folder of the disk cache; by default base::dataDir()/images, looked up on first use.
  void setCacheDirectory(std::optional<std::filesystem::path> dir);
  std::filesystem::path cacheDirectory() const;
  size_t memoryBudget() const { return budget_; }
  void setMemoryBudget(size_t bytes);

  // Cancels everything and forgets the caches in memory and the folder (the driver, between tests).
  void reset();

  // Whether pictures are read from the disk cache and decoded on a thread of their own, so a burst of
  // pictures never holds up the main run loop (the host turns it on). Off, they are decoded on the main
  // thread, which keeps headless tests deterministic. Turning it off waits for the work in hand.
  void setDecodesInBackground(bool on);

 private:
  ImageLoader() = default;
  struct Waiter {
    uint64_t id;
    Completion done;
    std::weak_ptr<const View> shownIn;
  };
  struct Pending {
    base::http::TaskId task = 0;  // the download under way; 0 while the disk is read or bytes decoded
    uint64_t serial = 0;          // tells this load from a later one of the same URL
    Headers headers;
    std::vector<Waiter> waiters;
  };
  struct Cached {
    ImagePtr image;
    size_t bytes;
    uint64_t used;
  };
  std::filesystem::path fileFor(const std::string& url) const;
  void download(const std::string& url, Pending& p);
  void finished(const std::string& url, base::http::TaskId task, const base::http::Reply& reply);
  // The picture's bytes are in hand (from the disk, or downloaded): decoded at the size its views show
  // it now, off the main thread when decoding in the background; the result comes to decoded().
  void decode(const std::string& url, uint64_t serial, std::string bytes, bool fromDisk);
  void decoded(const std::string& url, uint64_t serial, ImagePtr image, bool fromDisk);
  void deliver(std::unordered_map<std::string, Pending>::iterator it, const ImagePtr& image,
               const std::optional<std::string>& error);
  void trim();
  void trimDisk();

  std::unordered_map<std::string, Pending> pending_;
  std::unordered_map<std::string, Cached> memory_;
  std::optional<std::filesystem::path> dir_;
  size_t bytes_ = 0;
  size_t budget_ = size_t(64) << 20;
  uint64_t nextId_ = 1;
  uint64_t nextSerial_ = 1;
  bool background_ = false;
  uint64_t clock_ = 0;
  bool diskTrimmed_ = false;
};

}  // namespace ui
