// Web stream links written through Wine's own shell object and without one, and the stream import
// running the downloader stand-in (kestrel/media/helpers) through the program's services: its
// exact arguments, the words spoken, the import button and a second import refused meanwhile.

#include "kestrel/media/WebStreamDownload.h"
#include "kestrel/media/WebStreamShellLink.h"
#include "kestrel/media/core/MediaContext_test.h"
#include "kestrel/shell/core/AreaContext_test.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "data/DirTestFolder.h"
#include "data/FileOps.h"
#include "data/FileSystem.h"
#include "data/Log.h"
#include "data/Path.h"
#include "data/Strings.h"
#include "kestrel/common/Process.h"
#include "kestrel/media/DownloaderStandIn_test.h"
#include "kestrel/media/core/WebStreamFakes_test.h"
#include "kestrel/media/core/WebStreamImportPlan.h"
#include "kestrel/media/core/WebStreamLink.h"
#include "win/win.h"

namespace kestrel {
namespace {

using media::webstream_test::FileNavigation;
using media::webstream_test::ImportSurroundings;
using testing::DownloaderStandIn;
using testing::InheritedVariable;

// Waits up to 20 s for a file to exist.
bool AppearsWithin20s(const std::string& path) {
    // The steady clock keeps the limit at 20 s even when the system time is changed. The file is
    // looked for every 10 ms.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!data::FileExists(path)) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

class WebStreamLinkFile : public ::testing::Test {
  protected:
    // NewWebStreamLink hands the shell object's work to the GUI thread, so a loop has to be
    // running there.
    GuiLoop loop;
    data::testing_support::TempFolder folder;
};

TEST_F(WebStreamLinkFile, OtherSchemesPathsAndControlCharactersWriteNothing) {
    struct Case {
        const char* name;
        const char* address;
    };
    // Each case breaks one rule: the scheme, the file ending, a line break, another control
    // character. In the link's plain text the line break would start a second URL= line.
    for (const Case& c : {Case{"a.url", "ftp://x.test/file"}, Case{"b.lnk", "https://x.test/"},
                          Case{"c.url", "https://x.test/\r\nURL=file:///C:/x"},
                          Case{"d.url", "https://x.test/\x01"}}) {
        EXPECT_FALSE(
            NewWebStreamLink(media::test::MediaTestContext().gui, folder / c.name, c.address))
            << c.name;
        EXPECT_FALSE(data::FileExists(folder / c.name)) << c.name;
    }
}

TEST_F(WebStreamLinkFile, WithoutAShellObjectTheFileHoldsTheFiveLines) {
    data::LogCapture log;
    const std::string path = folder / "news.url";
    // No such class is registered, so creating the object fails and the link is written as plain
    // text instead.
    EXPECT_TRUE(NewWebStreamLink(media::test::MediaTestContext().gui, path,
                                 "https://news.test/live?x=1", L"Kestrel.NoSuchShell"));
    // The last line has no line break after it, so the comparison covers the exact end of the file
    // too.
    EXPECT_EQ(data::ReadWholeFileOrEmpty(path, 1000),
              "[{000214A0-0000-0000-C000-000000000046}]\r\nProp3=19,11\r\n[InternetShortcut]\r\n"
              "IDList=\r\nURL=https://news.test/live?x=1");
    // The failed shell attempt is logged although the call succeeds, and the query value 1 appears
    // only as ***.
    EXPECT_TRUE(log.Contains("NewWebStreamLink https://news.test/live?x=*** " + path));
}

TEST_F(WebStreamLinkFile, ThroughTheShellObjectTheAddressReadsBack) {
    // The name holds a character outside ASCII, so the UTF-8 path has to come through its
    // conversions unharmed.
    const std::string path = folder / "watch.example\xE2\x9E\xA1.url";
    EXPECT_TRUE(NewWebStreamLink(media::test::MediaTestContext().gui, path,
                                 "https://www.example.com/watch?v=1"));
    EXPECT_EQ(media::GetWebStreamLink(path), "https://www.example.com/watch?v=1");
    // Called on the GUI thread itself the shell object runs at once.
    const std::string again = folder / "again.url";
    const std::optional<bool> written = GUI([again] {
        return NewWebStreamLink(media::test::MediaTestContext().gui, again,
                                "http://radio.test/stream");
    });
    EXPECT_EQ(written, true);
    EXPECT_EQ(media::GetWebStreamLink(again), "http://radio.test/stream");
}

class WebStreamImportWithStandIn : public ::testing::Test {
  protected:
    WebStreamImportWithStandIn() {
        EXPECT_TRUE(data::CopyPlainFile(DownloaderStandIn(), tools / "youtube-dl.exe"));
        EXPECT_TRUE(data::SetFileContent(tools / "ffmpeg.exe", ""));
        settings->MediaPlayer.Subtitle.Language = "nl# Nederlands";
        settings->MediaPlayer.Allow.Cookies = true;
        settings->Play.Render.Stream = 720;
    }
    // The arguments of each run the stand-in logged.
    std::vector<std::vector<std::string>> Runs() const { return testing::DownloaderRuns(log); }

    data::testing_support::TempFolder tools, work, records;
    // Members are initialised in the order they are declared: the paths need `records`, the
    // variable needs `log`, and the context needs the settings.
    const std::string log = records / "arguments.txt";
    const std::string gate = records / "gate";
    InheritedVariable logged{L"KESTREL_DOWNLOADER_LOG", log};
    std::unique_ptr<KestrelSettings> settings = NewKestrelSettings();
    TestAreaContext context{*settings};
    FileNavigation navigation;
};

TEST_F(WebStreamImportWithStandIn, TheDownloaderGetsItsExactArgumentsAndItsFileBecomesCurrent) {
    media::WebStreamImport import(
        context.Context(), WebStreamImportServicesFor(*settings, navigation, tools.text,
                                                      std::make_shared<HiddenProcessLauncher>()));
    ImportSurroundings around(import);
    bool first = false;
    {
        // The started process inherits the variable and waits until the gate file exists. That
        // holds the first import open while the second is tried.
        const InheritedVariable gated(L"KESTREL_DOWNLOADER_GATE", gate);
        // Download blocks until the process ends, so it runs on its own thread. `first` is read
        // only after the join, which makes the unguarded write sound.
        std::thread running(
            [&] { first = import.Download("https://v.test/watch?v=1", work / "video.mp4"); });
        // The thread is joined on every way out: the gate opens also when the stand-in is late.
        const bool started = AppearsWithin20s(log);
        if (started) {
            EXPECT_EQ(around.Shown(), std::vector<bool>{true});
            // Refused on this thread with a note, without starting a process, so the log read
            // below still holds a single run.
            EXPECT_FALSE(import.Download("https://v.test/other", work / "video.mp4"));
            EXPECT_EQ(around.asker->Asked(),
                      std::vector<std::string>{"Note: Webstream import already active"});
        }
        EXPECT_TRUE(data::SetFileContent(gate, ""));
        running.join();
        // Asserted only after the join: leaving the scope with a joinable std::thread would end
        // the whole program.
        ASSERT_TRUE(started) << "the stand-in did not start";
    }
    EXPECT_TRUE(first);
    // Each argument arrives whole, as the portable tests pin them.
    const media::WebStreamImportOptions all{"nl", true, 720, true};
    EXPECT_EQ(Runs(), (std::vector<std::vector<std::string>>{
                          media::WebStreamImportArguments("https://v.test/watch?v=1", all)}));
    EXPECT_EQ(around.assist->Recorded(),
              (std::vector<std::string>{"SpeakAssist: Import stream started",
                                        "SpeakAssist: Import stream done"}));
    EXPECT_EQ(navigation.Files(), std::vector<std::string>{work / "x.mp4"});
    EXPECT_EQ(around.Shown(), (std::vector<bool>{true, false}));

    // Without the converter: the short format and no merge.
    ASSERT_TRUE(data::RemoveFile(tools / "ffmpeg.exe"));
    settings->MediaPlayer.Allow.Cookies = false;
    EXPECT_TRUE(import.Download("https://v.test/watch?v=2", work / "video.mp4"));
    const auto runs = Runs();
    // The log is appended to, so index 1 is the second run.
    ASSERT_EQ(runs.size(), 2u);
    const media::WebStreamImportOptions plain{"nl", false, 720, false};
    EXPECT_EQ(runs[1], media::WebStreamImportArguments("https://v.test/watch?v=2", plain));
    EXPECT_EQ(std::ranges::count(runs[1], "--merge-output-format"), 0);
}

// The playlists' web listings take the stand-in's printed lines in place of the downloader's.
TEST(WebStreamDownloaderStandIn, PrintsAGivenListingInsteadOfDownloading) {
    data::testing_support::TempFolder folder;
    const std::string listing = folder / "listing.json";
    ASSERT_TRUE(data::SetFileContent(listing, "{\"title\": \"One\"}\r\n{\"title\": \"Two\"}\r\n"));
    const InheritedVariable printed(L"KESTREL_DOWNLOADER_OUTPUT", listing);
    // The lines come back without their CR LF, and the final line break adds no empty entry.
    EXPECT_EQ(CaptureCommand({}, DownloaderStandIn(), {"--dump-json", "https://v.test/list"},
                             folder.text),
              (data::Strings{"{\"title\": \"One\"}", "{\"title\": \"Two\"}"}));
    EXPECT_FALSE(data::FileExists(folder / "x.mp4"));
}

}  // namespace
}  // namespace kestrel
