/*
 * Sends drafts through real SMTP and IMAP test servers and compares what arrived, what was spoken
 * and what became of the records. A typical test points the account at a server with UseSmtp,
 * builds a draft with Draft, calls SendMail and reads the result back with Stored, which finds the
 * message by the draft's ID. Two tests go through the mail dialog's editor instead, to cover the
 * way from form to server. The spoken feedback is collected by a recording assist, so its exact
 * order can be checked.
 */
#include "kestrel/mail/core/MailSend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>

#include "data/FileOps.h"
#include "data/FileSystem.h"
#include "data/Strings.h"
#include "kestrel/common/core/ProgramState.h"
#include "kestrel/common/core/RecordingAssist.h"
#include "kestrel/mail/core/MailCommands.h"
#include "kestrel/mail/core/MailDialogEditor.h"
#include "kestrel/mail/core/MailFiles.h"
#include "kestrel/mail/core/MailFolders.h"
#include "kestrel/mail/core/mail_account_test.h"

namespace kestrel::mail {
namespace {

// Adds to the account fixture a draft on disk, the choice of an SMTP server and a look into that
// server's store. UseSmtp has to run before Stored, as it sets the store's path.
class MailSendTest : public testing::MailAccountTest {
  protected:
    static ContactRef Contact(std::string email) {
        return std::make_shared<MailContact>(MailContact{.Name = {}, .Email = std::move(email)});
    }
    // Writes a text and an HTML body into a fresh draft directory and fills a record around them.
    // The text holds a line that starts with a dot, which SMTP treats specially: a sender has to
    // double that dot and the receiver takes one away again.
    MailRef Draft(std::vector<std::string> to, std::vector<std::string> cc,
                  std::vector<std::string> bcc) {
        const std::string dir = folder_ / "draft";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(
            data::SaveFileAtomically(data::JoinPath(dir, "email.txt"), "Hello\r\n.hidden\r\nBye"));
        EXPECT_TRUE(data::SaveFileAtomically(data::JoinPath(dir, "email.html"), "<p>Hello</p>"));
        auto draft = std::make_shared<Mail>();
        draft->dir = dir;
        draft->Subject = "Offer";
        // A fresh random ID for each draft lets Stored tell its message from those that other
        // tests left in the same store.
        draft->ID = data::UniqueString(20, "abcdefghijklmnopqrstuvwxyz0123456789") + "@Kestrel";
        draft->Date = data::Now();
        draft->Who.From = Contact("test@localhost");
        for (auto& [list, target] : {std::pair{&to, &draft->Who.To}, std::pair{&cc, &draft->Who.CC},
                                     std::pair{&bcc, &draft->Who.BCC}}) {
            for (const std::string& email : *list)
                target->push_back(Contact(email));
        }
        // The folder is the only link set here between the draft and the account; SendMail needs
        // the account's session.
        draft->SetFolder(account_->MapByName("INBOX"));
        return draft;
    }
    void UseSmtp(const char* portVariable) {
        // The SMTP servers know the plain user only.
        Credential stored;
        // The credential goes through SaveTo with the test key first, and the account receives the
        // stored form of user and password, not the plain one.
        Credential{"test", kPassword}.SaveTo(stored, testing::kTestCredentialKey);
        account_->User = stored.User;
        account_->Password = stored.Password;
        account_->SMTP = "localhost:" + std::to_string(testing::ServerPort(portVariable));
        // Each server port has its own directory below the store, so a message sent to one port is
        // not looked for among those of another.
        store_ = data::JoinPath(data::testing::Environment("KESTREL_TEST_SMTP_STORE"),
                                std::to_string(testing::ServerPort(portVariable)));
#ifdef _WIN32
        store_ = "Z:" + store_;
#endif
    }
    // The stored message of the draft and its envelope ("" when none arrived).
    std::pair<std::string, std::string> Stored(const Mail& draft) {
        // With the error code given, a store directory that does not exist yields an empty
        // iteration instead of an exception, and the method answers with two empty strings.
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(store_, ignored)) {
            if (entry.path().extension() != ".eml") continue;
            std::string message = ReadFile(entry.path().string());
            if (message.find(draft.ID) == std::string::npos) continue;
            std::filesystem::path envelope = entry.path();
            // The envelope lies beside the message under the same name: 7.eml belongs to
            // 7.envelope.
            envelope.replace_extension(".envelope");
            return {message, ReadFile(envelope.string())};
        }
        return {};
    }

    // Must stay declared before scopedAssist_, which is initialised from it; members are built in
    // the order of their declaration.
    std::shared_ptr<RecordingAssist> assist_ = std::make_shared<RecordingAssist>();
    ScopedAssist scopedAssist_{assist_};
    std::string store_;
};

// The envelope must name all three recipients while the message text names only To and Cc. A BCC
// address found in the text would show it to the other recipients.
TEST_F(MailSendTest, ToCcAndBccEachGetTheMessageWhichNamesNoBcc) {
    UseSmtp("KESTREL_TEST_SMTP_PORT");
    const MailRef draft = Draft({"to@club.be"}, {"cc@club.be"}, {"bcc@club.be"});
    auto sent = SendMail(draft, MailSendOptions{.speech = assist_.get()});
    ASSERT_TRUE(sent) << sent.error().Text();
    const auto [message, envelope] = Stored(*draft);
    EXPECT_EQ(envelope,
              "MAIL FROM test@localhost\nRCPT TO to@club.be\nRCPT TO cc@club.be\n"
              "RCPT TO bcc@club.be\n");
    EXPECT_NE(message.find("\r\nTo: <to@club.be>\r\n"), std::string::npos) << message;
    EXPECT_NE(message.find("\r\nCc: <cc@club.be>\r\n"), std::string::npos) << message;
    EXPECT_EQ(message.find("bcc@club.be"), std::string::npos) << message;
    // The dotted line has to arrive with exactly one dot: a sender that did not double it would
    // lose the dot, one that doubled it wrongly would leave two.
    EXPECT_NE(message.find("\r\n.hidden\r\n"), std::string::npos) << message;
    // The whole record is compared, so an extra word or another order fails too; "boip" is the
    // default sound of the options.
    EXPECT_EQ(assist_->Recorded(),
              (std::vector<std::string>{"SpeakAssist: sending mail", "SoundAssist: boip",
                                        "SpeakAssist: done"}));
    EXPECT_FALSE(account_->IsLocked());
}

TEST_F(MailSendTest, SendingGoesOnWhileTheProgramEnds) {
    UseSmtp("KESTREL_TEST_SMTP_PORT");
    const MailRef draft = Draft({"to@club.be"}, {}, {});
    const ProgramState before = PsMain();
    SetPsMain(ProgramState::Stopping);
    auto sent = SendMail(draft, MailSendOptions{.speech = assist_.get()});
    // The state is put back before the assertion, because a failing ASSERT leaves the test at once
    // and would hand Stopping on to the tests after it.
    SetPsMain(before);
    ASSERT_TRUE(sent) << sent.error().Text();
    EXPECT_NE(Stored(*draft).first, "");
}

// A server that offers no STARTTLS must receive no message at all. The failure is the account's,
// not the mail's, so the account is locked and a note names the reason.
TEST_F(MailSendTest, AServerWithoutStartTlsGetsNothingAndLocksTheAccount) {
    UseSmtp("KESTREL_TEST_SMTP_PLAIN_PORT");
    const MailRef draft = Draft({"to@club.be"}, {}, {});
    ASSERT_FALSE(SendMail(draft, MailSendOptions{.speech = assist_.get()}));
    EXPECT_EQ(Stored(*draft).first, "");
    EXPECT_TRUE(account_->IsLocked());
    EXPECT_TRUE(session_->Problem().smtp);
    EXPECT_EQ(saved_, 1);
    const std::vector<std::string> notes = Notes();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_TRUE(notes[0].starts_with("!SMTP Work, connect localhost:")) << notes[0];
    EXPECT_NE(notes[0].find("STARTTLS"), std::string::npos) << notes[0];
    const std::vector<std::string> said = assist_->Recorded();
    // Only the fixed words are counted here; the error spoken after them carries the connection's
    // own text.
    EXPECT_TRUE(std::ranges::count(said, "SpeakAssist: !mail not sent") == 1);
    EXPECT_TRUE(std::ranges::count(said, "SpeakAssist: done") == 0);

    // Locked now: the check refuses before any server is asked.
    assist_->Clear();
    ASSERT_FALSE(SendMail(draft, MailSendOptions{.speech = assist_.get()}));
    // One refusal and no "sending mail" shows that the second attempt ended in the draft's check.
    EXPECT_EQ(assist_->Recorded(),
              (std::vector<std::string>{"SpeakAssist: !mail provider is locked"}));
}

// The To address is accepted and the CC address refused with 550. One refused recipient fails the
// whole sending, so the accepted one gets nothing either.
TEST_F(MailSendTest, ARefusedRecipientSaysNotSentAndNotDone) {
    UseSmtp("KESTREL_TEST_SMTP_PORT");
    const MailRef draft = Draft({"to@club.be"}, {"refuse@club.be"}, {});
    auto sent = SendMail(draft, MailSendOptions{.speech = assist_.get()});
    ASSERT_FALSE(sent);
    EXPECT_NE(sent.error().Text().find("550"), std::string::npos) << sent.error().Text();
    EXPECT_EQ(Stored(*draft).first, "");
    const std::vector<std::string> said = assist_->Recorded();
    // The three are "sending mail", "!mail not sent" and the error's text, so the middle one can
    // be checked by its index.
    ASSERT_EQ(said.size(), 3u);
    EXPECT_EQ(said[1], "SpeakAssist: !mail not sent");
    EXPECT_TRUE(std::ranges::count(said, "SpeakAssist: done") == 0);
    // A refused address concerns this mail only, so unlike the missing STARTTLS it must not lock
    // the account.
    EXPECT_FALSE(account_->IsLocked());
}

TEST_F(MailSendTest, ADraftThatFailsItsCheckIsNotSent) {
    UseSmtp("KESTREL_TEST_SMTP_PORT");
    const MailRef draft = Draft({"to@club.be"}, {}, {});
    // A space instead of an empty text checks that a blank subject counts as missing.
    draft->Subject = " ";
    ASSERT_FALSE(SendMail(draft, MailSendOptions{.speech = assist_.get()}));
    EXPECT_EQ(assist_->Recorded(),
              (std::vector<std::string>{"SpeakAssist: !mail subject is missing"}));
}

// A new mail written in the mail dialog and sent from there: the server's copy carries the header
// the dialog gave it and the draft's own message ID.
TEST_F(MailSendTest, ANewMailSentFromTheDialogArrivesWithItsHeader) {
    UseSmtp("KESTREL_TEST_SMTP_PORT");
    MailMap* inbox = account_->MapByName("INBOX");
    const MailRef draft = NewMailDraft(MailDraftKind::New, *inbox, nullptr, data::Now());
    auto dir = DirForNewMail(*account_, "");
    ASSERT_TRUE(dir) << dir.error().Text();
    draft->dir = *dir;
    MailDialogEditor editor(false, {});
    editor.Start(draft);
    MailForm& form = editor.Form();
    form.Who.From = Contact("test@localhost");
    form.Who.To = {Contact("to@club.be")};
    // The form holds the contacts and their written text side by side; the text is derived from
    // the contacts so that both name the same people when the form is validated.
    form.From = form.Who.Froms(false);
    form.To = form.Who.Tos(false);
    form.Subject = "Plan";
    ASSERT_EQ(ValidateMailForm(form), "");
    // Send answers with a text, and an empty one stands for success.
    EXPECT_EQ(editor.Send("Hello"), "");
    const auto [message, envelope] = Stored(*draft);
    ASSERT_FALSE(message.empty());
    for (const char* field :
         {"Date: ", "From: ", "\r\nTo: <to@club.be>\r\n", "\r\nSubject: Plan\r\n"})
        EXPECT_NE(message.find(field), std::string::npos) << field << "\n" << message;
    EXPECT_TRUE(std::regex_search(message, std::regex("Message-ID: <[A-Za-z0-9]{20}@Kestrel>")))
        << message;
    EXPECT_EQ(draft->Subject, "Plan");
}

// A reply sent from the inbox once left no copy on the server, stayed in the inbox's drafts as a
// draft and its folder went to the clean-up; the original never got its answered flag. Now a
// copy lies in the sent folder, seen, the original is answered there, and the reply left the
// drafts for the copy, which keeps the mail's folder on disk.
TEST_F(MailSendTest, ASentReplyIsKeptSeenInTheSentFolderAndItsOriginalIsAnswered) {
    auto admin = Admin();
    ASSERT_TRUE(admin);
    // The sent mailbox has to exist before the folders are listed, since the account's outbox is
    // checked right after that listing.
    ASSERT_TRUE(admin->Run("CREATE Sent"));
    Append(*admin, "INBOX", 1, 1);
    ASSERT_TRUE(ListMailMaps(*account_));
    MailMap* inbox = account_->inbox;
    MailMap* sent = account_->outbox;
    ASSERT_TRUE(inbox && sent);
    ListMails(*inbox, false, true, false);
    const MailRef original = inbox->mails.First();
    ASSERT_TRUE(original);
    const MailRef reply = NewMailDraft(MailDraftKind::Reply, *inbox, original.get(), data::Now());
    inbox->drafts.Add(reply);  // saved once before
    MailDialogEditor editor(false, {});
    editor.Start(reply);
    MailForm& form = editor.Form();
    form.Who.From = Contact("test@localhost");
    form.From = form.Who.Froms(false);
    form.To = form.Who.Tos(false);
    ASSERT_EQ(ValidateMailForm(form), "");
    EXPECT_EQ(editor.Send("Thanks"), "");
    // Waits for the work that Send may have left in the pool, so that the checks below see its
    // results and not a state in between.
    pool_.Wait();

    EXPECT_FALSE(inbox->drafts.Contains(reply));
    EXPECT_EQ(reply->Folder(), nullptr);
    EXPECT_FALSE(reply->Flagged("draft"));
    EXPECT_TRUE(original->Flagged("answered"));
    ASSERT_EQ(sent->mails.Size(), 1u);
    const MailRef copy = sent->mails.First();
    EXPECT_EQ(copy->ID, reply->ID);
    EXPECT_TRUE(copy->Flagged("seen"));
    EXPECT_EQ(copy->dir, reply->dir);
    // The directory carries the name derived from the copy, which shows that it was moved and not
    // merely shared under the reply's old name.
    EXPECT_EQ(copy->dir, MailDirName(*copy));
    EXPECT_FALSE(MailText(copy->dir).empty());

    // Asks the server over the separate admin connection, so the answer does not depend on the
    // model. The reply's first value is the word SEARCH itself: "SEARCH 2 5" has three values and
    // counts as two mails.
    const auto found = [&](std::string_view mailbox, std::string_view search) {
        EXPECT_TRUE(admin->Select(mailbox, true));
        auto answer = admin->Run("SEARCH " + std::string(search));
        std::size_t count = 0;
        for (const ImapReply& each : answer ? answer->untagged : std::vector<ImapReply>{})
            if (each.Word() == "SEARCH") count += each.values.size() - 1;
        return count;
    };
    EXPECT_EQ(found("Sent", "ALL"), 1u);
    EXPECT_EQ(found("Sent", "SEEN"), 1u);
    EXPECT_EQ(found("INBOX", "ANSWERED"), 1u);
}

// Without a sent folder the mail stays where it was written, no longer a draft, with its folder.
TEST_F(MailSendTest, WithoutASentFolderTheSentMailStaysWhereItWasWritten) {
    UseSmtp("KESTREL_TEST_SMTP_PORT");
    const MailRef draft = Draft({"to@club.be"}, {}, {});
    // Draft sets no flags, so the draft flag is given here; the comparison with "seen" below then
    // proves that it was taken away and not just missing.
    draft->SetFlags("draft");
    ASSERT_TRUE(SendMail(draft, MailSendOptions{.speech = assist_.get()}));
    EXPECT_EQ(draft->Folder(), account_->MapByName("INBOX"));
    EXPECT_EQ(draft->Flags(), "seen");
    EXPECT_TRUE(data::FileExists(data::JoinPath(draft->dir, "email.txt")));
}

}  // namespace
}  // namespace kestrel::mail
