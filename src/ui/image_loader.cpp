#include "ui/image_loader.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <fstream>
#include <system_error>

#include "base/crypto/crypto.h"
#include "base/http/curl_transport.h"
#include "base/log.h"
#include "base/run_loop.h"
#include "base/settings.h"
#include "base/time.h"
#include "ui/device.h"
#include "ui/view.h"

namespace ui {

namespace {

std::shared_ptr<base::http::Transport>& transportSlot() {
  static std::shared_ptr<base::http::Transport> transport;
  return transport;
}

bool fetchable(const std::string& url) { return url.starts_with("http://") || url.starts_with("https://"); }

// Through a temporary file and a rename, so a reader never sees half a picture.
void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  std::filesystem::path temp = path;
  temp += ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return;
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out) return;
  }
  std::filesystem::rename(temp, path, ec);
  if (ec) std::filesystem::remove(temp, ec);
}

// One thread that reads and decodes pictures in the order asked. Never destroyed, as the loader.
class DecodeQueue {
 public:
  void add(std::function<void()> job) {
    {
      std::lock_guard lock(mutex_);
      jobs_.push_back(std::move(job));
      if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
    }
    wake_.notify_all();
  }
  // Returns once every job added so far has run.
  void drain() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
  }

 private:
  void run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return !jobs_.empty(); });
      auto job = std::move(jobs_.front());
      jobs_.pop_front();
      busy_ = true;
      lock.unlock();
      job();
      lock.lock();
      busy_ = false;
      if (jobs_.empty()) idle_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<std::function<void()>> jobs_;
  bool busy_ = false;
  std::thread worker_;
};

DecodeQueue& decodeQueue() {
  static auto* queue = new DecodeQueue();
  return *queue;
}

size_t bytesOf(const Image& image) { return size_t(image.bitmap().width()) * size_t(image.bitmap().height()) * 4; }

// The pixels a view covers on the screen; empty while it has no size (or is gone).
Size shownPixels(const std::weak_ptr<const View>& shownIn) {
  auto view = shownIn.lock();
  if (!view) return {};
  const double scale = Screen::mainScreen().scale();
  return {view->bounds().width() * scale, view->bounds().height() * scale};
}

// Whether a picture as decoded is sharp enough for a view covering `pixels` (empty: any will do).
bool sharpEnough(const Image& image, Size pixels) {
  if (image.scale() >= 1 || pixels.width <= 0 || pixels.height <= 0) return true;
  Size own = image.size();  // the picture's own pixels: one a point
  auto [width, height] = decodedSize(int(std::lround(own.width)), int(std::lround(own.height)), pixels);
  return image.bitmap().width() + 1 >= width && image.bitmap().height() + 1 >= height;
}

}  // namespace

void setImageTransport(std::shared_ptr<base::http::Transport> transport) { transportSlot() = std::move(transport); }

std::shared_ptr<base::http::Transport> imageTransport() {
  auto& slot = transportSlot();
  if (!slot) slot = std::make_shared<base::http::CurlTransport>();
  return slot;
}

ImageLoader& ImageLoader::shared() {
  // Never destroyed: views that cancel their loads may outlive any static.
  static ImageLoader* loader = new ImageLoader();
  return *loader;
}

std::filesystem::path ImageLoader::cacheDirectory() const { return dir_ ? *dir_ : base::dataDir() / "images"; }

void ImageLoader::setCacheDirectory(std::optional<std::filesystem::path> dir) { dir_ = std::move(dir); }

std::filesystem::path ImageLoader::fileFor(const std::string& url) const {
  return cacheDirectory() / base::crypto::md5Hex(url);
}

ImagePtr ImageLoader::cachedImage(const std::string& url) const {
  auto it = memory_.find(url);
  return it == memory_.end() ? nullptr : it->second.image;
}

void ImageLoader::storeImage(const std::string& url, ImagePtr image) {
  if (!image) return;
  if (auto it = memory_.find(url); it != memory_.end()) {
    bytes_ -= it->second.bytes;
    memory_.erase(it);
  }
  size_t bytes = bytesOf(*image);
  memory_[url] = {std::move(image), bytes, ++clock_};
  bytes_ += bytes;
  trim();
}

void ImageLoader::trim() {
  // The least recently used go first; the newest always stays.
  while (bytes_ > budget_ && memory_.size() > 1) {
    auto oldest = memory_.begin();
    for (auto it = memory_.begin(); it != memory_.end(); ++it) {
      if (it->second.used < oldest->second.used) oldest = it;
    }
    bytes_ -= oldest->second.bytes;
    memory_.erase(oldest);
  }
}

void ImageLoader::setMemoryBudget(size_t bytes) {
  budget_ = bytes;
  trim();
}

void ImageLoader::clearMemory() {
  memory_.clear();
  bytes_ = 0;
}

void ImageLoader::clearDisk() {
  std::error_code ec;
  std::filesystem::remove_all(cacheDirectory(), ec);
}

uint64_t ImageLoader::load(const std::string& url, Completion done, const Headers& headers,
                           std::weak_ptr<const View> shownIn) {
  if (auto it = memory_.find(url); it != memory_.end() && sharpEnough(*it->second.image, shownPixels(shownIn))) {
    it->second.used = ++clock_;
    done(it->second.image, std::nullopt);
    return 0;
  }
  if (!fetchable(url)) {
    done(nullptr, "not an http(s) URL: " + url);
    return 0;
  }
  const uint64_t id = nextId_++;
  if (auto it = pending_.find(url); it != pending_.end()) {
    it->second.waiters.push_back({id, std::move(done), std::move(shownIn)});
    return id;
  }
  Pending& p = pending_[url];
  p.serial = nextSerial_++;
  p.headers = headers;
  p.waiters.push_back({id, std::move(done), std::move(shownIn)});
  if (background_) {
    decodeQueue().add([this, url, serial = p.serial, file = fileFor(url)] {
      auto bytes = readFileBytes(file);
      base::RunLoop::postToMain([this, url, serial, bytes = std::move(bytes)]() mutable {
        auto it = pending_.find(url);
        if (it == pending_.end() || it->second.serial != serial) return;  // cancelled or reset meanwhile
        if (bytes) return decode(url, serial, std::move(*bytes), true);
        download(url, it->second);
      });
    });
    return id;
  }
  if (auto bytes = readFileBytes(fileFor(url))) {
    // From the disk cache: decoded and answered on the next turn, like a download, by when the view
    // that shows it has usually been laid out.
    base::RunLoop::main().post([this, url, serial = p.serial, bytes = std::move(*bytes)]() mutable {
      decode(url, serial, std::move(bytes), true);
    });
    return id;
  }
  download(url, p);
  return id;
}

void ImageLoader::download(const std::string& url, Pending& p) {
  base::http::Request request;
  request.method = base::http::Method::GET;
  request.url = url;
  request.expect = base::http::Expect::bytes;
  request.headers = p.headers;
  auto transport = imageTransport();
  // The task id is only known once start() returns; the completion never runs inside start().
  auto task = std::make_shared<base::http::TaskId>(0);
  p.task = transport->start(std::move(request), [this, url, task](base::http::Reply reply) {
    finished(url, *task, reply);
  });
  *task = p.task;
}

void ImageLoader::deliver(std::unordered_map<std::string, Pending>::iterator it, const ImagePtr& image,
                          const std::optional<std::string>& error) {
  auto waiters = std::move(it->second.waiters);
  pending_.erase(it);
  for (auto& w : waiters) w.done(image, image ? std::nullopt : error);
}

void ImageLoader::trimDisk() {
  if (diskTrimmed_) return;
  diskTrimmed_ = true;
  // Pictures not fetched again for a week go, so the folder does not grow for ever.
  namespace fs = std::filesystem;
  using namespace std::chrono;
  const auto now = file_clock::from_sys(sys_time<duration<double>>(duration<double>(base::now())));
  const auto limit = now - hours(24 * 7);
  std::error_code ec;
  for (fs::directory_iterator it(cacheDirectory(), ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code fileError;
    auto written = it->last_write_time(fileError);
    if (!fileError && written < limit) fs::remove(it->path(), fileError);
  }
}

void ImageLoader::finished(const std::string& url, base::http::TaskId task, const base::http::Reply& reply) {
  auto it = pending_.find(url);
  if (it == pending_.end() || it->second.task != task) return;  // cancelled, or replaced by a newer load
  if (!reply.ok()) return deliver(it, nullptr, reply.error->message);
  it->second.task = 0;
  decode(url, it->second.serial, reply.body, false);
}

void ImageLoader::decode(const std::string& url, uint64_t serial, std::string bytes, bool fromDisk) {
  auto it = pending_.find(url);
  if (it == pending_.end() || it->second.serial != serial) return;  // cancelled or reset meanwhile
  // As large as the largest view waiting for it shows it; a view of no size yet may be the screen.
  const Screen& screen = Screen::mainScreen();
  const Size screenPixels{screen.bounds().width() * screen.scale(), screen.bounds().height() * screen.scale()};
  Size cover;
  for (const Waiter& w : it->second.waiters) {
    Size shown = shownPixels(w.shownIn);
    if (shown.width <= 0 || shown.height <= 0) shown = screenPixels;
    cover = {std::max(cover.width, shown.width), std::max(cover.height, shown.height)};
  }
  std::optional<std::filesystem::path> saveTo;
  if (!fromDisk) saveTo = fileFor(url);
  auto work = [bytes = std::move(bytes), cover, saveTo = std::move(saveTo), decoder = sharedImageDecoder()] {
    ImagePtr image = Image::withBitmap(decoder->decode(bytes, cover));  // one pixel a point when whole
    if (image && saveTo) writeFile(*saveTo, bytes);
    return image;
  };
  if (!background_) return decoded(url, serial, work(), fromDisk);
  decodeQueue().add([this, url, serial, fromDisk, work = std::move(work)] {
    ImagePtr image = work();
    base::RunLoop::postToMain([this, url, serial, image, fromDisk] { decoded(url, serial, image, fromDisk); });
  });
}

void ImageLoader::decoded(const std::string& url, uint64_t serial, ImagePtr image, bool fromDisk) {
  auto it = pending_.find(url);
  if (it == pending_.end() || it->second.serial != serial) return;  // cancelled or reset meanwhile
  // Not in the disk cache (or not a picture there): fetch it.
  if (!image && fromDisk) return download(url, it->second);
  if (image) {
    storeImage(url, image);
    if (!fromDisk) trimDisk();
  }
  deliver(it, image, "not a picture: " + url);
}

void ImageLoader::setDecodesInBackground(bool on) {
  if (!on && background_) decodeQueue().drain();
  background_ = on;
}

void ImageLoader::cancel(uint64_t id) {
  if (id == 0) return;
  for (auto it = pending_.begin(); it != pending_.end(); ++it) {
    auto& waiters = it->second.waiters;
    auto w = std::find_if(waiters.begin(), waiters.end(), [&](const Waiter& x) { return x.id == id; });
    if (w == waiters.end()) continue;
    waiters.erase(w);
    if (waiters.empty()) {
      base::http::TaskId task = it->second.task;
      pending_.erase(it);
      if (task != 0) imageTransport()->cancel(task);
    }
    return;
  }
}

void ImageLoader::reset() {
  // Nothing decoded for the old state may land in the folder that comes next.
  if (background_) decodeQueue().drain();
  auto pending = std::move(pending_);
  pending_.clear();
  if (transportSlot()) {
    for (auto& [url, p] : pending) {
      if (p.task != 0) transportSlot()->cancel(p.task);
    }
  }
  clearMemory();
  dir_.reset();
  diskTrimmed_ = false;
  budget_ = size_t(64) << 20;
}

}  // namespace ui
