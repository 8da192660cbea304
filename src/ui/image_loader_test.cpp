/*
 * Exercises the shared ImageLoader through a testing Driver whose image transport records each
 * request and lets the test answer it by id. driver.settle() and driver.waitFor() then let the
 * resulting callbacks run. The fake pictures hold only the header fields the header decoder reads,
 * so sizes can be checked without real pixels. The tests cover request sharing, the memory and
 * disk caches, background decoding and cancellation, decoding no larger than a picture is shown,
 * dropped loads for reused views, disk cache expiry, and button images. The loader is shared by
 * the whole process, so a test that changes its decoding mode or decoder sets them back.
 */
#include "ui/image_loader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>

#include "base/crypto/crypto.h"
#include "base/time.h"

#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/testing/driver.h"

namespace ui {
namespace {

// The start of a PNG of the size: all the header decoder reads.
std::string png(int width, int height) {
  // The 16-byte prefix ends where the size fields begin. Width and height follow as four
  // big-endian bytes each, so a width of 120 appends 0, 0, 0, 120.
  std::string b("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
  for (int v : {width, height}) {
    // Shifts of 24, 16, 8 and 0 write the most significant byte first.
    for (int shift = 24; shift >= 0; shift -= 8) b += char((v >> shift) & 0xFF);
  }
  return b;
}

// A successful answer whose body is the header of a w by h picture.
base::http::Answer picture(int w, int h) { return {200, "image/png", png(w, h), std::nullopt}; }

TEST(ImageLoader, LoadsOnceThenServesFromMemoryAndDisk) {
  testing::Driver driver;
  auto& net = driver.imageTransport();
  auto placeholder = Image::withBitmap(std::make_shared<base::Bitmap>(2, 2));
  auto a = make<ImageView>(), b = make<ImageView>();
  const std::string url = "http://127.0.0.1:18640/gift_imgs/a.png";
  a->setImageWithURL(url, placeholder);
  b->setImageWithURL(url, placeholder);
  EXPECT_EQ(a->image(), placeholder);
  // The first view's request is still unanswered, so the second view joins it instead of sending
  // its own.
  ASSERT_EQ(net.count(), 1u) << "two views of one picture share one request";
  EXPECT_EQ(net.last().method(), base::http::Method::GET);
  EXPECT_EQ(net.last().request.expect, base::http::Expect::bytes);
  // This one answer must resolve both views once the driver settles.
  net.answer(net.last().id, picture(120, 80));
  driver.settle();
  ASSERT_TRUE(a->image());
  EXPECT_EQ(a->image()->size(), (Size{120, 80}));
  // Both views share the same image object, not just two images of equal size.
  EXPECT_EQ(b->image(), a->image());

  auto c = make<ImageView>();
  c->setImageWithURL(url, placeholder);
  EXPECT_EQ(c->image(), a->image()) << "from memory, at once";
  EXPECT_EQ(net.count(), 1u);

  // Only the memory cache is emptied. The bytes stay on disk, so d's load must finish without a
  // second request.
  ImageLoader::shared().clearMemory();
  bool loaded = false;
  auto d = make<ImageView>();
  // Counts as loaded only when a picture arrived with no error.
  d->setImageWithURL(url, placeholder, [&](ImagePtr image, const std::optional<std::string>& error) {
    loaded = image && !error;
  });
  driver.settle();
  EXPECT_TRUE(loaded) << "from the disk cache";
  EXPECT_EQ(d->image()->size(), (Size{120, 80}));
  EXPECT_EQ(net.count(), 1u);
}

TEST(ImageLoader, DecodedOffTheMainThreadTheSameWayAndACancelledLoadStaysSilent) {
  testing::Driver driver;
  auto& net = driver.imageTransport();
  auto& loader = ImageLoader::shared();
  loader.setDecodesInBackground(true);
  // The destructor turns background decoding off even when an ASSERT leaves the test early, so
  // later tests decode on the main thread again.
  struct Off {
    ~Off() { ImageLoader::shared().setDecodesInBackground(false); }
  } off;
  auto placeholder = Image::withBitmap(std::make_shared<base::Bitmap>(2, 2));

  // A download: decoded, kept in memory and on disk.
  auto view = make<ImageView>();
  const std::string url = "http://h/wide.png";
  view->setImageWithURL(url, placeholder);
  // In background mode the request is made only after a disk lookup that runs off the main thread,
  // so the test polls for it instead of checking at once.
  ASSERT_TRUE(driver.waitFor([&] { return net.count() == 1; }, 5)) << "requested once the disk had nothing";
  net.answer(net.last().id, picture(120, 80));
  ASSERT_TRUE(driver.waitFor([&] { return view->image() != placeholder; }, 5));
  EXPECT_EQ(view->image()->size(), (Size{120, 80}));
  // The loader's memory cache returns the very object the view shows.
  EXPECT_EQ(loader.cachedImage(url), view->image());

  // From the disk, read and decoded there too.
  loader.clearMemory();
  ImagePtr fromDisk;
  loader.load(url, [&](ImagePtr image, const std::optional<std::string>&) { fromDisk = image; });
  ASSERT_TRUE(driver.waitFor([&] { return fromDisk != nullptr; }, 5));
  EXPECT_EQ(fromDisk->size(), (Size{120, 80}));
  EXPECT_EQ(net.count(), 1u);

  // A disk file that is no picture is fetched again.
  std::ofstream(loader.cacheDirectory() / base::crypto::md5Hex("http://h/other.png")) << "not a picture";
  ImagePtr fetched;
  std::optional<std::string> failure;
  loader.load("http://h/other.png", [&](ImagePtr image, const std::optional<std::string>& error) {
    fetched = image;
    failure = error;
  });
  ASSERT_TRUE(driver.waitFor([&] { return net.count() == 2; }, 5)) << "a miss on disk downloads";
  // A 200 answer whose body is not a picture must end in an error and no image.
  net.answer(net.last().id, {200, "text/html", "<html>", std::nullopt});
  ASSERT_TRUE(driver.waitFor([&] { return failure.has_value(); }, 5));
  EXPECT_FALSE(fetched);

  // Cancelled while its bytes are decoded (held there until then): the completion never runs.
  struct GatedDecoder : ImageDecoder {
    std::shared_future<void> open;
    std::shared_ptr<base::Bitmap> decode(std::string_view bytes, Size cover) const override {
      open.wait();
      return HeaderImageDecoder().decode(bytes, cover);
    }
    DecodedPhoto decodePhoto(std::string_view bytes, Size cover) const override {
      return HeaderImageDecoder().decodePhoto(bytes, cover);
    }
  };
  std::promise<void> gate;
  auto gated = std::make_shared<GatedDecoder>();
  gated->open = gate.get_future().share();
  bool called = false;
  auto id = loader.load("http://h/late.png", [&](ImagePtr, const std::optional<std::string>&) { called = true; });
  ASSERT_TRUE(driver.waitFor([&] { return net.count() == 3; }, 5));
  // Installed after the request is sent and before it is answered, so only this download's bytes
  // pass through the gate.
  setImageDecoder(gated);
  net.answer(net.last().id, picture(8, 8));
  driver.settle();
  // Cancelled while the decode is blocked. The gate opens only afterwards, so the decode finishes
  // and its result must be thrown away.
  loader.cancel(id);
  gate.set_value();
  loader.setDecodesInBackground(false);  // waits for the decoding in hand
  // Runs any work queued for the main thread. If called is still false, the cancelled completion
  // was dropped.
  driver.settle();
  EXPECT_FALSE(called);
  // Puts the default decoder back for later tests.
  setImageDecoder(nullptr);
}

// A picture of any size costs the pixels it is shown with: two a point of the view that shows it (at
// the view's size once its bytes are in hand), the screen's at most when no view says.
TEST(ImageLoader, DecodesAPictureNoLargerThanItIsShown) {
  testing::Driver driver;
  auto& net = driver.imageTransport();
  auto& loader = ImageLoader::shared();
  // Measures the bitmap actually decoded, which can be smaller than image()->size().
  auto pixels = [](const ImageView& view) {
    return std::make_pair(view.image()->bitmap().width(), view.image()->bitmap().height());
  };

  // A 90 x 60 view at two pixels a point needs 180 x 120. Scaling the square picture until it
  // covers that keeps its aspect ratio, so it becomes 180 x 180.
  auto tile = make<ImageView>(Rect{0, 0, 90, 60});
  const std::string url = "http://h/huge.png";
  tile->setImageWithURL(url);
  net.answer(net.last().id, picture(4500, 4500));
  driver.settle();
  ASSERT_TRUE(tile->image());
  EXPECT_EQ(tile->image()->size(), (Size{4500, 4500})) << "the picture keeps its size";
  EXPECT_EQ(pixels(*tile), std::make_pair(180, 180)) << "as few pixels as fill 180 x 120";

  // A larger view decodes it again, from the disk, showing the smaller one meanwhile; smaller views
  // then share the larger one.
  auto header = make<ImageView>(Rect{0, 0, 375, 300});
  header->setImageWithURL(url);
  EXPECT_EQ(header->image(), tile->image());
  driver.settle();
  EXPECT_EQ(pixels(*header), std::make_pair(750, 750));
  auto again = make<ImageView>(Rect{0, 0, 90, 60});
  again->setImageWithURL(url);
  // The smaller view reuses the larger copy already in memory instead of decoding a smaller one.
  EXPECT_EQ(again->image(), header->image()) << "from memory, at once";
  EXPECT_EQ(net.count(), 1u);

  // Off the main thread, as the program decodes: a view given its size after it asked.
  loader.setDecodesInBackground(true);
  auto later = make<ImageView>();
  later->setImageWithURL("http://h/wide.png");
  ASSERT_TRUE(driver.waitFor([&] { return net.count() == 2; }, 5));
  // The frame is set after the request and before the answer. 50 x 100 points needs 100 x 200
  // pixels, and the cover factor max(100/4500, 200/3000) turns 4500 x 3000 into 300 x 200.
  later->setFrame({0, 0, 50, 100});
  net.answer(net.last().id, picture(4500, 3000));
  ASSERT_TRUE(driver.waitFor([&] { return later->image() != nullptr; }, 5));
  loader.setDecodesInBackground(false);
  EXPECT_EQ(pixels(*later), std::make_pair(300, 200));

  // No view: the screen's pixels at most. A small picture stays whole.
  ImagePtr alone;
  // With no view, the driver's screen limit caps the 6000-pixel square at 1334 pixels wide.
  loader.load("http://h/alone.png", [&](ImagePtr image, const std::optional<std::string>&) { alone = image; });
  net.answer(net.last().id, picture(6000, 6000));
  driver.settle();
  ASSERT_TRUE(alone);
  EXPECT_EQ(alone->bitmap().width(), 1334);
  auto small = make<ImageView>(Rect{0, 0, 300, 300});
  // 300 x 300 points would need 600 x 600, which is more than the 120 x 80 picture has, so it is
  // not enlarged and keeps scale 1.
  small->setImageWithURL("http://h/small.png");
  net.answer(net.last().id, picture(120, 80));
  driver.settle();
  EXPECT_EQ(pixels(*small), std::make_pair(120, 80));
  EXPECT_EQ(small->image()->scale(), 1);
}

TEST(ImageLoader, AReusedViewDropsItsEarlierLoadAndFailuresKeepThePlaceholder) {
  testing::Driver driver;
  auto& net = driver.imageTransport();
  auto placeholder = Image::withBitmap(std::make_shared<base::Bitmap>(2, 2));
  auto cellPicture = make<ImageView>();
  cellPicture->setImageWithURL("http://h/row1.png", placeholder);
  // Kept so that row 1's stopped request can still be answered later.
  auto first = net.last().id;
  cellPicture->setImageWithURL("http://h/row7.png", placeholder);  // the cell was reused for row 7
  // The second call cancelled row 1's load, and with nobody else waiting for it the transport
  // dropped the request.
  EXPECT_TRUE(net.pending() == std::vector<base::http::TaskId>{net.last().id}) << "nobody waits for row 1: stopped";
  net.answer(net.last().id, picture(30, 30));
  // Answering the stopped request afterwards must not reach the view.
  net.answer(first, picture(10, 10));
  driver.settle();
  EXPECT_EQ(cellPicture->image()->size(), (Size{30, 30})) << "row 1's picture never shows in row 7";

  auto broken = make<ImageView>();
  broken->setImageWithURL("http://h/missing.png", placeholder);
  // A 404 answer and a 200 answer with an HTML body both fail, and the view keeps its placeholder.
  net.answer(net.last().id, {404, "text/html", "not found", std::nullopt});
  auto notPicture = make<ImageView>();
  notPicture->setImageWithURL("http://h/page.png", placeholder);
  net.answer(net.last().id, {200, "text/html", "<html>", std::nullopt});
  driver.settle();
  EXPECT_EQ(broken->image(), placeholder);
  EXPECT_EQ(notPicture->image(), placeholder);
  auto empty = make<ImageView>();
  empty->setImageWithURL(std::nullopt, placeholder);
  EXPECT_EQ(empty->image(), placeholder);
  // The four requests are row 1, row 7, missing.png and page.png.
  EXPECT_EQ(net.count(), 4u) << "no request for an absent address";

  // A request with header fields, and a success block that takes the picture itself.
  auto ad = make<ImageView>();
  ImagePtr got;
  // With a success block, the picture goes to the block. No placeholder is given, so the view's
  // image stays null.
  ad->setImageWithRequest("http://h/ad.png", {{"Accept", "image/*"}}, nullptr, [&](ImagePtr image) { got = image; }, {});
  EXPECT_EQ(net.last().request.headers, (std::vector<std::pair<std::string, std::string>>{{"Accept", "image/*"}}));
  net.answer(net.last().id, picture(375, 500));
  driver.settle();
  ASSERT_TRUE(got);
  EXPECT_FALSE(ad->image());
}

TEST(ImageLoader, PicturesNotFetchedForAWeekLeaveTheDiskCache) {
  testing::Driver driver;
  namespace fs = std::filesystem;
  using namespace std::chrono;
  fs::path dir = ImageLoader::shared().cacheDirectory();
  fs::create_directories(dir);
  // Turns a number of days ago into a file_clock time so that last_write_time can backdate a file
  // (86400 seconds a day).
  auto at = [&](double daysAgo) {
    return file_clock::from_sys(sys_time<duration<double>>(duration<double>(base::now() - daysAgo * 86400)));
  };
  // One file is older than a week and one is younger.
  for (auto [name, age] : {std::pair{"old", 8.0}, std::pair{"recent", 6.0}}) {
    std::ofstream(dir / name) << "x";
    fs::last_write_time(dir / name, time_point_cast<file_clock::duration>(at(age)));
  }
  auto view = make<ImageView>();
  // One download finishes before the checks, so the disk sweep has run by then.
  view->setImageWithURL("http://h/new.png");
  driver.imageTransport().answer(driver.imageTransport().last().id, picture(10, 10));
  driver.settle();
  EXPECT_FALSE(fs::exists(dir / "old"));
  EXPECT_TRUE(fs::exists(dir / "recent"));
}

TEST(ImageLoader, ButtonImagesFromURLs) {
  testing::Driver driver;
  auto& net = driver.imageTransport();
  auto button = make<Button>();
  button->setImageWithURL("http://h/head.png", ControlStateNormal, nullptr);
  button->setBackgroundImageWithURL("http://h/back.png", ControlStateNormal, nullptr);
  // Each call starts its own request.
  ASSERT_EQ(net.count(), 2u);
  // The requests are listed in the order of the calls: the image first, then the background.
  net.answer(net.requests()[0].id, picture(40, 40));
  net.answer(net.requests()[1].id, picture(80, 40));
  driver.settle();
  ASSERT_TRUE(button->currentImage());
  EXPECT_EQ(button->currentImage()->size(), (Size{40, 40}));
  EXPECT_EQ(button->currentBackgroundImage()->size(), (Size{80, 40}));
}

}  // namespace
}  // namespace ui
