// The program's logo picture cache against the test HTTP server, in a downloads folder of the
// test's own: a photograph stored shrunk under its ID, one request for both schemes, a finely
// grained picture brought under the byte limit, what gives "camera.png" without writing, a small
// picture kept as it came, and a program that ends during a trim.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/DirTestFolder.h"
#include "data/FileOps.h"
#include "data/FileSystem.h"
#include "data/HTTP.h"
#include "data/Path.h"
#include "data/Strings.h"
#include "kestrel/app/ProgramMedia.h"
#include "kestrel/common/core/ProgramFolder.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/files/ImageCodec.h"
#include "kestrel/shell/core/AreaContext_test.h"

namespace kestrel {
namespace {

// The plain test server's address; empty without it.
std::string WebImageServerBase() {
    const char* port = std::getenv("KESTREL_TEST_HTTP_PORT");
    return port && *port ? std::string("http://127.0.0.1:") + port : std::string();
}

// How many requests the server saw for the path.
int WebImageRequests(const std::string& base, const std::string& path) {
    const data::HTTPResult answer = data::HTTP_get(base + "/requests" + path);
    return answer.Err ? std::atoi(answer.Body.c_str()) : -1;
}

// A picture path of the server no other run of the test asked for.
std::string WebImagePath(std::string_view kind) {
    return "/picture/" + std::string(kind) + "/" +
           data::UniqueString(16, "abcdefghijklmnopqrstuvwxyz0123456789");
}

std::vector<std::string> WebImageFolderNames(const std::string& folder) {
    std::vector<std::string> names;
    if (auto entries = data::ListDirectory(folder)) {
        for (const data::DirEntry& entry : *entries)
            names.push_back(entry.Name);
    }
    return names;
}

class WebImageProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        base_ = WebImageServerBase();
        if (base_.empty()) GTEST_SKIP() << "no test HTTP server (KESTREL_TEST_HTTP_PORT)";
    }
    std::string Folder() const { return downloads_ / "WWW image"; }

    std::string base_;
    data::testing_support::TempFolder downloads_;
    data::DirTree tree_;
    TestAreaContext area_{kestrelSettings(), tree_};
    ProgramTasks tasks_;
};

TEST_F(WebImageProgramTest, APhotographIsStoredShrunkUnderItsIDAndBothSchemesShareIt) {
    ProgramMedia media(area_.Context(), downloads_.text, tasks_);
    const std::string path = WebImagePath("photo.jpg");
    const std::string text = base_.substr(std::string("http://").size()) + path;
    const std::string stored = media.DownLoadWebImage("http://" + text);
    EXPECT_EQ(stored, data::JoinPath(Folder(), media::WebImageID(text) + ".jpg"));
    const auto size = ImageFileSize(stored);
    ASSERT_TRUE(size) << size.error().Text();
    EXPECT_LE(size->width, 320);
    EXPECT_LE(size->height, 240);
    EXPECT_GE(size->width, 300);  // shrunk to fit, not beyond
    const auto bytes = data::ReadWholeFile(stored, 1 << 20);
    ASSERT_TRUE(bytes);
    EXPECT_LE(bytes->size(), 20000u);

    // The https form of the same text is never asked for: the plain server could not answer it.
    for (const char* scheme : {"https://", "HTTPS://", "HTTP://"})
        EXPECT_EQ(media.DownLoadWebImage(scheme + text), stored) << scheme;
    EXPECT_EQ(WebImageRequests(base_, path), 1);
    EXPECT_EQ(WebImageFolderNames(Folder()).size(), 1u);

    // A scheme written otherwise is no picture address: no request.
    const std::string other = WebImagePath("photo.jpg");
    EXPECT_EQ(media.DownLoadWebImage("Http://" + base_.substr(7) + other),
              ResourceFile("camera.png"));
    EXPECT_EQ(WebImageRequests(base_, other), 0);
}

// Regression: fitted into 320 × 240 alone, a picture of fine grain still held over 20,000 bytes;
// it is fitted into smaller boxes until it holds no more.
TEST_F(WebImageProgramTest, AFinelyGrainedPictureIsShrunkUnderTheByteLimitToo) {
    ProgramMedia media(area_.Context(), downloads_.text, tasks_);
    const std::string stored = media.DownLoadWebImage(base_ + WebImagePath("grain.jpg"));
    ASSERT_NE(stored, ResourceFile("camera.png"));
    const auto size = ImageFileSize(stored);
    ASSERT_TRUE(size) << size.error().Text();
    EXPECT_LT(size->width, 320);
    EXPECT_LE(data::ReadWholeFile(stored, 1 << 20).value_or(std::string(30000, 'x')).size(),
              20000u);
}

TEST_F(WebImageProgramTest, ABodyThatIsNoPictureGivesTheCameraAndWritesNothing) {
    ProgramMedia media(area_.Context(), downloads_.text, tasks_);
    for (const std::string& path : {WebImagePath("none"), std::string("/status/404")}) {
        EXPECT_EQ(media.DownLoadWebImage(base_ + path), ResourceFile("camera.png")) << path;
    }
    EXPECT_TRUE(WebImageFolderNames(Folder()).empty());
}

TEST_F(WebImageProgramTest, ASmallPictureIsKeptAsItCame) {
    ProgramMedia media(area_.Context(), downloads_.text, tasks_);
    const data::HTTPResult served = data::HTTP_get(base_ + WebImagePath("small.png"));
    ASSERT_TRUE(served.Err);
    ASSERT_GT(served.Body.size(), 10000u);
    ASSERT_LT(served.Body.size(), 20000u);
    const std::string stored = media.DownLoadWebImage(base_ + WebImagePath("small.png"));
    EXPECT_EQ(data::SplitPath(stored).Extension, "png");
    EXPECT_EQ(data::ReadWholeFile(stored, 1 << 20).value_or(""), served.Body);
}

// 1,500 pictures, of which the trim deletes 500: every file made under Wine costs milliseconds.
TEST_F(WebImageProgramTest, TheProgramEndsCleanlyDuringATrim) {
    constexpr int kPictures = 1500;
    ASSERT_TRUE(data::MakeDirs(Folder()));
    for (int i = 0; i < kPictures; ++i)
        ASSERT_TRUE(
            data::SetFileContent(data::JoinPath(Folder(), std::to_string(i) + ".png"), "x"));
    {
        ProgramMedia media(area_.Context(), downloads_.text, tasks_);
        // A request of the run resolves the folder; the trim starts and the program ends.
        EXPECT_EQ(media.DownLoadWebImage(base_ + "/status/404"), ResourceFile("camera.png"));
        media.WebImages().StartCleanup();
    }
    const std::size_t left = WebImageFolderNames(Folder()).size();
    EXPECT_GE(left, 1000u);
    EXPECT_LE(left, static_cast<std::size_t>(kPictures));
}

// A first request of a 1024 × 768 photograph (fetch, check, shrink, write) and a cached one,
// beside the fetch alone; medians of 11 each.
TEST_F(WebImageProgramTest, DISABLED_BenchFirstAndCachedPhotographRequest) {
    ProgramMedia media(area_.Context(), downloads_.text, tasks_);
    constexpr int kRounds = 11;
    std::vector<double> first, cached, fetch;
    for (int round = 0; round < kRounds; ++round) {
        const std::string address = base_ + WebImagePath("photo.jpg");
        auto started = std::chrono::steady_clock::now();
        (void)data::HTTP_get(base_ + WebImagePath("photo.jpg"));
        fetch.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
                .count());
        started = std::chrono::steady_clock::now();
        const std::string stored = media.DownLoadWebImage(address);
        first.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
                .count());
        ASSERT_NE(stored, ResourceFile("camera.png"));
        started = std::chrono::steady_clock::now();
        EXPECT_EQ(media.DownLoadWebImage(address), stored);
        cached.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
                .count());
    }
    std::sort(first.begin(), first.end());
    std::sort(cached.begin(), cached.end());
    std::sort(fetch.begin(), fetch.end());
    std::printf(
        "photograph 1024 x 768: first request %.1f ms (%.1f-%.1f), cached %.3f ms "
        "(%.3f-%.3f), the fetch alone %.1f ms, medians of %d\n",
        first[kRounds / 2], first.front(), first.back(), cached[kRounds / 2], cached.front(),
        cached.back(), fetch[kRounds / 2], kRounds);
}

}  // namespace
}  // namespace kestrel
