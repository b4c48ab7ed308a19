/*
 * Checks the picture formats and the rewriting of a mail's image links. The fixture replaces the
 * web by a map from address to bytes and records what is asked for, so the tests can tell a
 * refused address from a failed download. Each fixture test stores an HTML page in a temporary
 * mail folder, runs FetchImages and compares the page, the requests or the files afterwards. The
 * last test instead goes through the real HTTP client and skips itself when no test server is
 * available.
 */
#include "kestrel/mail/core/MailImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "data/FileOps.h"
#include "data/HTTP.h"
#include "data/Path.h"
#include "data/PngImage.h"
#include "data/ToolBox.h"
#include "data/test_authority_test.h"
#include "kestrel/common/core/TemporaryFolder_test.h"
#include "kestrel/mail/core/MailFiles.h"

namespace kestrel::mail {
namespace {

// A plain picture of the given size that really decodes, as PictureFormat demands of a PNG. Each
// pixel takes four bytes.
std::string Png(int width, int height) {
    data::PixelImage image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<std::size_t>(width * height * 4), 0x80);
    return data::EncodePng(image).value();
}

TEST(MailImages, PictureFormatsNeedASize) {
    const std::string png = Png(2, 3);
    // The GIF texts hold zero bytes, so their lengths are given explicitly; otherwise the string
    // would end at the first one. Their sizes read as 2 by 3 and 0 by 3, low byte first. The PNG
    // cut to 20 bytes still has its signature but no longer decodes.
    const std::vector<std::pair<std::string, std::string>> cases{
        {png, "png"},
        {png.substr(0, 20), ""},
        {std::string("GIF89a\x02\x00\x03\x00", 10) + std::string(8, '\0'), "gif"},
        {std::string("GIF89a\x00\x00\x03\x00", 10), ""},
        {"<html>not a picture</html>", ""},
        {"", ""},
    };
    for (const auto& [bytes, format] : cases)
        EXPECT_EQ(PictureFormat(bytes), format) << bytes.substr(0, 6);
}

class FetchImagesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        mail_.dir = folder_.Path().string();
        // The request is recorded before the lookup, so an address missing from `web_` shows up in
        // `asked_` as well. The lambda uses the fixture's own members.
        options_.fetch = [this](std::string_view url) -> data::Result<std::string> {
            asked_.emplace_back(url);
            const auto found = web_.find(std::string(url));
            if (found == web_.end()) return data::Fail("404 ", url);
            return found->second;
        };
        // Replaces the default check, so that the made-up hosts do not depend on what
        // data::IsPublicHost says of them.
        options_.hostAllowed = [](std::string_view host) { return host != "intranet"; };
    }
    std::string Html() const { return MailHtml(mail_.dir); }
    // The folder's file names as written on disk, sorted.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(mail_.dir))
            names.push_back(entry.path().filename().string());
        std::ranges::sort(names);
        return names;
    }
    bool Exists(std::string_view name) const {
        return std::filesystem::exists(data::JoinPath(mail_.dir, name));
    }

    TemporaryFolder folder_{"mail-images"};
    Mail mail_;
    MailImageOptions options_;
    // Address to answer; an address not entered here fails like a missing page.
    std::map<std::string, std::string> web_;
    // The addresses in the order they were fetched, repeats included.
    std::vector<std::string> asked_;
};

TEST_F(FetchImagesTest, OneAddressIsFetchedOnceAndRenamedToItsFormat) {
    web_["https://club.be/img/photo.PNG"] = Png(4, 4);
    web_["https://club.be/logo.gif?v=2"] = "no picture";
    ASSERT_TRUE(SetMailHtml(mail_.dir,
                            "<p><img src='https://club.be/img/photo.PNG'>"
                            "<img src=\"https://club.be/img/photo.PNG\">"
                            "<img src=\"cid:part1\"><img src=\"https://club.be/logo.gif?v=2\">"
                            "<img src=\"https://club.be/none.png\"></p>"));
    EXPECT_TRUE(FetchImages(mail_, options_));
    // The photo stands in the page twice but is asked for once, as the second link finds it in the
    // map of stored files. The "cid:" link is not external and is never asked for.
    EXPECT_EQ(asked_, (std::vector<std::string>{"https://club.be/img/photo.PNG",
                                                "https://club.be/logo.gif?v=2",
                                                "https://club.be/none.png"}));
    EXPECT_EQ(Html(),
              "<p><img src=\"inline001 photo.png\"><img src=\"inline001 photo.png\">"
              "<img src=\"cid:part1\"><img src=\"https://club.be/logo.gif?v=2\">"
              "<img src=\"https://club.be/none.png\"></p>");
    // The text served for the logo is no picture, so no file for it may appear. The photo's
    // extension follows its format: "PNG" in the address, "png" on disk.
    EXPECT_EQ(Names(), (std::vector<std::string>{"email.HTML", "inline001 photo.png"}));
}

TEST_F(FetchImagesTest, AnExternalBaseIsTakenOutAndPrefixed) {
    web_["https://club.be/news/a.png"] = Png(1, 1);
    // The base has no slash at its end, so this also covers the one that TakeBase adds.
    ASSERT_TRUE(SetMailHtml(mail_.dir, "<base href=\"https://club.be/news\"><img src=\"a.png\">"));
    EXPECT_TRUE(FetchImages(mail_, options_));
    EXPECT_EQ(Html(), "<img src=\"inline001 a.png\">");
}

TEST_F(FetchImagesTest, RefusedHostsAndLargeOrMissingPicturesLeaveTheHtml) {
    std::string huge = Png(1, 1);
    // One byte over the limit. The padding follows a valid PNG, and its host is allowed, so the
    // size is what has to stop it.
    huge.resize(kMaxImageBytes + 1, '\0');
    web_["http://intranet/a.png"] = Png(1, 1);
    web_["https://club.be/huge.png"] = huge;
    const std::string html =
        "<img src=\"http://intranet/a.png\"><img src=\"https://club.be/huge.png\">";
    ASSERT_TRUE(SetMailHtml(mail_.dir, html));
    EXPECT_FALSE(FetchImages(mail_, options_));
    // The intranet picture exists in `web_`, so its absence here shows that the host check comes
    // before the download.
    EXPECT_EQ(asked_, (std::vector<std::string>{"https://club.be/huge.png"}));
    EXPECT_EQ(Html(), html);
    // The refused picture has used number 1, so 2 is the number the large one would have had.
    EXPECT_FALSE(Exists("inline002 huge.png"));

    Mail empty;
    // A folder that does not exist has no HTML to work on.
    empty.dir = data::JoinPath(mail_.dir, "none");
    EXPECT_FALSE(FetchImages(empty, options_));
}

TEST_F(FetchImagesTest, TheDefaultCheckRefusesTheLoopbackServer) {
    // An empty function makes FetchImages fall back to data::IsPublicHost. Both pictures are there
    // to be fetched, so only the check can keep `asked_` empty.
    options_.hostAllowed = nullptr;
    web_["http://127.0.0.1:8080/a.png"] = Png(1, 1);
    web_["http://localhost:8080/b.png"] = Png(1, 1);
    ASSERT_TRUE(SetMailHtml(mail_.dir,
                            "<img src=\"http://127.0.0.1:8080/a.png\">"
                            "<img src=\"http://localhost:8080/b.png\">"));
    EXPECT_FALSE(FetchImages(mail_, options_));
    EXPECT_TRUE(asked_.empty());
}

// Through the program's HTTP client to the loopback test server (where the build has a transport).
TEST_F(FetchImagesTest, APictureOfTheTestServerIsFetchedWhenItsHostIsAllowed) {
    const std::string port = data::testing::Environment("KESTREL_TEST_HTTP_PORT");
    if (port.empty()) GTEST_SKIP() << "KESTREL_TEST_HTTP_PORT not set: no HTTP test server";
    // The random number gives each run an address of its own on the server.
    const std::string slot =
        "http://127.0.0.1:" + port + "/update/images" + std::to_string(data::RandomNumber()) + "/";
    const data::HTTPResult put =
        data::NetClient()->Exchange("PUT", slot + "photo.PNG", "image/png", Png(3, 2));
    if (put.StatusCode == 0) GTEST_SKIP() << "no HTTP transport in this build";
    ASSERT_TRUE(put.Err) << put.Err.error().Text();
    ASSERT_TRUE(SetMailHtml(mail_.dir, "<img src=\"" + slot + "photo.PNG\">"));

    // Also drops the fixture's `fetch`, so from here on the default HTTP client is used.
    options_ = {};
    EXPECT_FALSE(FetchImages(mail_, options_));  // loopback: refused by default
    // Compared without the port, which HostOf has cut off.
    options_.hostAllowed = [](std::string_view host) { return host == "127.0.0.1"; };
    EXPECT_TRUE(FetchImages(mail_, options_));
    EXPECT_EQ(Html(), "<img src=\"inline001 photo.png\">");
    EXPECT_TRUE(Exists("inline001 photo.png"));
}

}  // namespace
}  // namespace kestrel::mail
