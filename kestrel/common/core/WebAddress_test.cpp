/*
 * Runs the address tests and conversions over tables of inputs with their expected results, and
 * checks the simpler yes-or-no functions one by one. Each table loop uses EXPECT and prints the
 * input, so a failure names its case and the rest still run. Whether a path exists comes from a
 * fixed set, not from the disk.
 */
#include "kestrel/common/core/WebAddress.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace kestrel {
namespace {

TEST(IsLocalTarget, OnlyExistingDrivePathsTheirFileURLsAndTheBlankPage) {
    // The set holds the UNC path too, so its refusal below must come from the drive test and not
    // from a missing file.
    const std::set<std::string> existing = {R"(C:\Notes\a.html)", R"(C:\Notes)", R"(C:\A%B\été)",
                                            R"(C:\My Files\x.pdf)", R"(\\host\share\a.html)"};
    // An exact comparison: a file URL passes only if its escapes were undone and its slashes
    // turned first.
    const auto exists = [&](const std::string& path) { return existing.contains(path); };
    const struct {
        std::string url;
        bool local;
    } cases[] = {
        {R"(C:\Notes\a.html)", true},
        {"C:/Notes/a.html", false},  // the fake knows the backslash form only
        {R"(C:\Notes)", true},
        {R"(C:\Notes\missing.html)", false},
        {"file:///C:/Notes/a.html", true},
        {"FILE:///C:/My%20Files/x.pdf", true},
        {"file:///C:/A%25B/%C3%A9t%C3%A9", true},
        {"file:///C:/Notes/missing.html", false},
        {"file:///C:/Notes/a%2.html", false},  // malformed escape
        {"about:blank", true},
        {"About:Blank", true},
        {"about:config", false},
        {"https://shop.example.com/cart", false},
        {"javascript:alert(1)", false},
        {R"(\\host\share\a.html)", false},
        {"file://host/a.html", false},
        {"ms-settings:", false},
        {"data:text/html,x", false},
        {"notes.html", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsLocalTarget(c.url, exists), c.local) << c.url;
}

// "latin%E9" decodes to a lone byte that is no UTF-8, so the next URL is given; "bad%zz" and
// "cut%4" already fail in decoding and give the empty text.
TEST(LocationToPath, DecodesFileLocationsAndLeavesOthers) {
    const struct {
        std::string location, next, path;
    } cases[] = {
        {"file:///C:/A%25B/%C3%A9t%C3%A9", "", R"(C:\A%B\été)"},
        {"file:///C:/My%20Files/x.pdf", "", R"(C:\My Files\x.pdf)"},
        {"file:///C:/a+b.txt", "", R"(C:\a+b.txt)"},
        {"FILE:///C:/x", "", R"(C:\x)"},
        {"file:///C:/bad%zz", "", ""},
        {"file:///C:/cut%4", "", ""},
        {"file:///C:/latin%E9", R"(C:\next.html)", R"(C:\next.html)"},
        {"https://example.com/a%20b", "", "https://example.com/a%20b"},
        {"file:", "", "file:"},
        {"", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LocationToPath(c.location, c.next), c.path) << c.location;
}

// "localhost" holds no dot, so the search goes on into the path and finds "a.b"; "mailto:someone"
// has no dot at all and gets the fixed answer.
TEST(DomainNameOfURL, FirstDottedPartWithoutWwwAndCom) {
    const struct {
        std::string url;
        bool cleanup;
        std::string domain;
    } cases[] = {
        {"https://shop.example.com/cart", true, "shop.example"},
        {"https://WWW.Shop.COM/x", true, "shop"},
        {"https://www.shop.com/x", false, "www.shop.com"},
        {"http://localhost/a.b", true, "a.b"},
        {"mailto:someone", true, "WWW"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DomainNameOfURL(c.url, c.cleanup), c.domain) << c.url;
}

TEST(IsWebsiteURL, WebAddressesButNoLiveStreamPlaylists) {
    EXPECT_TRUE(IsWebsiteURL("HtTpS://example.com/index.html"));
    // The query is left out and the letter case ignored before the search.
    EXPECT_FALSE(IsWebsiteURL("https://example.com/live/index.M3U8?token=1"));
    // There is no playlist name here, so it is the external-address test that refuses it.
    EXPECT_FALSE(IsWebsiteURL("https://"));
    EXPECT_FALSE(IsWebsiteURL("ftp://example.com/"));
}

TEST(IsLinkToOpenOutside, OnlyOneWordHttpAndHttps) {
    EXPECT_TRUE(IsLinkToOpenOutside("https://shop.example.com/cart"));
    EXPECT_TRUE(IsLinkToOpenOutside("http://example.com"));
    EXPECT_FALSE(IsLinkToOpenOutside("https://example.com/a b"));
    EXPECT_FALSE(IsLinkToOpenOutside("javascript:alert(1)"));
    EXPECT_FALSE(IsLinkToOpenOutside("ms-settings:"));
    EXPECT_FALSE(IsLinkToOpenOutside(R"(\\host\share\a.html)"));
    EXPECT_FALSE(IsLinkToOpenOutside(""));
}

}  // namespace
}  // namespace kestrel
