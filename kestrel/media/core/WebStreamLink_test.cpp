// The link file's text and reading, the proposed link names, the downloader's arguments and
// destination lines, and the free name beside an existing file.

#include "kestrel/media/core/WebStreamLink.h"

#include <gtest/gtest.h>

#include "data/Dir.h"
#include "data/DirTestFolder.h"
#include "data/File.h"
#include "data/FileOps.h"
#include "data/Path.h"
#include "kestrel/media/core/WebStreamImportPlan.h"

namespace kestrel::media {
namespace {

TEST(WebStreamLink, ProposedNamesJoinTheElementAndTheSiteWordInTheFolder) {
    struct Case {
        const char* address;
        const char* name;
    };
    // Each case covers one rule. "a.comedy.com" holds ".com" twice and loses only the last. The
    // host is lowered while the element keeps its capitals and its "%201". Without a path, with or
    // without a query, the host is read as its root. The last address ends in a blank element, so
    // the site word stands alone.
    for (const Case& c : {
             Case{"https://www.example.com/watch?v=1", "watch.example\xE2\x9E\xA1.url"},
             Case{"https://news.example.org/", "news.example\xE2\x9E\xA1.url"},
             Case{"http://a.comedy.com/", "a.comedy\xE2\x9E\xA1.url"},
             Case{"HTTPS://WWW.Radio.NET/live/Stream%201", "Stream%201.radio\xE2\x9E\xA1.url"},
             Case{"https://example.info", "example\xE2\x9E\xA1.url"},
             Case{"https://example.com?list=3", "example\xE2\x9E\xA1.url"},
             Case{"https://tv.example.net/a/b/ ", "tv.example\xE2\x9E\xA1.url"},
         }) {
        // The folder is joined with a backslash although the addresses use slashes: the result is
        // a path, not an address.
        EXPECT_EQ(WebStreamFileName("C:\\Media", c.address), std::string("C:\\Media\\") + c.name)
            << c.address;
    }
    // The arrow is the three bytes E2 9E A1 right before ".url".
    const std::string name = WebStreamFileName("/m", "https://www.example.com/watch?v=1");
    EXPECT_TRUE(name.ends_with("\xE2\x9E\xA1.url"));
}

TEST(WebStreamLink, TheSiteWordLosesWwwAndEachEndingOnce) {
    struct Case {
        const char* host;
        const char* word;
    };
    for (const Case& c : {Case{"www.Example.COM", "example"}, Case{"a.comedy.com", "a.comedy"},
                          Case{"shop.org.net", "shop.org"}, Case{"site.info.com", "site"},
                          Case{"www.com.org", "com"}, Case{"comedy", "comedy"}, Case{"", ""}}) {
        EXPECT_EQ(WebStreamSiteWord(c.host), c.word) << c.host;
    }
}

TEST(WebStreamLink, TheTextIsFiveLinesWithTheAddressLast) {
    // Compared byte for byte, so a line break added at the end or a changed order of lines fails
    // here.
    EXPECT_EQ(WebStreamLinkText("https://x.test/a?b=1"),
              "[{000214A0-0000-0000-C000-000000000046}]\r\nProp3=19,11\r\n[InternetShortcut]\r\n"
              "IDList=\r\nURL=https://x.test/a?b=1");
}

TEST(WebStreamLink, OnlyWebAddressesWithoutControlCharactersAreLinked) {
    struct Case {
        const char* address;
        bool linkable;
    };
    for (const Case& c :
         {Case{"https://x.test/live", true}, Case{"HTTP://x.test/", true},
          Case{"ftp://x.test/file", false}, Case{"file:///C:/x.mp4", false},
          Case{"https://", false}, Case{"https://x.test/\r\nURL=file:///C:/evil", false},
          Case{"https://x.test/a\tb", false}, Case{"https://x.test/\x7F", false}}) {
        EXPECT_EQ(IsLinkableAddress(c.address), c.linkable) << c.address;
    }
}

TEST(WebStreamLink, ReadingTakesTheLastWebAddressAfterAURL) {
    struct Case {
        const char* text;
        const char* address;
    };
    // "BASEURL=" also contains "URL=", so its address is found first and then replaced by the
    // later line. In the third case the local file after the web address does not replace it. A
    // carriage return at the end of the text is not part of the address, and a key in small
    // letters is not found.
    for (const Case& c : {
             Case{"[InternetShortcut]\r\nBASEURL=https://a.test/\r\nURL=https://b.test/\r\n",
                  "https://b.test/"},
             Case{"[InternetShortcut]\nURL=file:///C:/x.mp4\n", ""},
             Case{"URL=https://a.test/\nURL=file:///C:/x\n", "https://a.test/"},
             Case{"\r\nURL=https://a.test/x?y=1\r", "https://a.test/x?y=1"},
             Case{"IconFile=c.ico\nurl=https://lower.test/\n", ""},
             Case{"", ""},
         }) {
        EXPECT_EQ(WebStreamLinkAddress(c.text), c.address) << c.text;
    }
}

TEST(WebStreamLink, OnlyUrlFilesAreRead) {
    data::testing_support::TempFolder folder;
    const std::string text = WebStreamLinkText("https://a.test/live");
    ASSERT_TRUE(data::SetFileContent(folder / "news.url", text));
    // Where the file system ignores letter case this is the same file as the one above. Both get
    // the same text, so the checks hold there as well as where they are two files.
    ASSERT_TRUE(data::SetFileContent(folder / "NEWS.URL", text));
    ASSERT_TRUE(data::SetFileContent(folder / "news.txt", text));
    EXPECT_EQ(GetWebStreamLink(folder / "news.url"), "https://a.test/live");
    EXPECT_EQ(GetWebStreamLink(folder / "NEWS.URL"), "https://a.test/live");
    EXPECT_EQ(GetWebStreamLink(folder / "news.txt"), "");
    // A missing file gives the same empty result as a wrong ending; a caller cannot tell the two
    // apart.
    EXPECT_EQ(GetWebStreamLink(folder / "missing.url"), "");
}

TEST(WebStreamLink, APlayedLinkTakesTheTitleSeenMostOfEqualsTheShorter) {
    struct Case {
        const char* current;
        std::map<std::string, unsigned> seen;
        const char* title;
    };
    // The ties after the extra count: "Evening news" has 2 + 1 = 3 against 3 for "News", and the
    // shorter "News" wins; 1 + 1 = 2 against 2 ends the same way. "Long title" also reaches 2
    // against 2 and stays, having 10 characters to the 11 of "Other title". Web addresses and
    // blanks do not count, however often they were seen.
    for (const Case& c : {
             Case{"Ad", {{"Evening news", 3}, {"Ad", 1}}, "Evening news"},
             // The title at the end counts once more: two and one make three.
             Case{"Ad", {{"Evening news", 3}, {"Ad", 2}}, "Ad"},
             Case{"Evening news", {{"Evening news", 2}, {"News", 3}}, "News"},
             Case{"Evening news", {{"Evening news", 1}, {"News", 2}}, "News"},
             Case{"Long title", {{"Long title", 1}, {"Other title", 2}}, "Long title"},
             // No title at the end: the titles seen still name the link.
             Case{"", {{"Radio One", 4}, {"Song", 1}}, "Radio One"},
             Case{"https://radio.test/live", {{"Radio One", 1}}, "Radio One"},
             Case{"  ", {{"https://radio.test/live", 5}, {" ", 3}}, ""},
             Case{"", {}, ""},
         }) {
        EXPECT_EQ(MostSeenTitle(c.current, c.seen), c.title) << c.current;
    }
}

TEST(WebStreamLink, OnlyALinkWithItsProposedNameIsRenamedAfterTheTitle) {
    const std::string address = "https://www.example.com/watch?v=1";
    // Gives "watch.example", the arrow and ".url" in C:\Media; the cases start from this name or
    // differ from it on purpose.
    const std::string proposed = WebStreamFileName("C:\\Media", address);
    struct Case {
        std::string link;
        std::string title;
        bool video;
        std::string path;
    };
    for (const Case& c : {
             Case{proposed, "Evening news", true, "C:\\Media\\Evening news\xF0\x9F\x8E\x9E.url"},
             Case{proposed, "Radio One", false, "C:\\Media\\Radio One\xF0\x9F\x8E\xB5.url"},
             // The title is made safe as a file name.
             Case{proposed, "News: a/b", true,
                  "C:\\Media\\" + data::PathID("News: a/b") + "\xF0\x9F\x8E\x9E.url"},
             // A link the user named keeps its name, and so does one already named.
             Case{"C:\\Media\\My news.url", "Evening news", true, ""},
             Case{"C:\\Media\\watch.example.url", "Evening news", true, ""},
             // No title: the link keeps its name.
             Case{proposed, "", true, ""},
             Case{proposed, "https://www.example.com/watch?v=1", true, ""},
             Case{proposed, "???", true, ""},
             // The engine's title for a stream without one is the link's own file name.
             Case{proposed, data::SplitPath(proposed).Name + ".url", true, ""},
             Case{proposed, data::SplitPath(proposed).Name, false, ""},
         }) {
        EXPECT_EQ(PlayedLinkPath(c.link, address, c.title, c.video), c.path) << c.title;
    }
    // The link's extension stays as it was written.
    const std::string upper = proposed.substr(0, proposed.size() - 3) + "URL";
    // The name is compared without its extension, so the capitals do not hide the proposed name,
    // and the new path takes over ".URL".
    EXPECT_EQ(PlayedLinkPath(upper, address, "Clip", true), "C:\\Media\\Clip\xF0\x9F\x8E\x9E.URL");
    // A link proposed for another address is no longer the proposed one.
    EXPECT_EQ(PlayedLinkPath(proposed, "https://www.example.com/other", "Clip", true), "");
}

TEST(WebStreamLink, ThePlayedLinkIsRenamedOnDiskWithItsRecordButReplacesNoFile) {
    data::testing_support::TempFolder folder;
    const std::string address = "https://radio.example.org/";
    // The address is a site's root, so the name is the site word alone, "radio.example", with the
    // arrow and ".url".
    const std::string link = WebStreamFileName(folder.text, address);
    ASSERT_TRUE(data::SetFileContent(link, WebStreamLinkText(address)));
    data::DirTree tree;
    // The pointer is kept through the renames below to show that this same record follows the
    // file.
    data::File* record = tree.FindFile(link, false);
    ASSERT_NE(record, nullptr);

    const std::string renamed = PlayedLinkPath(link, address, "Radio One", false);
    // ASSERT, because the steps after it need the first name free and the second one taken.
    ASSERT_TRUE(RenamePlayedLink(tree, link, renamed));
    EXPECT_FALSE(data::FileExists(link));
    EXPECT_EQ(GetWebStreamLink(renamed), address);
    // Read through the pointer taken before the rename: the record was changed in place and not
    // replaced by a new one.
    EXPECT_EQ(record->Title.Str(), renamed);

    // A second link to the same station keeps its name beside the first.
    ASSERT_TRUE(data::SetFileContent(link, WebStreamLinkText(address)));
    // The first link now holds the target name, so this call must stop at the check for an
    // existing file.
    const data::Status refused = RenamePlayedLink(tree, link, renamed);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().Kind(), data::ErrorKind::Exists);
    // Both files are read again: a refusal that had moved or overwritten either of them would show
    // here.
    EXPECT_EQ(GetWebStreamLink(link), address);
    EXPECT_EQ(GetWebStreamLink(renamed), address);

    // A free name is taken again.
    const std::string other = folder / "elsewhere.url";
    // The link that was just refused can still be renamed, so the refusal left nothing behind that
    // blocks it.
    ASSERT_TRUE(RenamePlayedLink(tree, link, other));
    EXPECT_EQ(GetWebStreamLink(other), address);
}

TEST(WebStreamImportPlan, TheArgumentsCarryEveryOptionAndTheHeightEverywhere) {
    WebStreamImportOptions all{"nl", true, 720, true};
    // The whole list is compared because order matters: each value must follow its option, and the
    // address comes last. The format text is a chain of choices parted by "/", tried from left to
    // right: exactly 720 lines, then at most 720, then the best of any height. In each pair a
    // separate video and sound, joined by "+", come before a single file.
    EXPECT_EQ(WebStreamImportArguments("https://v.test/watch?v=1", all),
              (std::vector<std::string>{
                  "-N",
                  "2",
                  "-r",
                  "10M",
                  "--no-colors",
                  "--no-part",
                  "--no-progress",
                  "--no-playlist",
                  "--no-mtime",
                  "--write-url-link",
                  "--write-auto-subs",
                  "--sub-langs",
                  "nl",
                  "--cookies-from-browser",
                  "chrome",
                  "--format",
                  "bestvideo[height=720]+bestaudio/best[height=720]/bestvideo[height<=720]+"
                  "bestaudio/best[height<=720]/best",
                  "--merge-output-format",
                  "mp4",
                  "https://v.test/watch?v=1"}));
    // With no language and both switches off, the subtitle, cookie and merge options go together
    // with their values. The format then asks for single files only, so no two streams have to be
    // joined.
    WebStreamImportOptions plain{"", false, 480, false};
    EXPECT_EQ(WebStreamImportArguments("https://v.test/w", plain),
              (std::vector<std::string>{
                  "-N", "2", "-r", "10M", "--no-colors", "--no-part", "--no-progress",
                  "--no-playlist", "--no-mtime", "--write-url-link", "--format",
                  "best[height=480]/best[height<=480]/best", "https://v.test/w"}));
}

TEST(WebStreamImportPlan, OnlyADestinationLineNamesAFile) {
    // The name is all that follows "Destination: ", so spaces and brackets stay in it. The last
    // case has a space before the bracket and names no file: the text must stand at the very start
    // of the line.
    EXPECT_EQ(WebStreamDestination("[download] Destination: x.mp4"), "x.mp4");
    EXPECT_EQ(WebStreamDestination("[download] Destination: My film [a1].mp4"), "My film [a1].mp4");
    EXPECT_EQ(WebStreamDestination("[download] 100% of 15.00B"), std::nullopt);
    EXPECT_EQ(WebStreamDestination(" [download] Destination: x.mp4"), std::nullopt);
}

TEST(WebStreamImportPlan, AnExistingFileGivesTheFirstFreeNumberedName) {
    data::testing_support::TempFolder folder;
    // A free path comes back unchanged; numbering begins only when the name is taken.
    EXPECT_EQ(FirstFreeFileName(folder / "video.mp4"), folder / "video.mp4");
    ASSERT_TRUE(data::SetFileContent(folder / "video.mp4", "1"));
    EXPECT_EQ(FirstFreeFileName(folder / "video.mp4"), folder / "video (2).mp4");
    // Each file created here takes the name just proposed, so the next call must move on from 2 to
    // 3.
    ASSERT_TRUE(data::SetFileContent(folder / "video (2).mp4", "2"));
    EXPECT_EQ(FirstFreeFileName(folder / "video.mp4"), folder / "video (3).mp4");
    ASSERT_TRUE(data::SetFileContent(folder / "Film.MP4", "1"));
    // The number goes before the extension, whose capitals stay; in the case below there is no
    // extension and it goes at the end.
    EXPECT_EQ(FirstFreeFileName(folder / "Film.MP4"), folder / "Film (2).MP4");
    ASSERT_TRUE(data::SetFileContent(folder / "stream", "1"));
    EXPECT_EQ(FirstFreeFileName(folder / "stream"), folder / "stream (2)");
}

}  // namespace
}  // namespace kestrel::media
