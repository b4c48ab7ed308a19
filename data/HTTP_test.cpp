#include "data/HTTP.h"

#include <gtest/gtest.h>

namespace data {
namespace {

TEST(HTTP, MaskedURLHidesQueryValuesAndPasswords) {
    const std::pair<const char*, const char*> cases[] = {
        {"https://api.example.org/data/2.5/weather?lat=50.8&lon=4.3&appid=0123456789abcdef",
         "https://api.example.org/data/2.5/weather?lat=***&lon=***&appid=***"},
        {"http://user:secret@host:8080/path?key=abc#top",
         "http://user:***@host:8080/path?key=***#top"},
        {"http://user@host/", "http://user@host/"},
        {"http://host/path", "http://host/path"},
        {"http://host/?flag&empty=&k=v;w=x", "http://host/?flag&empty=&k=***;w=***"},
        {"http://host/p#frag?notquery=1", "http://host/p#frag?notquery=1"},
        {"http://host?a=1", "http://host?a=***"},
    };
    for (const auto& [url, masked] : cases)
        EXPECT_EQ(MaskedURL(url), masked) << url;
}

TEST(HTTP, ResolveURLReadsRedirectTargets) {
    const std::string base = "http://127.0.0.1:8080/dir/page?x=1";
    const std::pair<const char*, const char*> cases[] = {
        {"https://other.org/a", "https://other.org/a"}, {"//other.org/b", "http://other.org/b"},
        {"/root", "http://127.0.0.1:8080/root"},        {"next", "http://127.0.0.1:8080/dir/next"},
        {"?y=2", "http://127.0.0.1:8080/dir/page?y=2"},
    };
    for (const auto& [location, target] : cases) {
        EXPECT_EQ(ResolveURL(base, location), target) << location;
    }
    EXPECT_EQ(ResolveURL("http://host", "next"), "http://host/next");
}

TEST(HTTP, ProgramUserAgentNamesTheProgramAndItsVersion) {
    EXPECT_EQ(ProgramUserAgent(), std::string("QVN-Kestrel/") + KESTREL_VERSION);
}

}  // namespace
}  // namespace data
