// The stream import: with the downloader (run in the test's process here), one import at a time,
// and without it through the stream client into a temporary file that only a complete stream
// turns into the target; over the test HTTP server with the build's client for direct media.

#include "kestrel/media/core/WebStreamImport.h"
#include "kestrel/shell/core/AreaContext_test.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

#include "data/DirTestFolder.h"
#include "data/FileOps.h"
#include "data/FileSystem.h"
#include "data/Log.h"
#include "kestrel/media/core/RecordingDownloader_test.h"
#include "kestrel/media/core/WebStreamFakes_test.h"

namespace kestrel::media {
namespace {

using webstream_test::DownloaderRun;
using webstream_test::FileNavigation;
using webstream_test::ImportSurroundings;
using webstream_test::RecordingDownloader;
using webstream_test::ScriptedClient;

// The names in a folder, sorted.
std::vector<std::string> FolderNames(const data::testing_support::TempFolder& folder) {
    // The names are taken as UTF-8 bytes, so they compare with plain string literals whatever the
    // platform's own path encoding is.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path))
        names.push_back(reinterpret_cast<const char*>(entry.path().filename().u8string().c_str()));
    // directory_iterator visits the entries in no fixed order; unsorted, the exact lists compared
    // below could differ from run to run.
    std::ranges::sort(names);
    return names;
}

// The log lines of the import.
std::vector<std::string> ImportLines(const data::LogCapture& log) {
    std::vector<std::string> lines;
    for (const std::string& line : log.Messages()) {
        // Only lines with the import's own prefix are kept, so a message logged by other code
        // cannot upset the exact comparisons made on the result.
        if (line.starts_with("WebStreamDownload")) lines.push_back(line);
    }
    return lines;
}

// By default both tools exist in `tools` and a launcher is set, which sends an import to the
// downloader. A test reaches the client by removing youtube-dl.exe or by passing no launcher.
// Downloads go to the separate folder `work`, so its listing shows nothing but what an import left
// there. Each test builds its import as a local, which therefore ends before the fixture's members
// it points to.
class WebStreamImportTest : public ::testing::Test {
  protected:
    WebStreamImportTest() {
        EXPECT_TRUE(data::SetFileContent(tools / "youtube-dl.exe", "stand-in"));
        EXPECT_TRUE(data::SetFileContent(tools / "ffmpeg.exe", "stand-in"));
        // The setting holds a language code, a "#" and a readable name. Only the code may reach
        // the downloader, which the first test checks as "nl".
        settings->MediaPlayer.Subtitle.Language = "nl# Nederlands";
        settings->MediaPlayer.Allow.Cookies = true;
        settings->Play.Render.Stream = 720;
    }
    // Each call fills a new object, so a test can replace one service before it hands the object
    // to an import. Settings and navigation go in as plain pointers and stay owned by the fixture;
    // client and launcher are shared.
    WebStreamImportServices Services() {
        WebStreamImportServices services;
        services.settings = settings.get();
        services.downloader = tools / "youtube-dl.exe";
        services.converter = tools / "ffmpeg.exe";
        services.navigation = &navigation;
        services.client = client;
        services.launcher = downloader;
        return services;
    }

    data::testing_support::TempFolder tools, work;
    // Must stay declared before `context`: members are constructed in the order of declaration,
    // and the context is built from the object this points to.
    std::unique_ptr<KestrelSettings> settings = NewKestrelSettings();
    TestAreaContext context{*settings};
    FileNavigation navigation;
    std::shared_ptr<ScriptedClient> client = std::make_shared<ScriptedClient>();
    std::shared_ptr<RecordingDownloader> downloader = std::make_shared<RecordingDownloader>();
};

TEST_F(WebStreamImportTest, TheDownloaderRunsInTheTargetFolderAndItsFileBecomesCurrent) {
    WebStreamImport import(context.Context(), Services());
    ImportSurroundings around(import);
    EXPECT_TRUE(import.Download("https://v.test/watch?v=1", work / "video.mp4"));
    const std::vector<DownloaderRun> runs = downloader->Runs();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].program, tools / "youtube-dl.exe");
    EXPECT_EQ(runs[0].folder, work.text);
    EXPECT_EQ(runs[0].arguments.back(), "https://v.test/watch?v=1");
    // Index 12 is the value right after "--sub-langs" (index 11) in the list
    // WebStreamImportArguments builds. An option added before it moves the index.
    EXPECT_EQ(runs[0].arguments[12], "nl");
    // The target named video.mp4, yet x.mp4 becomes the current file: with the downloader the
    // target supplies the folder, not the final name.
    EXPECT_EQ(navigation.Files(), std::vector<std::string>{work / "x.mp4"});
    EXPECT_EQ(around.assist->Recorded(),
              (std::vector<std::string>{"SpeakAssist: Import stream started",
                                        "SpeakAssist: Import stream done"}));
    // One show when the import starts and one hide when it ends, in that order.
    EXPECT_EQ(around.Shown(), (std::vector<bool>{true, false}));
    EXPECT_FALSE(import.Active());
    // The two ways exclude each other: after a downloader run the client has streamed nothing.
    EXPECT_TRUE(client->streamed.empty());
}

// The button's hand-offs wait for the GUI thread; an import gone by then leaves them undone.
TEST_F(WebStreamImportTest, AnImportGoneBeforeTheGuiThreadComesToItsButtonChangesNothing) {
    // Held by pointer so that the import can be destroyed in the middle of the test while its
    // surroundings live on.
    auto import = std::make_unique<WebStreamImport>(context.Context(), Services());
    ImportSurroundings around(*import);
    // Holds the GUI loop until the gate is counted down. Download still returns, so it does not
    // wait for that thread; what it handed over is run only after the import is gone.
    const auto gate = around.loop.Block();
    EXPECT_TRUE(import->Download("https://v.test/watch?v=1", work / "video.mp4"));
    import.reset();
    gate->count_down();
    EXPECT_TRUE(around.Shown().empty());
    // The run itself took place, so the empty button record comes from the lost hand-offs and not
    // from an import that never started.
    EXPECT_EQ(downloader->Runs().size(), 1u);
}

TEST_F(WebStreamImportTest, ASecondImportWhileOneRunsIsRefusedWithANote) {
    // Shut before the thread starts; otherwise the first import could be over before the second
    // one is tried.
    downloader->Shut();
    WebStreamImport import(context.Context(), Services());
    ImportSurroundings around(import);
    // Written by the thread and read only after join(), so it needs no lock.
    bool first = false;
    std::thread running([&] { first = import.Download("https://v.test/1", work / "video.mp4"); });
    // The thread is joined on every way out: the gate opens also when the run is late.
    const bool started = downloader->WaitForRuns(1);
    if (started) {
        // These are EXPECT, not ASSERT: a fatal failure would leave the test with the thread still
        // joinable, and destroying such a std::thread ends the process.
        EXPECT_TRUE(import.Active());
        EXPECT_FALSE(import.Download("https://v.test/2", work / "video.mp4"));
        EXPECT_EQ(around.asker->Asked(),
                  std::vector<std::string>{"Note: Webstream import already active"});
    }
    downloader->Open();
    running.join();
    ASSERT_TRUE(started) << "the downloader did not start";
    EXPECT_TRUE(first);
    ASSERT_EQ(downloader->Runs().size(), 1u);
    // The single run carries the first address: the refused import was dropped, not queued to run
    // later.
    EXPECT_EQ(downloader->Runs()[0].arguments.back(), "https://v.test/1");
    EXPECT_FALSE(import.Active());
    // Free again once the first has ended.
    EXPECT_TRUE(import.Download("https://v.test/3", work / "video.mp4"));
}

TEST_F(WebStreamImportTest, OnlyAWebAddressReachesTheDownloader) {
    WebStreamImport import(context.Context(), Services());
    ImportSurroundings around(import);
    // The address becomes the downloader's last argument, where text with leading dashes could be
    // read as an option. The other two cases are a local file and no address at all.
    for (const char* address : {"--exec=calc.exe", "file:///C:/x.mp4", ""}) {
        EXPECT_FALSE(import.Download(address, work / "video.mp4")) << address;
    }
    EXPECT_TRUE(downloader->Runs().empty());
    // The refusal comes before the start is announced, so not even "Import stream started" is
    // spoken.
    EXPECT_TRUE(around.assist->Recorded().empty());
    EXPECT_FALSE(import.Active());
}

TEST_F(WebStreamImportTest, WithoutTheDownloaderTheFirstFormatWithSoundIsSaved) {
    // The launcher stays set here; the absent file alone sends the import to the client.
    std::filesystem::remove(tools.Fs("youtube-dl.exe"));
    // The last number of a format is 0 when it is silent. The first one above 0 wins, so the entry
    // with 2 is taken although a later one has 6: order decides, not size.
    client->video = WebStreamVideo{{{"https://v.test/silent", "video/mp4", 0},
                                    {"https://v.test/sound", "video/mp4", 2},
                                    {"https://v.test/other", "video/mp4", 6}}};
    client->chunks = {"abc", "def"};
    WebStreamImport import(context.Context(), Services());
    ImportSurroundings around(import);
    data::LogCapture log;
    EXPECT_TRUE(import.Download("https://v.test/watch", work / "video.mp4"));
    EXPECT_EQ(client->streamed, std::vector<std::string>{"https://v.test/sound"});
    EXPECT_EQ(data::ReadWholeFileOrEmpty(work / "video.mp4", 100), "abcdef");
    // The log names the address the user asked for, not that of the chosen format.
    EXPECT_EQ(ImportLines(log), (std::vector<std::string>{"WebStreamDownload https://v.test/watch",
                                                          "WebStreamDownload https://v.test/watch "
                                                          "done"}));
    EXPECT_TRUE(downloader->Runs().empty());
    // Making the file current and speaking belong to the downloader's way. A client import shows
    // its state through the button alone.
    EXPECT_TRUE(navigation.Files().empty());
    EXPECT_TRUE(around.assist->Recorded().empty());
    EXPECT_EQ(around.Shown(), (std::vector<bool>{true, false}));
    // Without any format with sound, the first of all.
    client->video = WebStreamVideo{
        {{"https://v.test/a", "video/mp4", 0}, {"https://v.test/b", "video/mp4", 0}}};
    // The fake client collects addresses over all its calls; without clearing, the first
    // download's address would still be in the list.
    client->streamed.clear();
    EXPECT_TRUE(import.Download("https://v.test/watch", work / "mute.mp4"));
    EXPECT_EQ(client->streamed, std::vector<std::string>{"https://v.test/a"});
}

// Without a launcher the downloader beside the program is not used: the client saves the stream.
TEST_F(WebStreamImportTest, WithoutALauncherTheClientSavesTheStream) {
    client->video = WebStreamVideo{{{"https://v.test/a", "video/mp4", 2}}};
    client->chunks = {"abc"};
    WebStreamImportServices services = Services();
    // youtube-dl.exe stays in place, so the null launcher alone decides. The tests that remove the
    // file cover the reverse.
    services.launcher = nullptr;
    WebStreamImport import(context.Context(), std::move(services));
    ImportSurroundings around(import);
    EXPECT_TRUE(import.Download("https://v.test/watch", work / "video.mp4"));
    EXPECT_EQ(client->streamed, std::vector<std::string>{"https://v.test/a"});
    EXPECT_EQ(data::ReadWholeFileOrEmpty(work / "video.mp4", 100), "abc");
    EXPECT_TRUE(downloader->Runs().empty());
}

TEST_F(WebStreamImportTest, AnExistingFileIsKeptAndTheStreamTakesTheNextFreeName) {
    std::filesystem::remove(tools.Fs("youtube-dl.exe"));
    client->video = WebStreamVideo{{{"https://v.test/a", "video/mp4", 2}}};
    client->chunks = {"new"};
    // ASSERT, because without the old file the target's name would be free and the checks below
    // would prove nothing.
    ASSERT_TRUE(data::SetFileContent(work / "video.mp4", "old bytes"));
    WebStreamImport import(context.Context(), Services());
    ImportSurroundings around(import);
    EXPECT_TRUE(import.Download("https://v.test/a", work / "video.mp4"));
    EXPECT_EQ(data::ReadWholeFileOrEmpty(work / "video.mp4", 100), "old bytes");
    EXPECT_EQ(data::ReadWholeFileOrEmpty(work / "video (2).mp4", 100), "new");
    // The full listing also shows that no temporary file stays behind. "video (2).mp4" sorts first
    // because a space comes before a dot.
    EXPECT_EQ(FolderNames(work), (std::vector<std::string>{"video (2).mp4", "video.mp4"}));
}

TEST_F(WebStreamImportTest, AFailingClientLeavesNoFileAndLogsOnce) {
    std::filesystem::remove(tools.Fs("youtube-dl.exe"));
    // The cases fail at three stages: while the stream is saved, while the address is resolved,
    // and when the resolved video offers no format.
    struct Case {
        const char* name;
        data::Result<WebStreamVideo> video;
        std::optional<std::string> failure;
        const char* logged;
    };
    const WebStreamVideo one{{{"https://v.test/a", "video/mp4", 2}}};
    for (const Case& c : {
             Case{"cut", one, "stream cut after 3 of 6 bytes", "stream cut after 3 of 6 bytes"},
             Case{"unresolved", data::Fail("no such host"), std::nullopt, "no such host"},
             Case{"no format", WebStreamVideo{}, std::nullopt, "no format to save"},
         }) {
        client->video = c.video;
        client->chunks = {"abc"};
        client->failure = c.failure;
        // A new import, surroundings and log capture for each case, so the button record and the
        // log lines start empty each time.
        WebStreamImport import(context.Context(), Services());
        ImportSurroundings around(import);
        data::LogCapture log;
        EXPECT_FALSE(import.Download("https://v.test/a", work / "video.mp4")) << c.name;
        // Exactly two lines: the start, then the reason in the place where a success has "done".
        EXPECT_EQ(ImportLines(log),
                  (std::vector<std::string>{
                      "WebStreamDownload https://v.test/a",
                      std::string("WebStreamDownload https://v.test/a ") + c.logged}))
            << c.name;
        // The folder is shared by the cases, so it must be empty after each one, the temporary
        // file included.
        EXPECT_TRUE(FolderNames(work).empty()) << c.name;
        EXPECT_EQ(around.Shown(), (std::vector<bool>{true, false})) << c.name;
    }
}

// The test HTTP server's address; empty when the tests run without it or without a transport.
std::string MediaServerBase() {
#ifdef _WIN32
    const char* port = std::getenv("KESTREL_TEST_HTTP_PORT");
    // A variable that is set but empty counts as unset; the test below then skips.
    if (port && *port) return std::string("http://127.0.0.1:") + port;
#endif
    return {};
}

TEST_F(WebStreamImportTest, TheBuildsClientSavesDirectMediaAddresses) {
    const std::string base = MediaServerBase();
    // GTEST_SKIP returns from the test body, so nothing below runs without a server.
    if (base.empty()) GTEST_SKIP() << "no test HTTP server (KESTREL_TEST_HTTP_PORT, Windows)";
    std::filesystem::remove(tools.Fs("youtube-dl.exe"));
    WebStreamImportServices services = Services();
    // Takes the place of the scripted client, so real transfers and their real error texts are
    // checked.
    services.client = std::make_shared<DirectMediaClient>();
    WebStreamImport import(context.Context(), std::move(services));
    ImportSurroundings around(import);
    data::LogCapture log;

    const std::string address = base + "/media/100000.mp4";
    EXPECT_TRUE(import.Download(address, work / "video.mp4"));
    EXPECT_EQ(std::filesystem::file_size(work.Fs("video.mp4")), 100000u);
    EXPECT_TRUE(log.Contains("WebStreamDownload " + address + " done"));
    // The limit of 200000 lies above the 100000 bytes expected, so the whole file is kept for the
    // comparison below.
    const std::string first = data::ReadWholeFileOrEmpty(work / "video.mp4", 200000);

    // The same target again: its name is taken now, so the 3000 bytes go to "video (2).mp4" and
    // the first file must stay byte for byte.
    EXPECT_TRUE(import.Download(base + "/media/3000.mp4", work / "video.mp4"));
    EXPECT_EQ(data::ReadWholeFileOrEmpty(work / "video.mp4", 200000), first);
    EXPECT_EQ(std::filesystem::file_size(work.Fs("video (2).mp4")), 3000u);

    struct Case {
        std::string address;
        const char* why;
    };
    // The cases are a body that ends early, an error status, a reply that is no media, and a host
    // under ".invalid", a top-level domain reserved so that it does not resolve.
    for (const Case& c :
         {Case{base + "/media-cut/100000.mp4", "stream cut"},
          Case{base + "/status/404", "HTTP status 404"}, Case{base + "/echo", "no audio or video"},
          Case{"http://nohost.invalid/a.mp4", ""}}) {
        // One capture serves the whole test, so the lines of earlier downloads must go before the
        // count of two below.
        log.Clear();
        EXPECT_FALSE(import.Download(c.address, work / "cut.mp4")) << c.address;
        const std::vector<std::string> lines = ImportLines(log);
        // ASSERT, since lines[1] is read next and would be out of range with fewer lines.
        ASSERT_EQ(lines.size(), 2u) << c.address;
        EXPECT_TRUE(lines[1].starts_with("WebStreamDownload " + c.address + " ")) << lines[1];
        EXPECT_NE(lines[1].find(c.why), std::string::npos) << lines[1];
    }
    // Only the two complete downloads remain: no failed case left a cut.mp4 or a temporary file.
    EXPECT_EQ(FolderNames(work), (std::vector<std::string>{"video (2).mp4", "video.mp4"}));
}

}  // namespace
}  // namespace kestrel::media
