/*
 * Checks HTTP_get and HTTP_post end to end against a live local server, along with the log lines
 * they leave. HTTPServerTest sets the program's user agent before each test and resets agent and
 * client afterwards, because both are set through free functions and outlast the fixture. Server
 * paths such as /redirect/10 or /unsized/1000 choose the behaviour under test, and their numbers
 * fix the expected result. Err converts to true on success, so ASSERT_TRUE(got.Err) means that the
 * request worked. Without the HTTP port variable every test is skipped; without the authority
 * variable only the HTTPS test is.
 */
#include <windows.h>

#include <wincrypt.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/HTTP.h"
#include "data/Log.h"
#include "data/test_authority_test.h"

// These tests talk to the local test server (scripts/test-http-server.py) that scripts/test starts
// on 127.0.0.1 and names in KESTREL_TEST_HTTP_PORT, KESTREL_TEST_HTTPS_PORT (a certificate of the
// test authority in KESTREL_TEST_HTTPS_CA) and KESTREL_TEST_HTTPS_UNTRUSTED_PORT.

namespace data {
namespace {

using namespace std::chrono_literals;

using testing::Environment;
using testing::TrustedTestAuthority;

// The authority is made once for the suite, while the URLs and the log capture belong to a single
// test, so a test can count its own log lines.
class HTTPServerTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (const std::string ca = Environment("KESTREL_TEST_HTTPS_CA"); !ca.empty()) {
            authority_ = std::make_unique<TrustedTestAuthority>(ca);
        }
    }
    static void TearDownTestSuite() { authority_.reset(); }

    void SetUp() override {
        // Unset and empty both mean no server. The skip leaves SetUp here, but gtest still runs
        // TearDown, which therefore must not rely on anything set further down.
        const char* port = std::getenv("KESTREL_TEST_HTTP_PORT");
        if (!port || !*port) GTEST_SKIP() << "KESTREL_TEST_HTTP_PORT not set: no test server";
        base_ = std::string("http://127.0.0.1:") + port;
        if (authority_) {
            // A fatal failure in SetUp keeps the test body from running, so a broken authority
            // stops the plain HTTP tests too.
            ASSERT_TRUE(authority_->status()) << authority_->status().error().Text();
            // By name: the system's name check doesn't match addresses in certificates.
            secureBase_ = "https://localhost:" + Environment("KESTREL_TEST_HTTPS_PORT");
            untrustedBase_ =
                "https://localhost:" + Environment("KESTREL_TEST_HTTPS_UNTRUSTED_PORT");
        }
        SetNetUserAgent(ProgramUserAgent());
    }
    void TearDown() override {
        SetNetUserAgent("");
        SetNetClient(nullptr);
    }
    std::string URL(std::string_view path) const { return base_ + std::string(path); }

    static inline std::unique_ptr<TrustedTestAuthority> authority_;
    std::string base_;
    std::string secureBase_;     // empty without the HTTPS servers
    std::string untrustedBase_;  // serves a certificate that nobody trusts
    LogCapture log_;
};

TEST_F(HTTPServerTest, GetAndPostCarryTheirBodies) {
    HTTPResult got = HTTP_get(URL("/echo/path?x=1"));
    // The streamed text is evaluated only when the check fails, so error() isn't called on a
    // successful result.
    ASSERT_TRUE(got.Err) << got.Err.error().Text();
    EXPECT_EQ(got.StatusCode, 200);
    EXPECT_EQ(got.Body, "GET /echo/path?x=1\nContent-Type: <none>\n\n");

    // 204800 bytes, to send and receive a body far larger than the seven bytes of the JSON one.
    const std::string big(200 * 1024, 'b');
    for (const std::string& body : {std::string("{\"a\":1}"), big}) {
        HTTPResult posted = HTTP_post(URL("/echo"), "application/json", body);
        ASSERT_TRUE(posted.Err) << posted.Err.error().Text();
        EXPECT_EQ(posted.Body, "POST /echo\nContent-Type: application/json\n\n" + body);
    }
    const auto lines = log_.Messages();
    ASSERT_EQ(lines.size(), 3u);
    // The query value is masked even in a harmless URL. The 41 bytes are the echoed body: 19 for
    // the request line, 20 for the content type and 2 line ends.
    EXPECT_TRUE(lines[0].starts_with("GET " + URL("/echo/path?x=***") + " (bytes recv = 41, "))
        << lines[0];
    EXPECT_TRUE(lines[0].ends_with("msec) <nil>")) << lines[0];
    // Sent are the 7 bytes of {"a":1}; received are 11 + 30 + 2 bytes of echoed header text plus
    // those 7, which makes 50.
    EXPECT_TRUE(lines[1].starts_with("POST " + URL("/echo") + " (bytes send/recv = 7/50, "))
        << lines[1];
}

TEST_F(HTTPServerTest, ErrorStatusIsAnErrorWithTheBody) {
    for (int status : {500, 404}) {
        HTTPResult got = HTTP_get(URL("/status/" + std::to_string(status)));
        ASSERT_FALSE(got.Err);
        // For an error status the error's code is the HTTP status itself, and the page is still
        // handed over beside it.
        EXPECT_EQ(got.Err.error().Code(), status);
        EXPECT_EQ(got.StatusCode, status);
        EXPECT_EQ(got.Body, "<html><body>status " + std::to_string(status) + "</body></html>");
    }
    // The 36 bytes are the page: 12 for the opening tags, 10 for "status 500" and 14 for the
    // closing tags.
    EXPECT_TRUE(log_.Contains("GET " + URL("/status/500") + " (bytes recv = 36, "));
}

TEST_F(HTTPServerTest, FollowsTenRedirectsButNotEleven) {
    HTTPResult ten = HTTP_get(URL("/redirect/10"));
    ASSERT_TRUE(ten.Err) << ten.Err.error().Text();
    EXPECT_EQ(ten.Body, "done GET");

    HTTPResult eleven = HTTP_get(URL("/redirect/11"));
    ASSERT_FALSE(eleven.Err);
    EXPECT_EQ(eleven.Err.error().Text(), "stopped after 10 redirects");
    // Giving up on redirects still leaves a log line, and it names the URL first asked for, not
    // the last hop.
    EXPECT_TRUE(log_.Contains("GET " + URL("/redirect/11")));

    // A POST that is redirected fetches the target with GET.
    HTTPResult posted = HTTP_post(URL("/redirect/2"), "text/plain", "data");
    ASSERT_TRUE(posted.Err) << posted.Err.error().Text();
    // The server reports the method of the final request, so "GET" here shows that the POST was
    // not repeated at the target.
    EXPECT_EQ(posted.Body, "done GET");
}

TEST_F(HTTPServerTest, ABodyPastItsLimitIsAnErrorKeepingAtMostTheLimit) {
    struct Case {
        std::string path;
        std::size_t limit;
        bool fits;
    };
    // The /bytes paths announce their length and the /unsized ones don't, so both ways of noticing
    // an overlong body are covered, each with a body of exactly the limit as its counterpart.
    const Case cases[] = {
        {"/bytes/1000", 1000, true},       // exactly the limit
        {"/bytes/1001", 1000, false},      // announced too long: nothing read
        {"/unsized/1000", 1000, true},     // no length told: counted while read
        {"/unsized/300000", 1000, false},  // stopped one byte past the limit
        {"/bytes/300000", HTTPLimits::kNoBodyLimit, true},
    };
    for (const Case& c : cases) {
        HTTPResult got = HTTP_get(URL(c.path), {.maxBody = c.limit});
        EXPECT_EQ(static_cast<bool>(got.Err), c.fits) << c.path;
        // The status stays 200 even when the body is refused: the error concerns the length, not
        // the server's answer.
        EXPECT_EQ(got.StatusCode, 200) << c.path;
        if (c.fits) {
            // The path's last part is the body's length: "/bytes/1000" gives "1000", so 1000 times
            // 'x' is expected.
            EXPECT_EQ(got.Body, std::string(std::stoul(c.path.substr(c.path.rfind('/') + 1)), 'x'))
                << c.path;
        } else {
            EXPECT_LE(got.Body.size(), c.limit) << c.path;
            // The fixed 1000 holds because both rows that don't fit use that limit; a failing row
            // with another limit needs its own text.
            EXPECT_EQ(got.Err.error().Text(), "the answer is longer than 1000 bytes") << c.path;
        }
    }
}

TEST_F(HTTPServerTest, EveryHopAndTheAddressReachedMustBeAllowed) {
    const std::string port = Environment("KESTREL_TEST_HTTP_PORT");
    // Builds a filter that accepts exact matches only. The inner lambda keeps its own copy of the
    // list, since the parameter is gone once the outer one returns.
    const auto only = [](std::vector<std::string> hosts) {
        return [hosts](std::string_view host) {
            return std::find(hosts.begin(), hosts.end(), host) != hosts.end();
        };
    };
    struct Case {
        std::string url;
        std::vector<std::string> allowed;
        std::string error;  // empty: the answer is read
    };
    const Case cases[] = {
        {"http://localhost:" + port + "/echo", {"localhost", "127.0.0.1"}, ""},
        {"http://localhost:" + port + "/to-host/127.0.0.1", {"localhost", "127.0.0.1"}, ""},
        // Refused by name, before anything is sent: the first hop, or a redirect.
        {"http://127.0.0.1:" + port + "/echo", {"localhost"}, "refused host 127.0.0.1"},
        {"http://localhost:" + port + "/to-host/127.0.0.2",
         {"localhost", "127.0.0.1"},
         "refused host 127.0.0.2"},
        // A name that passes but reaches a refused address: the answer is never read.
        {"http://localhost:" + port + "/echo", {"localhost"}, "refused address 127.0.0.1"},
    };
    for (const Case& c : cases) {
        // A fresh client each time: a connection kept from before reaches its address unasked.
        SetNetClient(std::make_shared<const HTTPClient>());
        HTTPResult got = HTTP_get(c.url, {.hostAllowed = only(c.allowed)});
        if (c.error.empty()) {
            EXPECT_TRUE(got.Err) << c.url << ": " << got.Err.error().Text();
            EXPECT_EQ(got.Body, "GET /echo\nContent-Type: <none>\n\n") << c.url;
        } else {
            ASSERT_FALSE(got.Err) << c.url;
            EXPECT_EQ(got.Err.error().Text(), c.error) << c.url;
            // A refusal on a later hop mustn't leave the body of an earlier answer behind, so the
            // body has to be empty in each refused case.
            EXPECT_EQ(got.Body, "") << c.url;
        }
    }
}

TEST_F(HTTPServerTest, StalledServerHitsTheTimeOut) {
    // A short time-out keeps the test quick, as both requests below have to run into it.
    SetNetClient(std::make_shared<const HTTPClient>(2s));
    HTTPResult got = HTTP_get(URL("/stall"));
    ASSERT_FALSE(got.Err);
    EXPECT_EQ(got.Err.error().Kind(), ErrorKind::Timeout);
    EXPECT_EQ(got.Body, "0123456789");  // the part that came
    // Once part of an answer has come, the request is logged despite its time-out, with the 10
    // bytes that arrived.
    EXPECT_TRUE(log_.Contains("GET " + URL("/stall") + " (bytes recv = 10, "));

    // No answer at all: the error comes back and nothing is logged.
    log_.Clear();
    HTTPResult none = HTTP_get(URL("/stall-headers"));
    ASSERT_FALSE(none.Err);
    // Status 0 stands for no answer, which tells this time-out from one in the middle of a body.
    EXPECT_EQ(none.StatusCode, 0);
    EXPECT_EQ(none.Err.error().Kind(), ErrorKind::Timeout);
    EXPECT_TRUE(log_.Messages().empty());
}

TEST_F(HTTPServerTest, ServerSeesTheProgramsUserAgent) {
    HTTPResult got = HTTP_get(URL("/user-agent"));
    ASSERT_TRUE(got.Err) << got.Err.error().Text();
    EXPECT_EQ(got.Body, std::string("QVN-Kestrel/") + KESTREL_VERSION);

    // The same client stays in use, so this also shows that a change of agent reaches the next
    // request without a new client.
    SetNetUserAgent("");
    HTTPResult unset = HTTP_get(URL("/user-agent"));
    EXPECT_EQ(unset.Body.find("QVN-Kestrel"), std::string::npos) << unset.Body;
}

TEST_F(HTTPServerTest, LogLineMasksQueryValues) {
    HTTPResult got = HTTP_get(URL("/echo?appid=SECRET-API-KEY&password=hunter2&units=metric"));
    ASSERT_TRUE(got.Err);
    const auto lines = log_.Messages();
    ASSERT_EQ(lines.size(), 1u);
    // Names stay readable and each value becomes the same three stars, so not even its length
    // shows.
    EXPECT_TRUE(lines[0].starts_with("GET " + URL("/echo?appid=***&password=***&units=***")))
        << lines[0];
    // Searches the whole line, as the check above covers only its start.
    EXPECT_EQ(lines[0].find("SECRET-API-KEY"), std::string::npos);
    EXPECT_EQ(lines[0].find("hunter2"), std::string::npos);
}

TEST_F(HTTPServerTest, NoAnswerIsAnErrorWithoutALogLine) {
    // Three ways to get no answer: a port where no server is expected, text that is no URL, and a
    // scheme other than http or https.
    for (const char* url : {"http://127.0.0.1:1/", "not a url", "ftp://127.0.0.1/file"}) {
        HTTPResult got = HTTP_get(url);
        EXPECT_FALSE(got.Err) << url;
        EXPECT_EQ(got.StatusCode, 0) << url;
    }
    EXPECT_TRUE(log_.Messages().empty());
}

TEST_F(HTTPServerTest, HttpsVerifiesTheServerAndNeverFallsBackToHttp) {
    if (secureBase_.empty()) GTEST_SKIP() << "KESTREL_TEST_HTTPS_CA not set: no HTTPS server";
    HTTPResult got = HTTP_get(secureBase_ + "/echo?over=tls");
    ASSERT_TRUE(got.Err) << got.Err.error().Text();
    EXPECT_EQ(got.Body, "GET /echo?over=tls\nContent-Type: <none>\n\n");

    // A rejected certificate has to end the request before any answer is taken over, hence neither
    // status nor body.
    HTTPResult untrusted = HTTP_get(untrustedBase_ + "/echo");
    EXPECT_FALSE(untrusted.Err);
    EXPECT_EQ(untrusted.StatusCode, 0);
    EXPECT_TRUE(untrusted.Body.empty());

    HTTPResult downgraded = HTTP_get(secureBase_ + "/to-http");
    ASSERT_FALSE(downgraded.Err);
    // Only the start is compared, which leaves the target named after "http:" open.
    EXPECT_TRUE(downgraded.Err.error().Text().starts_with("refused redirect from https to http:"))
        << downgraded.Err.error().Text();
    EXPECT_TRUE(downgraded.Body.empty());
}

}  // namespace
}  // namespace data
