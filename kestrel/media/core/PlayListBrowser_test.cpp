// The Play List tab's rules over a real catalog: M3U files in the test's folder, web listings from
// the recording downloader, and the windows' side written down as the hooks are called.

#include "kestrel/media/core/PlayListBrowser.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kestrel/common/core/RecordingAssist.h"
#include "kestrel/common/core/ScriptedAsker.h"
#include "kestrel/media/core/playlist_test.h"
#include "kestrel/shell/core/ProgramValues.h"

namespace kestrel::media {
namespace {

// One channel in a group and two entries outside it. Loaded as "TV" this makes three rows: the
// group at row 0, then the news site and the film. The tvg-id is what the By column shows, and the
// length of -1 is shown as a dash.
constexpr const char* kBrowserM3U =
    "#EXTM3U\n"
    "#EXTINF:-1 tvg-id=\"een.be\" group-title=\"BE\",Een\n"
    "https://tv.test/een.m3u8\n"
    "#EXTINF:-1,News site\n"
    "https://news.test/\n"
    "#EXTINF:-1,Local film\n"
    "http://s.test/film.mp4\n";

// Builds a browser over the fixture's catalog and settings, with hooks that write each call as a
// line in log_. A test makes a gesture and compares TakeLog() with the expected lines, so the
// order of the calls is tested along with their content. browser_ is declared after fixture_ and
// so is destroyed before the catalog it refers to.
class PlayListBrowserTest : public ::testing::Test {
  protected:
    PlayListBrowserTest() {
        // A recognisable sound name, so that the refusal of an empty address can be found in the
        // recorded speech.
        fixture_.settings->Sound.Announcement = "boip";
        browser_ = std::make_unique<PlayListBrowser>(*fixture_.catalog, fixture_.context->Context(),
                                                     Hooks());
    }

    PlayListBrowserHooks Hooks() {
        PlayListBrowserHooks hooks;
        hooks.resetRows = [this] { Record("reset"); };
        hooks.rowInserted = [this](int row) { Record("inserted " + std::to_string(row)); };
        hooks.rowRemoved = [this](int row) { Record("removed " + std::to_string(row)); };
        hooks.setCurrentRow = [this](int row) { Record("current " + std::to_string(row)); };
        hooks.setButtonsEnabled = [this](bool enabled) {
            buttonsOn_ = enabled;
            Record(enabled ? "buttons on" : "buttons off");
        };
        hooks.clearDataFile = [this] { Record("no file"); };
        // Answers from existing_ by exact text and logs nothing, so the question itself does not
        // show up in the expected lines.
        hooks.fileExists = [this](std::string_view path) {
            return std::ranges::find(existing_, path) != existing_.end();
        };
        hooks.gotoFile = [this](std::string_view path) {
            Record("goto file " + std::string(path));
        };
        hooks.openWebsite = [this](std::string_view url) { Record("browser " + std::string(url)); };
        // The list's title is logged too, which shows that the viewer is given the list on screen
        // to follow.
        hooks.openInViewer = [this](const MediaPlayList& entry, MediaPlayList* list) {
            Record("viewer " + entry.URL + " in " + (list ? list->Title : "none"));
            return viewerOpens_;
        };
        hooks.playWebStream = [this](const MediaPlayList& entry, MediaPlayList*) {
            Record("stream " + entry.URL);
            return streamPlays_;
        };
        hooks.playFile = [this](std::string_view path, MediaPlayList*) {
            Record("play file " + std::string(path));
            return true;
        };
        hooks.hasProgramGuide = [](std::string_view id) { return id == "een.be"; };
        // With no dialogEdit_ set the dialog acts as cancelled; with one, the edit is applied to
        // the entry and the dialog is left with OK.
        hooks.runEntryDialog = [this](MediaPlayList& entry) {
            Record("dialog #" + std::to_string(entry.Number));
            if (!dialogEdit_) return false;
            dialogEdit_(entry);
            return true;
        };
        return hooks;
    }
    void Record(std::string line) { log_.push_back(std::move(line)); }
    // Empties the log as it returns it, so each check sees just the calls made since the one
    // before.
    std::vector<std::string> TakeLog() { return std::exchange(log_, {}); }

    // A list of the given addresses, shown as the browser shows a group.
    MediaPlayList& ShowList(std::vector<std::string> urls) {
        // The loops below rely on a fresh list from each call: they show one address after another
        // and expect the newest at row 0.
        MediaPlayList* list = fixture_.catalog->GetPlayList("List", "", false);
        for (const std::string& url : urls)
            list->AddURL("Entry " + std::to_string(list->Items.size() + 1), "", url, "", channels_);
        browser_->Set(list);
        // Drops the lines Set has just caused (buttons off, reset, buttons on), so a test starts
        // from an empty log.
        TakeLog();
        return *list;
    }

    PlayListFixture fixture_{false};
    ChannelPlayLists channels_;
    std::unique_ptr<PlayListBrowser> browser_;
    std::vector<std::string> log_;
    std::vector<std::string> existing_;
    // The viewer and the stream player refuse by default, which is what brings the fallback to the
    // web browser into play.
    bool buttonsOn_ = true, viewerOpens_ = false, streamPlays_ = false;
    std::function<void(MediaPlayList&)> dialogEdit_;
    std::shared_ptr<RecordingAssist> assist_ = std::make_shared<RecordingAssist>();
    ScopedAssist scopedAssist_{assist_};
};

// 3725 is 1 hour, 2 minutes and 5 seconds. 59.9 shows that the fraction is cut and not rounded,
// and 90061, a day and a bit over an hour, that the hours start again at 24.
TEST(PlayListDurations, AreHoursMinutesAndSecondsOrADash) {
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {3725, "01:02:05"}, {0, "-"}, {59.9, "00:00:59"}, {90061, "01:01:01"}, {-1, "-"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlayListDurationText(c.seconds), c.text) << c.seconds;
}

// Follows one file from loading, through its group, and back. Load alone does not clear the
// current file, so the log has no "no file" line.
TEST_F(PlayListBrowserTest, ShowsAnM3UFilesGroupsAndEntriesWithTheirLooks) {
    fixture_.temp.Write("tv.m3u", kBrowserM3U);
    browser_->Load("TV", fixture_.temp / "tv.m3u");
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"buttons off", "reset", "buttons on"}));
    EXPECT_EQ(browser_->Stack(), std::vector<std::string>{fixture_.temp / "tv.m3u"});
    ASSERT_EQ(browser_->RowCount(), 3);
    EXPECT_EQ(browser_->CellText(0, PlayListColumn::Title), "TV - Belgium");
    EXPECT_EQ(browser_->CellLook(0, PlayListColumn::Title),
              (PlayListCellLook{palette::blue, "script"}));
    EXPECT_EQ(browser_->CellText(1, PlayListColumn::Number), "2");
    EXPECT_EQ(browser_->CellText(1, PlayListColumn::Duration), "-");
    EXPECT_EQ(browser_->CellLook(1, PlayListColumn::Number), (PlayListCellLook{palette::blue, ""}));
    EXPECT_EQ(browser_->CellLook(1, PlayListColumn::Title), PlayListCellLook{});
    EXPECT_EQ(browser_->CellLook(1, PlayListColumn::URL), (PlayListCellLook{palette::gray, ""}));
    // Row 3 is one past the end and gives an empty text.
    EXPECT_EQ(browser_->CellText(3, PlayListColumn::Title), "");

    // Into the group: no push on the stack; the channel with built guide rows shows the calendar.
    browser_->Select(0);
    browser_->OpenSelected();
    ASSERT_EQ(browser_->RowCount(), 1);
    EXPECT_EQ(browser_->CellText(0, PlayListColumn::By), "een.be");
    EXPECT_EQ(browser_->CellLook(0, PlayListColumn::By),
              (PlayListCellLook{std::nullopt, "calendar"}));
    // Still just the file's address: the group was shown from memory. That is why a single Goback
    // lands on the file's three rows and leaves the stack empty.
    EXPECT_EQ(browser_->Stack().size(), 1u);
    browser_->Goback();
    EXPECT_EQ(browser_->RowCount(), 3);
    EXPECT_TRUE(browser_->Stack().empty());
}

TEST_F(PlayListBrowserTest, OffersTheActionsAnEntryAllows) {
    MediaPlayList& list =
        ShowList({"https://news.test/", "https://tv.test/een.m3u8", "C:\\Media\\film.mp4", ""});
    // A sub-list with a web address offers all three actions, while the group below, without
    // address, can only be gone into.
    list.AddList("Sub", "").URL = "https://videos.test/playlist?list=PL1";
    list.AddList("Group", "").hasItems = true;
    // One element for each row, in order. The second shows that a stream address is not offered
    // for browsing although it starts with https, and the fourth that an entry with neither
    // address nor items offers nothing.
    const PlayListRowActions expected[] = {
        {.browse = true, .go = true, .play = true},  {.browse = false, .go = true, .play = true},
        {.browse = false, .go = true, .play = true}, {.browse = false, .go = false, .play = false},
        {.browse = true, .go = true, .play = true},  {.browse = false, .go = true, .play = false},
    };
    for (int row = 0; row < 6; ++row)
        EXPECT_EQ(browser_->Select(row), expected[row]) << row;
    // Row 6 does not exist: it offers nothing, and the row selected last, 5, stays current.
    EXPECT_EQ(browser_->Select(6), PlayListRowActions{});
    EXPECT_EQ(browser_->CurrentIndex(), 5);
}

TEST_F(PlayListBrowserTest, AnEntryWithoutAddressIsShownGreyAndOpensNothing) {
    ShowList({"", ""});
    EXPECT_EQ(browser_->CellLook(0, PlayListColumn::Title), (PlayListCellLook{palette::gray, ""}));
    // The result must be the same for each method, because the empty address is refused before the
    // method is read.
    for (const char* method : {"browse", "goto", "play"}) {
        fixture_.settings->Play.Method = method;
        browser_->Select(1);
        browser_->OpenSelected();
        // No hook was called; the refusal is heard and not seen.
        EXPECT_EQ(TakeLog(), std::vector<std::string>{}) << method;
        EXPECT_EQ(assist_->Recorded(),
                  (std::vector<std::string>{"SoundAssist: boip", "SpeakAssist: URL is empty"}));
        assist_->Clear();
    }
}

// The fallbacks show in the log. In the goto case the viewer refuses, so the web browser follows
// before the buttons come back on. A refused stream goes to the web browser for the plain site but
// not for the .m3u8 address. The missing file logs nothing, yet "goto" is still remembered.
TEST_F(PlayListBrowserTest, OpensAnEntryTheWayEntriesWereLastOpened) {
    const struct {
        const char* method;
        const char* url;
        std::vector<std::string> log;
    } cases[] = {
        {"browse", "https://example.org/", {"browser https://example.org/"}},
        {"", "https://example.org/", {"browser https://example.org/"}},
        {"goto",
         "https://example.org/",
         {"no file", "buttons off", "viewer https://example.org/ in List",
          "browser https://example.org/", "buttons on"}},
        {"play",
         "https://example.org/",
         {"stream https://example.org/", "browser https://example.org/"}},
        {"play", "https://tv.test/live.m3u8", {"stream https://tv.test/live.m3u8"}},
        {"play", "C:\\Media\\film.mp4", {"play file C:\\Media\\film.mp4"}},
        {"goto", "C:\\Media\\film.mp4", {"goto file C:\\Media\\film.mp4"}},
        {"goto", "C:\\Media\\gone.mp4", {}},
    };
    existing_ = {"C:\\Media\\film.mp4"};
    for (const auto& c : cases) {
        ShowList({c.url});
        fixture_.settings->Play.Method = c.method;
        browser_->Select(0);
        browser_->OpenSelected();
        EXPECT_EQ(TakeLog(), c.log) << c.method << " " << c.url;
        // An empty method takes the browse branch, which stores "browse", so that is expected in
        // its place.
        EXPECT_EQ(fixture_.settings->Play.Method, *c.method ? c.method : "browse");
    }
}

// Regression: "Browse" handed any address to the shell, and with "browse" remembered, Enter did
// the same: a listed or edited address could start a program. Only web addresses go to the
// browser now; anything else is gone to as a file and never reaches the shell.
TEST_F(PlayListBrowserTest, BrowsingHandsOnlyWebAddressesToTheBrowser) {
    // The upper-case scheme counts as a web address and is passed on unchanged. The program's path
    // is in existing_, so it is selected in the file manager; the last three are neither web
    // addresses nor existing files, so nothing is called.
    const struct {
        const char* url;
        std::vector<std::string> log;
    } cases[] = {
        {"https://example.org/", {"browser https://example.org/"}},
        {"HTTP://example.org/x", {"browser HTTP://example.org/x"}},
        {"C:\\Windows\\notepad.exe", {"goto file C:\\Windows\\notepad.exe"}},
        {"file:///c:/x", {}},
        {"-o x", {}},
        {"calc.exe", {}},
    };
    existing_ = {"C:\\Windows\\notepad.exe"};
    for (const auto& c : cases) {
        ShowList({c.url});
        browser_->Select(0);
        browser_->BrowseSelected();
        EXPECT_EQ(TakeLog(), c.log) << c.url;
        // Set again by hand, so that the Enter check below does not depend on what BrowseSelected
        // stored.
        fixture_.settings->Play.Method = "browse";
        browser_->OpenSelected();
        EXPECT_EQ(TakeLog(), c.log) << "Enter on " << c.url;
    }
}

TEST_F(PlayListBrowserTest, LoadsAWebSubListWithTheButtonsOffAndGoesBackThroughTheStack) {
    fixture_.temp.Write("tv.m3u", kBrowserM3U);
    browser_->Load("TV", fixture_.temp / "tv.m3u");
    const std::string sub = "https://videos.test/playlist?list=PL1";
    fixture_.listings[sub] = {R"({"title": "Clip", "url": "https://videos.test/watch?v=1"})"};
    MediaPlayList& list = *browser_->List();
    MediaPlayList& entry = list.AddList("Clips", "");
    // A web address on a list that has no items yet is what leads GotoSteps to Load instead of
    // showing a group.
    entry.URL = sub;
    browser_->Select(3);
    TakeLog();
    browser_->GotoSelected();
    // The first two lines and the last come from GotoSteps, as does the reset with no list shown;
    // the inner off, reset and on come from Load.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"no file", "buttons off", "reset", "buttons off",
                                                   "reset", "buttons on", "buttons on"}));
    ASSERT_EQ(browser_->RowCount(), 1);
    EXPECT_EQ(browser_->CellText(0, PlayListColumn::Title), "Clip");
    EXPECT_EQ(browser_->Stack(), (std::vector<std::string>{fixture_.temp / "tv.m3u", sub}));
    EXPECT_EQ(fixture_.downloads.size(), 1u);

    // The first step back shows the list on top of the stack again, the next the one before.
    browser_->Goback();
    EXPECT_EQ(browser_->List()->URL, sub);
    browser_->Goback();
    EXPECT_EQ(browser_->List()->Title, "TV");
    // The stack is empty by now, so this step changes nothing and the list stays.
    browser_->Goback();
    EXPECT_EQ(browser_->List()->Title, "TV");
    // Going back takes the lists from the catalog's cache, so there is no second download.
    EXPECT_EQ(fixture_.downloads.size(), 1u);
}

TEST_F(PlayListBrowserTest, AShortcutShowsItsCachedListAtOnceOrLoadsItFirst) {
    fixture_.temp.Write("tv.m3u", kBrowserM3U);
    fixture_.temp.Write("radio.m3u", "#EXTINF:-1,Radio\nhttp://s.test/radio\n");
    const std::string tv = fixture_.temp / "tv.m3u", radio = fixture_.temp / "radio.m3u";
    // Not cached yet, so the click takes the loading path and gives the same seven calls as a web
    // sub-list.
    browser_->GotoShortcut("TV", tv);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"no file", "buttons off", "reset", "buttons off",
                                                   "reset", "buttons on", "buttons on"}));
    // The button of the list shown is off, the other one is on, and with the buttons switched off
    // as a whole the other one is off too.
    EXPECT_FALSE(browser_->ShortcutEnabled(tv, true));
    EXPECT_TRUE(browser_->ShortcutEnabled(radio, true));
    EXPECT_FALSE(browser_->ShortcutEnabled(radio, false));

    browser_->GotoShortcut("Radio", radio);
    TakeLog();
    MediaPlayList* shownTV = fixture_.catalog->Cached(tv);
    browser_->GotoShortcut("TV again", tv);
    // From the cache: the current file is not cleared and the buttons are not switched off first.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"reset", "buttons on"}));
    EXPECT_EQ(browser_->List(), shownTV);
    // The name given with the click is ignored for a cached list, so the title is still the one it
    // was loaded with.
    EXPECT_EQ(browser_->List()->Title, "TV");
    // The stack keeps repeated addresses, one for each click.
    EXPECT_EQ(browser_->Stack(), (std::vector<std::string>{tv, radio, tv}));
    EXPECT_EQ(fixture_.progress.size(), 2u);
}

TEST_F(PlayListBrowserTest, InsertsEditsAndDeletesEntriesInMemory) {
    MediaPlayList& list = ShowList({"http://s.test/1", "http://s.test/2", "http://s.test/3"});
    // Cancel changes nothing.
    browser_->Insert();
    // The number was worked out before the dialog opened: three entries, so the new one is 4.
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"dialog #4"});
    EXPECT_EQ(browser_->RowCount(), 3);

    dialogEdit_ = [](MediaPlayList& entry) {
        entry.Title = "Four";
        entry.ListTitle = "Renamed";
        entry.ListBy = "Me";
    };
    browser_->Insert();
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"dialog #4", "inserted 3", "current 3"}));
    ASSERT_EQ(browser_->RowCount(), 4);
    EXPECT_EQ(browser_->CurrentIndex(), 3);
    EXPECT_EQ(browser_->CellText(3, PlayListColumn::Number), "4");
    EXPECT_EQ(list.Title, "Renamed");
    // The entries that were there before take the new list values too, not just the inserted one.
    for (const auto& item : list.Items)
        EXPECT_EQ(item->ListTitle + "/" + item->ListBy, "Renamed/Me");

    // Changes the list title alone. Row 1 is edited and the entry at row 3 is checked, which shows
    // that the value spreads.
    dialogEdit_ = [](MediaPlayList& entry) { entry.ListTitle = "Edited"; };
    browser_->Select(1);
    browser_->EditSelected();
    EXPECT_EQ(list.Title, "Edited");
    EXPECT_EQ(list.Items[3]->ListTitle, "Edited");

    // The first question is answered no and the second yes. As the refusal changes nothing, both
    // questions read the same.
    auto asker = std::make_shared<ScriptedAsker>(std::vector<ScriptedAsker::Answer>{false, true});
    ScopedAsker scoped(asker);
    TakeLog();
    browser_->DeleteSelected();
    EXPECT_EQ(browser_->RowCount(), 4);
    browser_->DeleteSelected();
    EXPECT_EQ(asker->Asked(), (std::vector<std::string>{"Confirm: Delete this item 2# Entry 2",
                                                        "Confirm: Delete this item 2# Entry 2"}));
    // Just the confirmed deletion is reported. Row 1 of 4 was removed, so the current row is the
    // smaller of 1 and 2 and stays at 1.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"removed 1", "current 1"}));
    ASSERT_EQ(browser_->RowCount(), 3);
    // The others keep their numbers.
    EXPECT_EQ(browser_->CellText(1, PlayListColumn::Number), "3");
}

}  // namespace
}  // namespace kestrel::media
