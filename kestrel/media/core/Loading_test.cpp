#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>

#include "data/ToolBox.h"
#include "kestrel/common/core/RecordingAssist.h"
#include "kestrel/media/core/MediaPlayList.h"
#include "kestrel/media/core/PlayerFixture_test.h"

namespace kestrel::media {
namespace {

using test::MediaPlayerTest;
using ::testing::ElementsAre;

class LoadingTest : public MediaPlayerTest {
  protected:
    void SetUp() override {
        MediaPlayerTest::SetUp();
        auto& settings = kestrelSettings();
        // The changes are made inside one Exclusive call, the same way Stored reads the settings.
        // Emptying Resume means that a position found later was written by the test's own player.
        settings.Exclusive([&] {
            settings.Play.Render.VideoResume = true;
            settings.Play.Render.AudioResume = true;
            settings.Play.Resume.MakeEmpty();
        });
    }
    // An absent entry gives nullopt, which keeps "nothing stored" apart from a stored 0. The key
    // comes from PlayPosKey, not from the bare path.
    std::optional<std::int64_t> Stored(const std::string& path) {
        auto& settings = kestrelSettings();
        return settings.Exclusive([&]() -> std::optional<std::int64_t> {
            const auto found = settings.Play.Resume.find(PlayPosKey(path));
            if (found == settings.Play.Resume.end()) return std::nullopt;
            return found->second;
        });
    }
    // Declared before scopedAssist_, because members are initialised in declaration order and the
    // scope is built from this pointer.
    std::shared_ptr<RecordingAssist> assist_ = std::make_shared<RecordingAssist>();
    ScopedAssist scopedAssist_{assist_};
};

TEST_F(LoadingTest, ABrokenFileIsTriedThreeTimesAndLeavesThePlayerEmpty) {
    auto player = NewPlayer();
    standIn_.Clear();
    EXPECT_FALSE(player->Load("/media/broken.mkv"));
    std::vector<std::string> loads;
    for (const auto& text : standIn_.Texts("command")) {
        // Other commands may stand between these, so only loads and stops are kept and their
        // relative order is what gets compared.
        if (text.find("loadfile") != std::string::npos || text == "commandString|stop") {
            loads.push_back(text);
        }
    }
    const std::string load = "command|loadfile|/media/broken.mkv", stop = "commandString|stop";
    // Three tries make three load and stop pairs, and one more stop follows after the last, so
    // seven entries in all.
    EXPECT_THAT(loads, ElementsAre(load, stop, load, stop, load, stop, stop));
    const auto fields = player->Fields();
    EXPECT_EQ(fields.file, "");
    EXPECT_FALSE(fields.isLoaded);
}

TEST_F(LoadingTest, AFileOfNoMediaKindIsRefusedUntouched) {
    auto player = NewPlayer();
    standIn_.Clear();
    EXPECT_FALSE(player->Load("/notes/plan.txt"));
    // The "command" query also returns "commandString" entries, as the test above relies on, so
    // neither a load nor a stop was sent.
    EXPECT_TRUE(standIn_.Texts("command").empty());
}

TEST_F(LoadingTest, AStreamThatFailsToOpenKeepsItsEngineAnotherFailureGetsAFreshOne) {
    auto player = NewPlayer();
    std::shared_ptr<MediaPlayer> fresh;
    // The handler makes the replacement player, so a null fresh also proves that no engine
    // shutdown was reported.
    player->OnEngineShutdown(
        [&] { fresh = MediaPlayer::Create(engine_, 0, RenderTarget::OwnWindow); });
    EXPECT_FALSE(player->LoadWebStream("http://tv.example/fail-open"));
    EXPECT_TRUE(player->HasEngine());
    EXPECT_EQ(standIn_.Texts("command|loadfile").size(), 3u);
    EXPECT_EQ(assist_->Recorded().back(), "SpeakAssist: streaming problem");
    EXPECT_FALSE(fresh);

    EXPECT_FALSE(player->LoadWebStream("http://tv.example/fail-other"));
    EXPECT_FALSE(player->HasEngine());
    ASSERT_TRUE(fresh);
    players_.push_back(fresh);
    EXPECT_TRUE(fresh->HasEngine());
    // One creation belongs to the first player and one to its replacement.
    EXPECT_EQ(standIn_.Texts("create").size(), 2u);
}

// The internal player shows the logo its list gives the stream's address; the external player,
// or a stream without a list or without a logo there, shows none.
TEST_F(LoadingTest, TheInternalPlayerShowsTheLogoItsListGivesTheStream) {
    std::vector<std::string> shown;
    PlayerServices services;
    services.showStreamLogo = [&shown](const std::string& logo) { shown.push_back(logo); };
    engine_->SetServices(services);
    MediaPlayList list;
    ChannelPlayLists channels;
    list.AddURL("News", "", "http://tv.example/news-d100", "http://logo.test/news.png", channels);
    list.AddURL("Plain", "", "http://tv.example/plain-d100", "", channels);
    const auto internal = NewPlayer(RenderTarget::ImageView);
    const auto external = NewPlayer();
    EXPECT_TRUE(internal->LoadWebStream("http://tv.example/news-d100", "News", &list));
    EXPECT_THAT(shown, ElementsAre("http://logo.test/news.png"));
    EXPECT_TRUE(internal->LoadWebStream("http://tv.example/plain-d100", "Plain", &list));
    EXPECT_TRUE(internal->LoadWebStream("http://tv.example/news-d100", "News"));
    EXPECT_TRUE(external->LoadWebStream("http://tv.example/news-d100", "News", &list));
    // Still the single logo of the first load: an empty logo, a load without the list and the
    // external player each added nothing.
    EXPECT_THAT(shown, ElementsAre("http://logo.test/news.png"));
}

TEST_F(LoadingTest, APositionAwayFromBothEndsIsKeptAndResumed) {
    const std::string path = "/media/film-d60.mkv";
    auto player = NewPlayer();
    ASSERT_TRUE(player->Load(path));
    player->SetPos(20, false);
    player->Unload(false);
    EXPECT_EQ(Stored(path), 20);

    // Drops the commands of the first round, so the seek found below can only come from the second
    // load.
    standIn_.Clear();
    ASSERT_TRUE(player->Load(path));
    EXPECT_THAT(standIn_.Texts("command|seek"), ElementsAre("command|seek|20|absolute"));

    // The entry of 20 kept above must be gone after the first pass, so a position near an end also
    // clears an older one.
    for (const std::int64_t end : {8, 52}) {
        player->SetPos(end, false);
        player->Unload(false);
        EXPECT_EQ(Stored(path), std::nullopt) << end;
        // Loads again so that the next SetPos, in the next pass or after the loop, acts on a
        // loaded file.
        ASSERT_TRUE(player->Load(path));
    }
    player->SetPos(20, false);
    player->Update([](PlayerFields& s) { s.crop.active = true; });
    player->Unload(false);
    // The sign carries the crop state: 20 with an active crop is stored as -20.
    EXPECT_EQ(Stored(path), -20);
}

TEST_F(LoadingTest, APathWithAnAccentIsKeyedByItsBytesTakenUnsigned) {
    const std::string path = "/media/caf\xc3\xa9-d60.mkv";
    std::uint64_t fold = 0;
    for (std::size_t i = 0; i < path.size(); ++i) {
        // The cast to unsigned char comes first, since a signed 0xc3 would widen with all its
        // upper bits set and spoil the fold. Here 0xc3 is at index 10, so it adds 0xc3 << 10,
        // which is 0x30c00.
        fold ^= static_cast<std::uint64_t>(static_cast<unsigned char>(path[i])) << (i % 25);
    }
    EXPECT_EQ(NameHash(path), fold);
    auto player = NewPlayer();
    ASSERT_TRUE(player->Load(path));
    player->SetPos(30, false);
    player->Unload(false);
    EXPECT_EQ(Stored(path), 30);
}

}  // namespace
}  // namespace kestrel::media
