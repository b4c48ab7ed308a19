#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "data/ToolBox.h"
#include "kestrel/media/core/MediaPlayList.h"
#include "kestrel/media/core/PlayerFixture_test.h"

namespace kestrel::media {
namespace {

using test::MediaPlayerTest;
using ::testing::ElementsAre;

using std::chrono::milliseconds;
using std::chrono::seconds;

// The list a player follows, with the notices and the viewer's requests it gives.
class PlayerListTest : public MediaPlayerTest {
  protected:
    // The callbacks go in before a test makes its first player, so no early notice is missed. They
    // can run on the event task while the test reads, hence the lock in those that write to the
    // fixture.
    void SetUp() override {
        MediaPlayerTest::SetUp();
        PlayerServices services;
        services.notice = [this](PlayerNotice notice, const std::shared_ptr<MediaPlayer>&) {
            std::lock_guard lock(mutex_);
            notices_.push_back(notice);
        };
        services.showListEntry = [this](const std::shared_ptr<MediaPlayer>&,
                                        const std::string& path) {
            std::lock_guard lock(mutex_);
            shown_.push_back(path);
        };
        // A fixed answer that is in none of the lists, so a test can tell a step through the
        // folder from a step through a list.
        services.nextFile = [](const std::shared_ptr<MediaPlayer>&, const std::string&) {
            return std::string("/folder/next-in-folder.mp4");
        };
        services.track = [this](const std::shared_ptr<MediaPlayer>&) {
            std::lock_guard lock(mutex_);
            ++tracked_;
        };
        engine_->SetServices(std::move(services));
    }
    // The callbacks hold a pointer to this fixture, so they are replaced by empty ones before the
    // base takes down the rest.
    void TearDown() override {
        engine_->SetServices({});
        MediaPlayerTest::TearDown();
    }
    static MediaPlayList NewList(std::initializer_list<std::string> paths) {
        MediaPlayList list;
        list.Title = "Evening";
        list.By = "me";
        for (const auto& path : paths)
            (void)list.AddPath(path);
        return list;
    }
    // Waits for the engine's path to reach the player.
    bool PathBecomes(MediaPlayer& player, const std::string& path) {
        // Looks every 5 ms for up to 5 s, because mediaPath is filled from the engine's events and
        // not by the load call itself.
        return data::WaitUntil(
            "mediaPath", [&] { return player.Fields().mediaPath == path; }, [] { return false; },
            milliseconds(5), seconds(5));
    }
    std::size_t Notices(PlayerNotice which) {
        std::lock_guard lock(mutex_);
        return static_cast<std::size_t>(std::ranges::count(notices_, which));
    }
    // Gives a copy made under the lock, so the matcher never reads the vector while a callback
    // appends to it.
    std::vector<std::string> Shown() {
        std::lock_guard lock(mutex_);
        return shown_;
    }
    int Tracked() {
        std::lock_guard lock(mutex_);
        return tracked_;
    }

    // Guards the three records below, which callbacks write and tests read.
    std::mutex mutex_;
    std::vector<PlayerNotice> notices_;
    std::vector<std::string> shown_;
    int tracked_ = 0;
};

TEST_F(PlayerListTest, AFileOfAListIsAddedOnceWithTheListsTitleAndNextNumber) {
    auto player = NewPlayer();
    MediaPlayList list = NewList({"/music/a.mp3"});
    ASSERT_TRUE(player->Load("/music/b.mp3", false, &list));
    // The same path a second time: it must be found in the list, not added again, so the list
    // holds one entry from NewList and one from the first load.
    ASSERT_TRUE(player->Load("/music/b.mp3", false, &list));
    ASSERT_EQ(list.Items.size(), 2u);
    const MediaPlayList& added = *list.Items[1];
    EXPECT_EQ(added.Title, "b");
    EXPECT_EQ(added.URL, "/music/b.mp3");
    // Numbers count from 1 while Items counts from 0, so the entry at index 1 bears number 2.
    EXPECT_EQ(added.Number, 2);
    EXPECT_EQ(added.ListTitle, "Evening");
    EXPECT_EQ(added.ListBy, "me");
    EXPECT_EQ(added.By, "me");
    // The player keeps the address of the caller's list, so entries it adds show up in the test's
    // own object.
    EXPECT_EQ(player->Fields().list, &list);
    EXPECT_TRUE(player->FileOnPlayList("/music/a.mp3"));
    EXPECT_FALSE(player->FileOnPlayList("/music/c.mp3"));

    player->Unload(true);
    EXPECT_EQ(player->Fields().list, nullptr);
    // The path is still in the list, but the player no longer has a list to look in.
    EXPECT_FALSE(player->FileOnPlayList("/music/a.mp3"));
}

TEST_F(PlayerListTest, FollowingFindsTheEnginesPathInTheList) {
    auto player = NewPlayer();
    MediaPlayList list = NewList({"/music/a.mp3", "/music/b.mp3", "http://radio.example/live"});
    struct Case {
        std::string path;
        bool found;
        std::int64_t index;
        std::string file;
    };
    // A file entry becomes the player's file, a web entry gives only its index, and an unknown
    // path gives -1. In the last two the file stays as it was.
    for (const Case& c : {Case{"/music/b.mp3", true, 1, "/music/b.mp3"},
                          Case{"http://radio.example/live", true, 2, "/kept.url"},
                          Case{"/music/x.mp3", false, -1, "/kept.url"}}) {
        // Sets the fields directly, without a load. The index is left from the case before, so the
        // third case shows it going from 2 back to -1.
        player->Update([&](PlayerFields& s) {
            s.list = &list;
            s.file = "/kept.url";
            s.mediaPath = c.path;
        });
        EXPECT_EQ(player->FollowInPlayList(), c.found) << c.path;
        const auto fields = player->Fields();
        EXPECT_EQ(fields.playListIndex, c.index) << c.path;
        EXPECT_EQ(fields.file, c.file) << c.path;
    }
    player->Update([](PlayerFields& s) { s.list = nullptr; });
    EXPECT_FALSE(player->FollowInPlayList());
    EXPECT_EQ(player->Fields().playListIndex, -1);
}

TEST_F(PlayerListTest, SelectedFilesPlayAsOneListTheEngineMovesThrough) {
    auto player = NewPlayer();
    // Drops what making the player sent, so that the commands compared below come from LoadFiles
    // alone.
    standIn_.Clear();
    MediaPlayList* list =
        player->LoadFiles({"/music/one.mp3", "/music/two.mp3", "/music/three.mp3"});
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Title, "Selected files");
    EXPECT_EQ(list->By, "you");
    ASSERT_EQ(list->Items.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(list->Items[i]->Number, static_cast<std::int64_t>(i) + 1);
    // The first file goes without "append" and replaces what plays; the others queue behind it in
    // the order given.
    EXPECT_THAT(
        standIn_.Texts("command|loadfile"),
        ElementsAre("command|loadfile|/music/one.mp3", "command|loadfile|/music/two.mp3|append",
                    "command|loadfile|/music/three.mp3|append"));
    // Both kinds of repeating are switched off, since a first file repeated without end would
    // never let the second one start.
    EXPECT_THAT(standIn_.Texts("option|loop"),
                ElementsAre("option|loop|no", "option|loop-playlist|no"));
    EXPECT_EQ(Notices(PlayerNotice::ShowList), 1u);
    ASSERT_TRUE(data::WaitUntil(
        "playlistCount", [&] { return player->Fields().playlistCount == 3; }, [] { return false; },
        milliseconds(5), seconds(5)));

    // The engine queued the others: the next one is its next.
    standIn_.Clear();
    (void)player->PlayNextFile();
    // The engine is told to step within its own playlist, so no file is loaded again.
    EXPECT_THAT(standIn_.Texts("commandString|playlist"),
                ElementsAre("commandString|playlist-next"));
    // Two PathChanged notices are expected in all, one for each file that played.
    ASSERT_TRUE(PathBecomes(*player, "/music/two.mp3"));
    // The notice follows the path's update on the event task: waited for, not read at once.
    EXPECT_TRUE(data::WaitUntil(
        "PathChanged", [&] { return Notices(PlayerNotice::PathChanged) >= 2; },
        [] { return false; }, milliseconds(5), seconds(5)));
    EXPECT_TRUE(player->FollowInPlayList());
    const auto fields = player->Fields();
    // The index counts from 0: the second file has index 1 and number 2.
    EXPECT_EQ(fields.playListIndex, 1);
    EXPECT_EQ(fields.file, "/music/two.mp3");
}

// Here the list was given with a single file, so the engine has no queue and the player loads the
// next entry itself. At the end of the list the answer is empty, not the fixture's folder file: a
// list that has run out does not fall back to the folder.
TEST_F(PlayerListTest, TheOwnWindowPlayerPlaysTheListsNextEntry) {
    auto player = NewPlayer(RenderTarget::OwnWindow);
    MediaPlayList list = NewList({"/films/a-d30.mp4", "/films/b-d30.mp4"});
    ASSERT_TRUE(player->Load("/films/a-d30.mp4", false, &list));
    ASSERT_TRUE(PathBecomes(*player, "/films/a-d30.mp4"));
    EXPECT_EQ(player->PlayNextFile(), "/films/b-d30.mp4");
    // Moving on must keep the list, or the step after this one would have nothing to follow.
    EXPECT_EQ(player->Fields().list, &list);
    ASSERT_TRUE(PathBecomes(*player, "/films/b-d30.mp4"));
    // After the last entry nothing follows, and what plays stays.
    EXPECT_EQ(player->PlayNextFile(), "");
    EXPECT_EQ(player->Fields().file, "/films/b-d30.mp4");
}

TEST_F(PlayerListTest, TheViewersPlayerHasTheNextEntryShownAndAWebEntryLoadedItself) {
    auto player = NewPlayer(RenderTarget::ImageView, 1);
    MediaPlayList list =
        NewList({"/films/a-d30.mp4", "/films/b-d30.mp4", "http://tv.example/live"});
    ASSERT_TRUE(player->Load("/films/a-d30.mp4", false, &list));
    EXPECT_EQ(Tracked(), 1);
    ASSERT_TRUE(PathBecomes(*player, "/films/a-d30.mp4"));
    standIn_.Clear();
    (void)player->PlayNextFile();
    // For a file the player only asks for the entry to be shown, and no loadfile reaches the
    // engine until the viewer calls Load.
    EXPECT_THAT(Shown(), ElementsAre("/films/b-d30.mp4"));
    EXPECT_TRUE(standIn_.Texts("command|loadfile").empty());

    // The viewer hands the entry back with the list.
    ASSERT_TRUE(player->Load("/films/b-d30.mp4", false, &list));
    ASSERT_TRUE(PathBecomes(*player, "/films/b-d30.mp4"));
    standIn_.Clear();
    (void)player->PlayNextFile();
    // A web address is no file to show, so the player loads it at once without asking the viewer.
    EXPECT_THAT(standIn_.Texts("command|loadfile"),
                ElementsAre("command|loadfile|http://tv.example/live"));
    const auto fields = player->Fields();
    EXPECT_EQ(fields.url, "http://tv.example/live");
    EXPECT_EQ(fields.list, &list);
    // One for each load: the two calls of Load and the web entry. The step that only had an entry
    // shown adds none.
    EXPECT_EQ(Tracked(), 3);
}

TEST_F(PlayerListTest, WithoutAListTheOwnWindowPlayerLoadsTheFoldersNextFile) {
    auto player = NewPlayer(RenderTarget::OwnWindow);
    ASSERT_TRUE(player->Load("/folder/first.mp4"));
    // With no list set the question goes to the nextFile service, whose answer is also what
    // PlayNextFile returns.
    EXPECT_EQ(player->PlayNextFile(), "/folder/next-in-folder.mp4");
    EXPECT_EQ(player->Fields().list, nullptr);
    EXPECT_EQ(Tracked(), 0);  // only the viewer's player is followed
}

TEST_F(PlayerListTest, AnEmptySelectionStillEmptiesThePlayerAndShowsAnEmptyList) {
    auto player = NewPlayer();
    ASSERT_TRUE(player->Load("/music/a.mp3"));
    // No files still gives a list, empty but not null, so a caller can use the result without a
    // special case.
    MediaPlayList* list = player->LoadFiles({});
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->Items.empty());
    // The file loaded before must be gone, otherwise the player would show an empty list while
    // still bearing an old file.
    EXPECT_EQ(player->Fields().file, "");
    EXPECT_EQ(Notices(PlayerNotice::ShowList), 1u);
}

}  // namespace
}  // namespace kestrel::media
