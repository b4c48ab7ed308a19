// The web picture cache over a folder of the test's own, with a fetch and a shrink that record
// their calls: the address patterns and names, which pictures a trim deletes, a picture fetched
// once and found again, failures that give the placeholder and leave nothing, pictures touched
// on their first use, and a trim that stops between two deletions.

#include "kestrel/media/core/WebImageCache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "data/DirTestFolder.h"
#include "data/FileOps.h"
#include "data/FileSystem.h"
#include "data/Path.h"
#include "data/PixelImage.h"
#include "data/PngImage.h"

namespace kestrel::media {
namespace {

using data::testing_support::TempFolder;

constexpr const char* kWebImagePlaceholder = "placeholder.png";

// A small PNG picture of that size.
std::string WebImagePng(int width, int height) {
    data::PixelImage image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<std::size_t>(width) * height * 4, 0x80);
    auto bytes = data::EncodePng(image);
    return bytes ? *bytes : std::string();
}

// A cache over a folder of its own; the fetch answers from `bodies` and counts what it was asked.
struct WebImageFixture {
    explicit WebImageFixture(std::shared_ptr<data::DirRules> rules = nullptr)
        : tree(rules ? data::DirTree(std::move(rules)) : data::DirTree()),
          folderPath(temp / "WWW image") {
        WebImageServices services;
        services.resolveFolder = [this] {
            ++resolutions;
            return tree.MakeDirs(folderPath);
        };
        services.fetch = [this](std::string_view address) {
            std::lock_guard lock(mutex);
            fetched.emplace_back(address);
            const auto found = bodies.find(std::string(address));
            if (found == bodies.end()) return data::HTTPResult{404, "", data::Fail("404")};
            return data::HTTPResult{200, found->second, {}};
        };
        services.shrink = [this](std::string_view path) -> data::Result<std::string> {
            ++shrinks;
            if (failShrink) return data::Fail("cannot decode");
            return std::string(path);
        };
        services.placeholder = kWebImagePlaceholder;
        services.programStart = start;
        services.now = [this] { return now; };
        cache = std::make_unique<WebImageCache>(std::move(services));
    }
    std::vector<std::string> Fetched() {
        std::lock_guard lock(mutex);
        return fetched;
    }
    std::vector<std::string> FolderNames() const {
        std::vector<std::string> names;
        auto entries = data::ListDirectory(folderPath);
        if (entries) {
            for (const data::DirEntry& entry : *entries)
                names.push_back(entry.Name);
        }
        return names;
    }

    TempFolder temp;
    data::DirTree tree;
    std::string folderPath;
    data::Time start = data::Now();
    data::Time now = data::Now();
    std::mutex mutex;
    std::map<std::string, std::string> bodies;
    std::vector<std::string> fetched;
    std::atomic<int> resolutions{0}, shrinks{0};
    bool failShrink = false;
    std::unique_ptr<WebImageCache> cache;
};

TEST(WebImageAddress, OnlyTheFourSchemesAsWrittenGiveTheTextAfterThem) {
    const struct {
        const char* address;
        std::optional<std::string> text;
    } cases[] = {
        {"https://a.test/logo.png", "a.test/logo.png"},
        {"http://a.test/logo.png", "a.test/logo.png"},
        {"HTTPS://a.test/logo.png", "a.test/logo.png"},
        {"HTTP://a.test/logo.png", "a.test/logo.png"},
        {"Http://a.test/logo.png", std::nullopt},
        {"hTTPS://a.test/logo.png", std::nullopt},
        {"ftp://a.test/logo.png", std::nullopt},
        {"C:\\logo.png", std::nullopt},
        {"https://", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WebImageAddressText(c.address), c.text) << c.address;
}

TEST(WebImageAddress, TheIDIsTheFoldInBase36) {
    const struct {
        const char* text;
        const char* id;
    } cases[] = {{"abc", "89"}, {"a", "2p"}, {"", "0"}, {"www.example.com/logo.png", "aqhvhh"}};
    for (const auto& c : cases)
        EXPECT_EQ(WebImageID(c.text), c.id) << c.text;
}

TEST(WebImageTrimPlan, KeepsTheThousandNewestNoneOlderThanTwoMonths) {
    const data::Time now = data::Time::Date(2026, 12, 16, 12);
    const data::Time limit = WebImageAgeLimit(now);
    EXPECT_EQ(limit, data::Time::Date(2026, 10, 16, 12));

    // 1,200 young pictures, given oldest first: the first 200 go.
    std::vector<data::Time> young;
    for (int i = 0; i < 1200; ++i)
        young.push_back(now.Add(std::chrono::minutes(i - 1200)));
    std::vector<std::size_t> doomed = WebImageTrimPlan(young, limit);
    std::sort(doomed.begin(), doomed.end());
    ASSERT_EQ(doomed.size(), 200u);
    EXPECT_EQ(doomed.front(), 0u);
    EXPECT_EQ(doomed.back(), 199u);

    // A three-month-old picture goes though far fewer than 1,000 remain; one a minute younger
    // than the limit stays; exactly 1,000 young ones all stay.
    const std::vector<data::Time> few = {now, now.AddDate(0, -3, 0),
                                         limit.Add(std::chrono::minutes(1)),
                                         limit.Add(-std::chrono::minutes(1))};
    EXPECT_EQ(WebImageTrimPlan(few, limit), (std::vector<std::size_t>{3, 1}));
    young.resize(1000);
    EXPECT_TRUE(WebImageTrimPlan(young, limit).empty());
    EXPECT_TRUE(WebImageTrimPlan({}, limit).empty());
}

TEST(WebImageCache, FetchesOncePerTextWhateverTheSchemeAndFindsItAgain) {
    WebImageFixture f;
    const std::string png = WebImagePng(4, 3);
    f.bodies["https://a.test/logo"] = png;
    const std::string path = f.cache->DownLoadWebImage("https://a.test/logo");
    EXPECT_EQ(path, data::JoinPath(f.folderPath, WebImageID("a.test/logo") + ".png"));
    EXPECT_EQ(data::ReadWholeFile(path, 1 << 20).value_or(""), png);
    EXPECT_EQ(f.cache->DownLoadWebImage("http://a.test/logo"), path);
    EXPECT_EQ(f.cache->DownLoadWebImage("HTTPS://a.test/logo"), path);
    EXPECT_EQ(f.Fetched(), std::vector<std::string>{"https://a.test/logo"});
    EXPECT_EQ(f.shrinks, 1);
    EXPECT_EQ(f.resolutions, 1);
    // Only the picture is left: no temporary file.
    EXPECT_EQ(f.FolderNames(), std::vector<std::string>{WebImageID("a.test/logo") + ".png"});
}

TEST(WebImageCache, EveryFailureGivesThePlaceholderAndWritesNothing) {
    WebImageFixture f;
    f.bodies["https://a.test/text"] = "<html>no picture</html>";
    f.bodies["https://a.test/empty"] = "";
    f.bodies["https://a.test/bad"] = WebImagePng(4, 3);
    const struct {
        const char* address;
        bool fetches;
    } cases[] = {
        {"Http://a.test/logo", false}, {"", false},
        {"ftp://a.test/logo", false},  {"https://a.test/missing", true},
        {"https://a.test/text", true}, {"https://a.test/empty", true},
    };
    for (const auto& c : cases) {
        const std::size_t before = f.Fetched().size();
        EXPECT_EQ(f.cache->DownLoadWebImage(c.address), kWebImagePlaceholder) << c.address;
        EXPECT_EQ(f.Fetched().size(), before + (c.fetches ? 1 : 0)) << c.address;
    }
    // A picture that can't be shrunk leaves neither it nor its temporary file.
    f.failShrink = true;
    EXPECT_EQ(f.cache->DownLoadWebImage("https://a.test/bad"), kWebImagePlaceholder);
    EXPECT_TRUE(f.FolderNames().empty());
    // The pictures that failed are asked for again next time.
    EXPECT_EQ(f.cache->DownLoadWebImage("https://a.test/text"), kWebImagePlaceholder);
    EXPECT_EQ(f.Fetched().back(), "https://a.test/text");
}

TEST(WebImageCache, APictureOfAnEarlierRunIsTouchedOnItsFirstUseAndSurvivesTheTrim) {
    WebImageFixture f;
    ASSERT_TRUE(data::MakeDirs(f.folderPath));
    // Cached pictures of any extension: one from an earlier run, three months old, one written
    // since this run started.
    const std::string old = data::JoinPath(f.folderPath, WebImageID("a.test/old") + ".gif");
    const std::string fresh = data::JoinPath(f.folderPath, WebImageID("a.test/new") + ".jpg");
    const std::string unused = data::JoinPath(f.folderPath, WebImageID("a.test/unused") + ".png");
    for (const std::string& path : {old, fresh, unused})
        ASSERT_TRUE(data::SetFileContent(path, "x"));
    const data::Time threeMonths = f.now.AddDate(0, -3, 0);
    ASSERT_TRUE(data::SetPathModified(old, threeMonths));
    ASSERT_TRUE(data::SetPathModified(unused, threeMonths));
    // Whole seconds: the platforms keep file times at different precisions.
    const data::Time since = data::Time::Unix(f.start.UnixSeconds() + 1);
    ASSERT_TRUE(data::SetPathModified(fresh, since));

    EXPECT_EQ(f.cache->DownLoadWebImage("http://a.test/old"), old);
    EXPECT_EQ(f.cache->DownLoadWebImage("https://a.test/new"), fresh);
    EXPECT_TRUE(f.Fetched().empty());
    // Some file systems keep whole seconds.
    EXPECT_GE(data::PathModified(old).UnixSeconds(), f.start.UnixSeconds());
    EXPECT_TRUE(data::PathModified(fresh).Equal(since));

    f.cache->CleanupWebImages();
    EXPECT_TRUE(data::FileExists(old));
    EXPECT_TRUE(data::FileExists(fresh));
    EXPECT_FALSE(data::FileExists(unused));
}

TEST(WebImageCache, TasksAskingForOneNewAddressAtOnceOnlyEverFindAWholePicture) {
    WebImageFixture f;
    const std::string png = WebImagePng(64, 48);
    f.bodies["https://a.test/shared"] = png;
    constexpr int kAskers = 6;
    std::vector<std::string> paths(kAskers), seen(kAskers);
    {
        std::vector<std::jthread> askers;
        for (int i = 0; i < kAskers; ++i) {
            askers.emplace_back([&f, &paths, &seen, i] {
                paths[i] = f.cache->DownLoadWebImage("https://a.test/shared");
                auto bytes = data::ReadWholeFile(paths[i], 1 << 20);
                seen[i] = bytes ? *bytes : bytes.error().Text();
            });
        }
    }
    const std::string picture = data::JoinPath(f.folderPath, WebImageID("a.test/shared") + ".png");
    for (int i = 0; i < kAskers; ++i) {
        EXPECT_EQ(paths[i], picture);
        EXPECT_TRUE(seen[i] == png) << seen[i].substr(0, 200);
    }
    EXPECT_EQ(f.resolutions, 1);
    EXPECT_EQ(f.FolderNames(), std::vector<std::string>{WebImageID("a.test/shared") + ".png"});
}

TEST(WebImageTrim, NothingWithoutAResolvedFolder) {
    WebImageFixture f;
    f.cache->CleanupWebImages();
    f.cache->StartCleanup();
    f.cache->StopCleanup();
    EXPECT_EQ(f.resolutions, 0);
    EXPECT_FALSE(data::DirExists(f.folderPath));
}

// Fills the cache folder with `count` pictures modified a minute apart, the newest a minute
// before `newest`; the name of each is its age in minutes.
void WebImageFillFolder(const std::string& folder, int count, data::Time newest) {
    ASSERT_TRUE(data::MakeDirs(folder));
    for (int minutes = 1; minutes <= count; ++minutes) {
        const std::string path = data::JoinPath(folder, std::to_string(minutes) + ".png");
        ASSERT_TRUE(data::SetFileContent(path, "x"));
        ASSERT_TRUE(data::SetPathModified(path, newest.Add(-std::chrono::minutes(minutes))));
    }
}

TEST(WebImageTrim, OfTwelveHundredYoungPicturesTheTwoHundredOldestGo) {
    WebImageFixture f;
    WebImageFillFolder(f.folderPath, 1200, f.now);
    // A request resolves the folder, as in a run.
    EXPECT_EQ(f.cache->DownLoadWebImage("Http://a.test/"), kWebImagePlaceholder);
    EXPECT_EQ(f.cache->DownLoadWebImage("https://a.test/none"), kWebImagePlaceholder);
    f.cache->CleanupWebImages();
    for (int minutes : {1, 999, 1000}) {
        EXPECT_TRUE(
            data::FileExists(data::JoinPath(f.folderPath, std::to_string(minutes) + ".png")))
            << minutes;
    }
    for (int minutes : {1001, 1100, 1200}) {
        EXPECT_FALSE(
            data::FileExists(data::JoinPath(f.folderPath, std::to_string(minutes) + ".png")))
            << minutes;
    }
    EXPECT_EQ(f.FolderNames().size(), 1000u);
}

// Rules that count deletions and ask the trim to stop at the tenth.
class WebImageStoppingRules : public data::DirRules {
  public:
    data::Status DeletePath(std::string_view path) const override {
        if (++deleted == 10) source.RequestStop();
        return data::DirRules::DeletePath(path);
    }
    mutable std::atomic<int> deleted{0};
    mutable data::StopSource source;
};

TEST(WebImageTrim, AStopEndsTheTrimBetweenTwoDeletions) {
    auto rules = std::make_shared<WebImageStoppingRules>();
    WebImageFixture f(rules);
    // Three months old: every one of them is to go.
    WebImageFillFolder(f.folderPath, 30, f.now.AddDate(0, -3, 0));
    EXPECT_EQ(f.cache->DownLoadWebImage("https://a.test/none"), kWebImagePlaceholder);
    f.cache->CleanupWebImages(rules->source.Token());
    EXPECT_EQ(rules->deleted, 10);
    EXPECT_EQ(f.FolderNames().size(), 20u);
}

}  // namespace
}  // namespace kestrel::media
