#include "ui/image_loader.h"

#include <chrono>
#include <fstream>
#include <system_error>

#include "base/crypto/crypto.h"
#include "base/http/curl_transport.h"
#include "base/log.h"
#include "base/run_loop.h"
#include "base/settings.h"
#include "base/time.h"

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

size_t bytesOf(const Image& image) { return size_t(image.bitmap().width()) * size_t(image.bitmap().height()) * 4; }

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

uint64_t ImageLoader::load(const std::string& url, Completion done, const Headers& headers) {
  if (auto it = memory_.find(url); it != memory_.end()) {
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
    it->second.waiters.push_back({id, std::move(done)});
    return id;
  }
  Pending& p = pending_[url];
  p.waiters.push_back({id, std::move(done)});
  if (auto bytes = readFileBytes(fileFor(url))) {
    if (auto image = Image::withData(*bytes)) {
      // From the disk cache, answered on the next turn like a download.
      base::RunLoop::main().post([this, url] {
        auto it = pending_.find(url);
        if (it == pending_.end() || it->second.task != 0) return;
        auto waiters = std::move(it->second.waiters);
        pending_.erase(it);
        auto image = cachedImage(url);
        for (auto& w : waiters) w.done(image, image ? std::nullopt : std::optional<std::string>("gone"));
      });
      storeImage(url, image);
      return id;
    }
  }
  base::http::Request request;
  request.method = base::http::Method::GET;
  request.url = url;
  request.expect = base::http::Expect::bytes;
  request.headers = headers;
  auto transport = imageTransport();
  // The task id is only known once start() returns; the completion never runs inside start().
  auto task = std::make_shared<base::http::TaskId>(0);
  p.task = transport->start(std::move(request), [this, url, task](base::http::Reply reply) {
    finished(url, *task, reply);
  });
  *task = p.task;
  return id;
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
  auto waiters = std::move(it->second.waiters);
  pending_.erase(it);
  ImagePtr image;
  std::optional<std::string> error;
  if (!reply.ok()) {
    error = reply.error->message;
  } else if (!(image = Image::withData(reply.body))) {
    error = "not a picture: " + url;
  } else {
    storeImage(url, image);
    trimDisk();
    writeFile(fileFor(url), reply.body);
  }
  for (auto& w : waiters) w.done(image, error);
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
