/*
 * Tests ImageCache from the outside. Each test loads image sets through LoadImages, either on the
 * UI thread or from the IO thread. It then checks the answer's count, order, thread and images,
 * what GetCachedImage returns afterwards, and which "Failed to" lines were logged. The Load helper
 * records whether the callback ran before LoadImages returned, which separates answers served from
 * the cache from those that needed a FILE-thread read. The pictures are fixture files under the
 * test source folder, so the cases cover scale pairs, upper-case extensions, missing or
 * undecodable files and repeated ids.
 */
#include "CEF_Container/browser/image_cache.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CEF_Container/browser/testing/shell_test_doubles.h"
#include "include/base/cef_bind.h"
#include "include/base/cef_logging.h"
#include "platform/diagnostics_for_tests.h"
#include "standins/cef/testing/cef_test_runtime.h"

namespace client {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Runs during static initialisation, so the shell test runtime is in place before any fixture
// builds an ImageCache.
const bool kRuntime = InstallShellTestRuntime();

// The fixtures lie in a folder whose name the ANSI code page cannot spell.
std::string Fixture(const std::string& name) {
  return std::string(VX_TEST_SOURCE_DIR) + "/browser/testdata/Bilder-\xC3\x84\xC3\x9F\xE6\x97\xA5\xE6\x9C\xAC/" + name;
}

// What one callback delivered: how often it ran, whether its last run was on the UI thread, and
// the images it was given.
struct Answer {
  int calls = 0;
  bool on_ui_thread = false;
  ImageCache::ImageSet images;
};

void Record(Answer* answer, const ImageCache::ImageSet& images) {
  ++answer->calls;
  answer->on_ui_thread = CefCurrentlyOn(TID_UI);
  answer->images = images;
}

class ImageCacheTest : public ::testing::Test {
 protected:
  // Loads on the UI thread; `at_once` tells whether the answer came before
  // LoadImages returned.
  Answer Load(const ImageCache::ImageInfoSet& infos, bool* at_once = nullptr) {
    Answer answer;
    cache_->LoadImages(infos, base::Bind(&Record, &answer));
    // Read before waiting: a count of 1 here means the callback ran inside LoadImages itself.
    if (at_once) *at_once = answer.calls == 1;
    // Then waits for a later answer. The checks below hold for both paths: exactly one call, on
    // the UI thread, and one image per requested set.
    EXPECT_TRUE(cefstandin::RunUntil([&] { return answer.calls > 0; }));
    EXPECT_EQ(1, answer.calls);
    EXPECT_TRUE(answer.on_ui_thread);
    EXPECT_EQ(infos.size(), answer.images.size());
    return answer;
  }

  std::vector<std::string> LoggedErrors() {
    std::vector<std::string> errors;
    for (const std::string& line : diagnostics_.TakeLines())
      if (line.find("Failed to") != std::string::npos) errors.push_back(line);
    return errors;
  }

  static bool HasScale(CefRefPtr<CefImage> image, float scale, int width, int height) {
    float actual = 0;
    int pixel_width = 0, pixel_height = 0;
    // GetRepresentationInfo can report the closest representation to the requested scale, so
    // requiring actual == scale accepts only one stored at exactly that scale with the given pixel
    // size.
    return image->GetRepresentationInfo(scale, actual, pixel_width, pixel_height) &&
           actual == scale && pixel_width == width && pixel_height == height;
  }

  CapturedDiagnostics diagnostics_;
  // A fresh cache per test, so no id is known at the start.
  scoped_refptr<ImageCache> cache_ = new ImageCache();
};

TEST_F(ImageCacheTest, PlaceholdersAndEmptyRequestsAnswerAtOnce) {
  bool at_once = false;
  // An empty request and a request made only of placeholders need no read, so both are answered
  // before LoadImages returns.
  Answer answer = Load({}, &at_once);
  EXPECT_TRUE(at_once);
  answer = Load({ImageCache::ImageInfo::Empty(), ImageCache::ImageInfo::Empty()}, &at_once);
  EXPECT_TRUE(at_once);
  EXPECT_EQ(nullptr, answer.images[0]);
  EXPECT_EQ(nullptr, answer.images[1]);
  // The placeholder id is never stored in the cache.
  EXPECT_EQ(nullptr, cache_->GetCachedImage("__empty"));
}

TEST_F(ImageCacheTest, ReadsFileSetsOnceAndAnswersFromTheCache) {
  const ImageCache::ImageInfo icon("icon",
                                   {{Fixture("icon.png"), 1.0f}, {Fixture("icon-2x.PNG"), 2.0f}},
                                   false);
  const ImageCache::ImageInfo photo =
      ImageCache::ImageInfo::Create1x("photo", Fixture("photo.Jpeg"), false);
  bool at_once = true;
  // icon and photo are not yet known, so this request goes to the FILE thread; the placeholder in
  // the middle still keeps its null slot in request order.
  Answer first = Load({icon, ImageCache::ImageInfo::Empty(), photo}, &at_once);
  EXPECT_FALSE(at_once);
  ASSERT_TRUE(first.images[0]);
  EXPECT_EQ(nullptr, first.images[1]);
  ASSERT_TRUE(first.images[2]);
  // The 2x file adds a representation of 32 by 32 pixels, twice the 1x size, while GetWidth
  // reports the 1x width of 16.
  EXPECT_TRUE(HasScale(first.images[0], 1.0f, 16, 16));
  EXPECT_TRUE(HasScale(first.images[0], 2.0f, 32, 32));
  EXPECT_EQ(16u, first.images[0]->GetWidth());
  // photo was given only a 1x path, so it has no 2x representation.
  EXPECT_TRUE(HasScale(first.images[2], 1.0f, 20, 10));
  EXPECT_FALSE(first.images[2]->HasRepresentation(2.0f));

  // Known ids answer at once, in request order, with the same images.
  Answer again = Load({photo, icon}, &at_once);
  EXPECT_TRUE(at_once);
  EXPECT_TRUE(again.images[0]->IsSame(first.images[2]));
  EXPECT_TRUE(again.images[1]->IsSame(first.images[0]));
  EXPECT_TRUE(cache_->GetCachedImage("icon")->IsSame(first.images[0]));
  EXPECT_EQ(nullptr, cache_->GetCachedImage("never-loaded"));
  EXPECT_TRUE(LoggedErrors().empty());
}

TEST_F(ImageCacheTest, AnswersRequestsFromOtherThreadsOnTheUiThread) {
  Answer answer;
  scoped_refptr<ImageCache> cache = cache_;
  // LoadImages is called off the UI thread; the answer must still come back on it.
  RunOnIoThread([&] {
    cache->LoadImages({ImageCache::ImageInfo::Create1x("photo", Fixture("photo.JPG"), false),
                       ImageCache::ImageInfo::Empty()},
                      base::Bind(&Record, &answer));
  });
  ASSERT_TRUE(cefstandin::RunUntil([&] { return answer.calls > 0; }));
  EXPECT_TRUE(answer.on_ui_thread);
  ASSERT_EQ(2u, answer.images.size());
  ASSERT_TRUE(answer.images[0]);
  EXPECT_EQ(nullptr, answer.images[1]);

  // All known: still answered on the UI thread.
  answer = Answer();
  RunOnIoThread([&] {
    cache->LoadImages({ImageCache::ImageInfo::Empty()}, base::Bind(&Record, &answer));
  });
  ASSERT_TRUE(cefstandin::RunUntil([&] { return answer.calls > 0; }));
  EXPECT_TRUE(answer.on_ui_thread);
}

TEST_F(ImageCacheTest, AFailedSecondPictureLeavesTheFirst) {
  // This file does not exist, so only the 2x picture of the set fails.
  const std::string missing = Fixture("icon-3x.png");
  Answer answer = Load({ImageCache::ImageInfo("partial",
                                              {{Fixture("icon.png"), 1.0f}, {missing, 2.0f}},
                                              false)});
  ASSERT_TRUE(answer.images[0]);
  EXPECT_TRUE(HasScale(answer.images[0], 1.0f, 16, 16));
  EXPECT_FALSE(answer.images[0]->HasRepresentation(2.0f));
  const std::vector<std::string> errors = LoggedErrors();
  ASSERT_EQ(1u, errors.size());
  // The single error names both the set's id and the path that failed.
  EXPECT_THAT(errors[0], HasSubstr("Failed to load image partial from path " + missing));
}

TEST_F(ImageCacheTest, FailedSetsAnswerNullAndAreNotReadAgain) {
  // Each case fails in a different way: a missing file, no extension, an unsupported extension, an
  // extension that is not the last one, a built-in name that does not load, and a file whose bytes
  // are not a picture. The last case reports its id, kind and scale as "PNG@1".
  const struct {
    std::string path;
    bool internal;
    std::string error;
  } kCases[] = {
      {Fixture("missing.png"), false, "Failed to load image"},
      {Fixture("icon"), false, "Failed to load image"},
      {Fixture("icon.gif"), false, "Failed to load image"},
      {Fixture("icon.png.bak"), false, "Failed to load image"},
      {"icon.png", true, "Failed to load image"},
      {Fixture("not-a-picture.png"), false, "Failed to create image case for PNG@1"},
  };
  for (const auto& c : kCases) {
    // A new cache per case, so every case starts unread under the same id.
    cache_ = new ImageCache();
    const ImageCache::ImageInfo info = ImageCache::ImageInfo::Create1x("case", c.path, c.internal);
    Answer answer = Load({info});
    EXPECT_EQ(nullptr, answer.images[0]) << c.path;
    std::vector<std::string> errors = LoggedErrors();
    ASSERT_EQ(1u, errors.size()) << c.path;
    EXPECT_THAT(errors[0], HasSubstr(c.error)) << c.path;

    bool at_once = false;
    // The failure was remembered: the second request is answered at once with null, and nothing is
    // logged because nothing is read again.
    answer = Load({info}, &at_once);
    EXPECT_TRUE(at_once) << c.path;
    EXPECT_EQ(nullptr, answer.images[0]);
    EXPECT_EQ(nullptr, cache_->GetCachedImage("case"));
    EXPECT_TRUE(LoggedErrors().empty());
  }
}

TEST_F(ImageCacheTest, AFailureIsWrittenWithCefLoggingOffAsInTheProgram) {
  // The program's CEF settings turn CEF's logging off.
  const int level = cef_logging::GetMinLogLevel();
  // The failure line must still reach the diagnostics while CEF's own logging is disabled.
  cef_logging::SetMinLogLevel(LOGSEVERITY_DISABLE);
  Answer answer = Load({ImageCache::ImageInfo::Create1x("off", Fixture("not-a-picture.png"), false)});
  // Restored before any check, so a failing expectation cannot leave logging off for later tests.
  cef_logging::SetMinLogLevel(level);
  EXPECT_EQ(nullptr, answer.images[0]);
  EXPECT_THAT(LoggedErrors(), ElementsAre("Failed to create image off for PNG@1"));
}

TEST_F(ImageCacheTest, TheSameMissingIdTwiceIsBuiltTwiceAndTheFirstKept) {
  const ImageCache::ImageInfo info =
      ImageCache::ImageInfo::Create1x("twice", Fixture("icon.png"), false);
  // Both copies miss the cache in the same request, so each one is built on its own.
  Answer answer = Load({info, info});
  ASSERT_TRUE(answer.images[0]);
  ASSERT_TRUE(answer.images[1]);
  EXPECT_FALSE(answer.images[0]->IsSame(answer.images[1]));
  // The cache keeps the image built for the first of the two copies.
  EXPECT_TRUE(cache_->GetCachedImage("twice")->IsSame(answer.images[0]));
}

}  // namespace
}  // namespace client
