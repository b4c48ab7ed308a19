/*
 * Drives downloading, rebuilding and quick viewing of mails and checks the results from outside:
 * the files in the mail's folder, the paths handed to `show`, and how often the trace holds a body
 * fetch. The account tests begin with ListedOffer, which appends a raw message to the inbox and
 * lists it, and pass Options, whose callbacks record into shown_. The quick view test needs no
 * account: it builds mail folders by hand and looks only at which file is picked.
 */
#include "kestrel/mail/core/MailDownload.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "data/FileOps.h"
#include "data/Path.h"
#include "kestrel/common/core/TemporaryFolder_test.h"
#include "kestrel/mail/core/MailListing.h"
#include "kestrel/mail/core/MailSync.h"
#include "kestrel/mail/core/mail_account_test.h"

namespace kestrel::mail {
namespace {

// A nested message: text and HTML alternatives inside a mixed part that also carries a PDF, so one
// fetch has to yield three files. The name, date and subject headers reappear in the expected
// folder path.
constexpr std::string_view kOffer =
    "From: Garden Club <club@garden.be>\r\n"
    "To: test@localhost\r\n"
    "Subject: Offer\r\n"
    "Date: Thu, 7 Mar 2024 09:05:00 +0100\r\n"
    "Message-ID: <offer@garden.be>\r\n"
    "MIME-Version: 1.0\r\n"
    "Content-Type: multipart/mixed; boundary=\"b1\"\r\n"
    "\r\n"
    "--b1\r\n"
    "Content-Type: multipart/alternative; boundary=\"b2\"\r\n"
    "\r\n"
    "--b2\r\n"
    "Content-Type: text/plain; charset=utf-8\r\n"
    "\r\n"
    "Our offer.\r\n"
    "--b2\r\n"
    "Content-Type: text/html; charset=utf-8\r\n"
    "\r\n"
    "<p>Our offer.</p>\r\n"
    "--b2--\r\n"
    "--b1\r\n"
    "Content-Type: application/pdf; name=\"offer.pdf\"\r\n"
    "Content-Disposition: attachment; filename=\"offer.pdf\"\r\n"
    "Content-Transfer-Encoding: base64\r\n"
    "\r\n"
    "JVBERi0xLjQK\r\n"
    "--b1--\r\n";

// A newsletter whose only picture is linked from the web.
constexpr std::string_view kNewsletter =
    "From: Garden Club <club@garden.be>\r\n"
    "To: test@localhost\r\n"
    "Subject: News\r\n"
    "Date: Fri, 8 Mar 2024 10:00:00 +0100\r\n"
    "Message-ID: <news@garden.be>\r\n"
    "MIME-Version: 1.0\r\n"
    "Content-Type: text/html; charset=utf-8\r\n"
    "\r\n"
    "<p><img src=\"https://garden.be/logo.gif\"></p>\r\n";

class MailDownloadTest : public testing::MailAccountTest {
  protected:
    // Gives null when there is no admin connection or no inbox after the listing, so callers
    // assert on the result before using it.
    MailRef ListedOffer(std::string_view message = kOffer) {
        auto admin = Admin();
        if (!admin) return nullptr;
        // The "+" in the literal's size lets the command and the message go out in one piece,
        // without waiting for the server's go-ahead. The size has to be the exact byte count of
        // the message.
        auto appended = admin->Run("APPEND INBOX {" + std::to_string(message.size()) + "+}\r\n" +
                                   std::string(message));
        EXPECT_TRUE(appended) << appended.error().Text();
        EXPECT_TRUE(ListMailMaps(*account_));
        if (!account_->inbox) return nullptr;
        ListMails(*account_->inbox, false, false, false);
        pool_.Wait();  // and the resequencing the selection's counters start
        return account_->inbox->mails.First();
    }
    // The viewsInside hook stays unset and every mail counts as selected, so each download reports
    // to shown_. The callback captures the fixture, which outlives the downloads of its test.
    MailDownloadOptions Options() {
        MailDownloadOptions options;
        options.isSelected = [](const Mail&) { return true; };
        options.show = [this](std::string_view path) { shown_.emplace_back(path); };
        return options;
    }
    std::vector<std::string> shown_;
};

TEST_F(MailDownloadTest, ASelectedMailIsWrittenIntoItsFolderOnceAndShown) {
    const MailRef mail = ListedOffer();
    ASSERT_TRUE(mail);
    ASSERT_TRUE(DownloadMail(mail, Options()));
    // The path is built from the sender's display name, then date and subject, with the colons of
    // the time written as dots: 09:05:00 becomes 09.05.00.
    const std::string dir =
        data::JoinPath(account_->MailsDirName, "Garden Club", "2024-03-07 09.05.00 Offer");
    EXPECT_EQ(mail->dir, dir);
    for (const char* file : {"email.txt", "email.html", "offer.pdf"})
        EXPECT_TRUE(std::filesystem::exists(data::JoinPath(dir, file))) << file;
    // The attachment is stored decoded: the base64 line of the message becomes these nine bytes.
    EXPECT_EQ(ReadFile(data::JoinPath(dir, "offer.pdf")), "%PDF-1.4\n");
    ASSERT_TRUE(DownloadMail(mail, Options()));
    // Both downloads show the HTML although a text file lies beside it; the second one shows it
    // from disk.
    EXPECT_EQ(shown_, (std::vector<std::string>{data::JoinPath(dir, "email.html"),
                                                data::JoinPath(dir, "email.html")}));
    // The closing parenthesis ties the match to the end of a fetch command's item list; in a
    // server's reply a literal's size follows BODY[] instead. One match therefore means one fetch
    // for two downloads.
    EXPECT_EQ(Count(Trace(), "BODY[])"), 1u);
}

TEST_F(MailDownloadTest, AJunkOrLockedMailGetsNoFolderAndIsNotFetched) {
    const MailRef mail = ListedOffer();
    ASSERT_TRUE(mail);
    // Each pass leaves exactly one reason to refuse: first junk in an unlocked account, then a
    // mail that is no longer junk in a locked one.
    for (const bool junk : {true, false}) {
        SCOPED_TRACE(junk);
        account_->SetFlagged(mail, "junk", junk, true);
        account_->SetLocked(!junk);
        shown_.clear();
        ASSERT_TRUE(DownloadMail(mail, Options()));
        EXPECT_EQ(mail->dir, "");
        // The refusal is still a success and still calls `show` once, with an empty path, so that
        // the view does not keep the previous mail's content.
        EXPECT_EQ(shown_, (std::vector<std::string>{""}));
    }
    EXPECT_FALSE(std::filesystem::exists(data::JoinPath(account_->MailsDirName, "Garden Club")));
    // Matched without the parenthesis, so any mention of a whole body would count, in a command or
    // in a reply.
    EXPECT_EQ(Count(Trace(), "BODY[]"), 0u);
}

TEST_F(MailDownloadTest, ARebuildFetchesAgainUnlessADownloadIsPending) {
    const MailRef mail = ListedOffer();
    ASSERT_TRUE(mail);
    ASSERT_TRUE(DownloadMail(mail, Options()));
    const std::string text = data::JoinPath(mail->dir, "email.txt");
    const std::string original = ReadFile(text);
    ASSERT_FALSE(original.empty());
    // The altered text makes a real refetch visible: only a file written again can match the
    // original.
    ASSERT_TRUE(data::SetFileContent(text, "changed"));

    // Set by hand to stand for a pending download. The refused rebuild must not leave its mark on
    // the mail, or the next plain download would fetch again.
    mail->downloading = true;
    EXPECT_FALSE(RebuildMail(mail, Options()));
    mail->downloading = false;
    EXPECT_FALSE(mail->rebuild);
    EXPECT_TRUE(RebuildMail(mail, Options()));
    // The rebuild runs on the pool; its flag and files may be read only once it has ended.
    pool_.Wait();
    EXPECT_FALSE(mail->rebuild);
    EXPECT_EQ(ReadFile(text), original);
    // One fetch from the first download and one from the accepted rebuild; the refused call added
    // none.
    EXPECT_EQ(Count(Trace(), "BODY[])"), 2u);
    EXPECT_FALSE(RebuildMail(nullptr, Options()));
}

TEST_F(MailDownloadTest, LinkedPicturesAreCopiedAfterTheDownloadOnlyWhenAsked) {
    const MailRef mail = ListedOffer(kNewsletter);
    ASSERT_TRUE(mail);
    // The length 10 is given because the text holds zero bytes: without it the string would end at
    // the first one, after seven bytes.
    const std::string gif = std::string("GIF89a\x01\x00\x01\x00", 10) + std::string(8, '\0');
    std::vector<std::string> asked;
    for (const bool fetchImages : {false, true}) {
        SCOPED_TRACE(fetchImages);
        MailDownloadOptions options = Options();
        options.fetchImages = fetchImages;
        options.images.hostAllowed = [](std::string_view) { return true; };
        options.images.fetch = [&](std::string_view url) -> data::Result<std::string> {
            asked.emplace_back(url);
            return gif;
        };
        // Without this the second pass would find files in the folder and show them, and no
        // picture would be copied.
        mail->rebuild = true;  // fetched again, as after "Rebuild"
        ASSERT_TRUE(DownloadMail(mail, options));
        const std::string html = ReadFile(data::JoinPath(mail->dir, "email.html"));
        // In the first pass the web link must survive in the page; in the second it must be gone,
        // with the picture's copy lying beside the page.
        EXPECT_EQ(html.find("https://garden.be/logo.gif") == std::string::npos, fetchImages);
        EXPECT_EQ(std::filesystem::exists(data::JoinPath(mail->dir, "inline001 logo.gif")),
                  fetchImages);
    }
    // Collected over both passes: the single entry shows that the pass without the setting asked
    // for nothing.
    EXPECT_EQ(asked, (std::vector<std::string>{"https://garden.be/logo.gif"}));
    // Shown before the pictures came: the page itself.
    EXPECT_EQ(shown_.back(), data::JoinPath(mail->dir, "email.html"));
}

// Past the mail's text, the first attachment and then the first file that the program can show
// itself: a picture, or a type its document types mark for the internal viewer.
TEST(MailQuickViewTest, ShowsTheFirstFileThatIsAPictureOrOfATypeTheViewerShows) {
    TemporaryFolder folder("mail-quick-view");
    // A file with an empty disposition is put on disk but not into the mail's file list, so only a
    // look through the folder itself can find it.
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;  // name, disposition
        bool pdfInside;
        std::string shown;
    };
    // In the second case notes.zip is passed over, offer.PDF matches as "pdf" and wins over
    // photo.png, because attachments come before other files. In the fourth, plan.pdf is inline
    // and so is found only by the later look at all files.
    const std::vector<Case> cases = {
        {"the text first", {{"email.txt", ""}, {"photo.jpg", "attachment"}}, true, "email.txt"},
        {"an attached document the viewer shows",
         {{"notes.zip", "attachment"}, {"offer.PDF", "attachment"}, {"photo.png", ""}},
         true,
         "offer.PDF"},
        {"without that type, the folder's picture",
         {{"offer.pdf", "attachment"}, {"photo.png", ""}},
         false,
         "photo.png"},
        {"an inline document of that type",
         {{"notes.zip", "attachment"}, {"plan.pdf", "inline"}},
         true,
         "plan.pdf"},
        {"nothing to show", {{"notes.zip", "attachment"}}, true, ""},
    };
    int number = 0;
    for (const Case& c : cases) {
        Mail mail;
        // Each case gets its own folder (m1, m2 and so on), so files of an earlier case cannot be
        // picked.
        mail.dir = folder / ("m" + std::to_string(++number));
        std::filesystem::create_directories(mail.dir);
        for (const auto& [name, disposition] : c.files) {
            ASSERT_TRUE(data::SetFileContent(data::JoinPath(mail.dir, name), "x"));
            if (disposition.empty()) continue;
            MailFile file;
            // Splits at the last dot and keeps the case: offer.PDF gives "offer" and "PDF".
            const std::size_t dot = name.rfind('.');
            file.name = name.substr(0, dot);
            file.ext = name.substr(dot + 1);
            file.disposition = disposition;
            mail.files.push_back(file);
        }
        std::vector<std::string> shown;
        MailDownloadOptions options;
        options.show = [&](std::string_view path) { shown.emplace_back(path); };
        // Compares with lower-case "pdf" only, so offer.PDF passes just when the extension is
        // lowered before the hook is asked.
        options.viewsInside = [&](std::string_view ext) { return c.pdfInside && ext == "pdf"; };
        QuickView(mail, options);
        // Exactly one call is expected even when nothing can be shown; that call then carries an
        // empty path.
        ASSERT_EQ(shown.size(), 1u) << c.what;
        EXPECT_EQ(shown[0], c.shown.empty() ? "" : data::JoinPath(mail.dir, c.shown)) << c.what;
    }
}

}  // namespace
}  // namespace kestrel::mail
