// A web-stream link that played is named after the title its stream showed most, when the player
// lets go of it; a link the user named, or the link loaded next, keeps its name.

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "data/DirTestFolder.h"
#include "data/FileOps.h"
#include "kestrel/media/core/EngineApi.h"
#include "kestrel/media/core/PlayerFixture_test.h"
#include "kestrel/media/core/WebStreamLink.h"

namespace kestrel::media {
namespace {

class PlayedLinkNameTest : public test::MediaPlayerTest {
  protected:
    void SetUp() override {
        MediaPlayerTest::SetUp();
        PlayerServices services;
        services.renameLink = [this](const std::string& from, const std::string& to) {
            std::lock_guard lock(mutex_);
            renames_.emplace_back(from, to);
        };
        engine_->SetServices(services);
    }
    void TearDown() override {
        engine_->SetServices({});
        MediaPlayerTest::TearDown();
    }
    // The engine tells the player each title in turn, as it does while a stream plays.
    static void ShowTitles(MediaPlayer& player, const std::vector<std::string>& titles) {
        for (const std::string& title : titles) {
            const char* text = title.c_str();
            MpPropertyChange change{"media-title", kFormatText, &text};
            player.HandleEvent(MpEvent{kEventPropertyChange, 0, 0, &change});
        }
    }
    std::vector<std::pair<std::string, std::string>> Renames() {
        std::lock_guard lock(mutex_);
        return renames_;
    }
    std::string Link(const std::string& address) {
        const std::string link = WebStreamFileName(folder_.text, address);
        EXPECT_TRUE(data::SetFileContent(link, WebStreamLinkText(address)));
        return link;
    }

    data::testing_support::TempFolder folder_;
    std::mutex mutex_;
    std::vector<std::pair<std::string, std::string>> renames_;
};

TEST_F(PlayedLinkNameTest, TheProposedNameGivesWayToTheTitleSeenMostAtTheUnload) {
    const std::string address = "https://tv.example.com/live";
    struct Case {
        bool fromLink;  // played as the link file, so the address is read from it
        bool video;
        const char* sign;
    };
    for (const Case& c :
         {Case{true, true, "\xF0\x9F\x8E\x9E"}, Case{false, false, "\xF0\x9F\x8E\xB5"}}) {
        renames_.clear();
        const std::string link = Link(address);
        auto player = NewPlayer();
        player->Update([&](PlayerFields& s) {
            s.file = link;
            if (!c.fromLink) s.url = address;
            s.has.video = c.video;
        });
        // Four times the news, twice the ad and the weather, which shows at the end.
        ShowTitles(*player, {"Evening news", "Ad", "Evening news", "Weather", "Evening news", "Ad",
                             "Evening news", "Weather"});
        player->Unload(false);
        EXPECT_EQ(Renames(),
                  (std::vector<std::pair<std::string, std::string>>{
                      {link, folder_ / (std::string("Evening news") + c.sign + ".url")}}))
            << c.fromLink;
        // The next stream starts counting afresh.
        EXPECT_TRUE(player->Fields().mediaTitles.empty());
    }
}

TEST_F(PlayedLinkNameTest, ALinkTheUserNamedOrThatIsLoadedAgainKeepsItsName) {
    const std::string address = "https://radio.example.org/";
    const std::string named = folder_ / "My radio.url";
    ASSERT_TRUE(data::SetFileContent(named, WebStreamLinkText(address)));
    auto player = NewPlayer();
    player->Update([&](PlayerFields& s) { s.file = named; });
    ShowTitles(*player, {"Radio One"});
    player->Unload(false);

    const std::string link = Link(address);
    player->Update([&](PlayerFields& s) { s.file = link; });
    ShowTitles(*player, {"Radio Two"});
    (void)player->Load(link);
    EXPECT_TRUE(Renames().empty());
}

// Regression: a typed address played as a stream, and its link, made current once it played, was
// loaded again when the viewer showed it, which stopped the stream and started it a second time.
TEST_F(PlayedLinkNameTest, TheLinkOfTheStreamThatPlaysIsTakenWithoutLoadingItAgain) {
    const std::string address = "http://tv.example/news-d100";
    const std::string link = Link(address);
    const std::string other = Link("http://tv.example/plain-d100");
    auto player = NewPlayer();
    ASSERT_TRUE(player->LoadWebStream(address, "News"));
    standIn_.Clear();
    EXPECT_TRUE(player->Load(link));
    EXPECT_TRUE(standIn_.Texts("command").empty()) << "the stream was loaded twice";
    const PlayerFields fields = player->Fields();
    EXPECT_EQ(fields.file, link);
    EXPECT_EQ(fields.url, address);
    EXPECT_TRUE(fields.isLoaded);
    // Another stream's link is loaded as any file is.
    (void)player->Load(other);
    EXPECT_FALSE(standIn_.Texts("command|loadfile").empty());
}

}  // namespace
}  // namespace kestrel::media
