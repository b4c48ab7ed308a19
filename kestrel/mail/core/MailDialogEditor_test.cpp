/*
 * Exercises the editing logic behind a mail dialog without opening a window: header checks,
 * contact entry, list navigation, and drafts and received mails kept as folders on disk. The tests
 * without a fixture fill a form by hand or call free functions, while the fixture tests use real
 * files in a temporary folder. The latter build a mail, Start an editor on it, alter the form or
 * generate HTML, and compare the editor, the caller's mail and the folder. Start has to come
 * before the other steps there, because it fills the working copy and the form. Header edits reach
 * the caller's mail through Save or Send.
 */
#include "kestrel/mail/core/MailDialogEditor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/FileOps.h"
#include "data/Path.h"
#include "kestrel/common/core/RecordingAssist.h"
#include "kestrel/common/core/TemporaryFolder_test.h"
#include "kestrel/mail/core/MailFiles.h"
#include "kestrel/mail/core/MailFolders.h"
#include "kestrel/mail/core/MailModel.h"
#include "kestrel/mail/core/Mime.h"
#include "kestrel/mail/core/MimeWriter.h"
#include "kestrel/mail/core/contact_test.h"

namespace kestrel::mail {
namespace {

// An account whose mails folder lies in the test's folder, with a new draft in "_new_".
class MailDialogEditorTest : public ::testing::Test {
  protected:
    // The mails folder is set here, before a test asks for a mail's directory, because the
    // expected paths are built below it.
    void SetUp() override {
        account_ = &model_.AddProvider(MailAccount{.Name = "Work", .Myself = me_});
        account_->MailsDirName = folder_ / "mails";
        inbox_ = account_->MapByName("INBOX");
    }

    // The fixed date makes the folder name predictable once the draft is saved. If no directory
    // can be made, the error is recorded and dir stays empty, so the failed result is never
    // dereferenced.
    MailRef NewDraft() {
        auto draft = std::make_shared<Mail>();
        draft->ID = "draft1@Kestrel";
        draft->Date = data::Time::UnixFixed(1709798700, 0, 3600);  // 2024-03-07 09:05:00 +01:00
        draft->Who.From = me_;
        draft->SetFolder(inbox_);
        auto dir = DirForNewMail(*account_, "");
        EXPECT_TRUE(dir) << dir.error().Text();
        draft->dir = dir ? *dir : "";
        return draft;
    }
    // A valid header: from me to Ann, with a subject.
    static void Address(MailDialogEditor& editor, std::string subject = "Plan") {
        // The sender is not set here: Start must already have put it into the form, or the From
        // text comes out without a From contact.
        MailForm& form = editor.Form();
        form.Who.To = {ann_};
        // Both texts are derived from the contacts, so they name nobody whom Who lacks; the header
        // check would refuse such a name as unknown.
        form.From = form.Who.Froms(false);
        form.To = form.Who.Tos(false);
        form.Subject = std::move(subject);
    }
    // A received mail from Ann with its folder written.
    MailRef Received(std::uint32_t uid, bool withHtml) {
        auto mail = std::make_shared<Mail>();
        mail->ID = "offer" + std::to_string(uid) + "@club.be";
        mail->UID = uid;
        mail->Subject = "Offer " + std::to_string(uid);
        mail->Date = data::Time::UnixFixed(1709798700, 0, 3600);
        mail->Who.From = ann_;
        mail->Who.To = {me_};
        mail->SetFolder(inbox_);
        // The helper does not set mail->dir, so an editor started on this mail has to find the
        // folder by itself.
        const std::string dir = MailDirName(*mail);
        EXPECT_TRUE(data::MakeDirs(dir));
        EXPECT_TRUE(SetMailText(dir, "Body"));
        if (withHtml) {
            EXPECT_TRUE(SetMailHtml(dir, "<p>Body</p>"));
        }
        return mail;
    }
    // The templates folder lies within the test's own folder, so templates elsewhere on the
    // machine cannot influence the HTML that is compared.
    MailDialogOptions Options() const { return {.templatesFolder = folder_ / "templates"}; }

    // Both contacts are static because the static helper Address uses ann_. The fixture's tests
    // share them, so a test must not modify them.
    static inline const ContactRef me_ = testing::Contact("Me", "me@x.org");
    static inline const ContactRef ann_ = testing::Contact("Ann", "ann@x.org");
    // Declared before model_ and therefore destroyed after it: the model is gone by the time the
    // folder's destructor runs.
    TemporaryFolder folder_{"kestrel-maildialog"};
    MailModel model_;
    // Borrowed pointers, set in SetUp and not deleted here; they are of use only while model_
    // lives.
    MailProvider* account_ = nullptr;
    MailMap* inbox_ = nullptr;
};

TEST(MailDialogHeader, TheFirstFailingCheckIsTheWarning) {
    const ContactRef ann = testing::Contact("Ann", "ann@x.org");
    const ContactRef me = testing::Contact("Me", "me@x.org");
    struct Case {
        std::string from, to, subject;
        bool annIsCC;
        std::string warning;
    };
    const std::vector<Case> cases = {
        {"", "Ann <ann@x.org>", "Plan", false, "!Mail from-contact required"},
        {"Me <me@x.org>", " ", "Plan", false, "!Mail to-contact required"},
        {"Me <me@x.org>", "XX: Ann <ann@x.org>", "Plan", false,
         "!Unknown usage (XX), expecting (To / CC / BCC)"},
        {"Me <me@x.org>", "Ann <ann@x.org>, Bob <bob@x.org>", "Plan", false,
         "!Unknown contact (Bob <bob@x.org>)"},
        {"Me <me@x.org>", "CC: Ann <ann@x.org>", "Plan", true, ""},
        {"Me <me@x.org>", "ann <ANN@x.org>", "Plan", false, ""},
        {"Me <me@x.org>", "Ann <ann@x.org>", "  ", false, "!Mail subject required"},
    };
    for (const Case& c : cases) {
        MailForm form;
        // The From contact is present in every row, even the one whose From text is empty. That
        // row thus shows that the typed text is checked, and not just the contacts.
        form.Who.From = me;
        (c.annIsCC ? form.Who.CC : form.Who.To).push_back(ann);
        form.From = c.from;
        form.To = c.to;
        form.Subject = c.subject;
        EXPECT_EQ(ValidateMailForm(form), c.warning) << c.to;
    }
}

// Here the texts and the contacts disagree. "Sender: Ann" names a known contact, so the From line
// itself is accepted, yet no contact is filed as From and the form is refused for that.
TEST(MailDialogHeader, AFromTextWithoutAFromContactOrRecipientsIsMissing) {
    MailForm form;
    const ContactRef ann = testing::Contact("Ann", "ann@x.org");
    form.Who.Sender = ann;
    form.Who.To.push_back(ann);
    form.From = "Sender: Ann <ann@x.org>";
    form.To = "Ann <ann@x.org>";
    form.Subject = "Plan";
    EXPECT_EQ(ValidateMailForm(form), "![From] missing");
    // With a From contact in place the first complaint is gone. Clearing the To list while the
    // text still names Ann turns her into an unknown contact, since texts are looked up in Who.
    form.Who.From = ann;
    form.Who.To.clear();
    form.To = "Ann <ann@x.org>";
    EXPECT_EQ(ValidateMailForm(form), "!Unknown contact (Ann <ann@x.org>)");
}

// The finder looks for the line's last entry only while it names no contact yet.
TEST(MailDialogHeader, TheFinderLooksForTheTypedEntryThatIsNoContactYet) {
    const ContactRef ann = testing::Contact("Ann", "ann@x.org");
    const ContactRef me = testing::Contact("Me", "me@x.org");
    struct Case {
        bool senders;
        std::string line, name;
    };
    // The last entry is returned trimmed, so ",  cy " gives "cy", but it keeps its usage prefix,
    // as in "Sender: bob". In the last row Ann is a contact under To only; "CC: Ann" is therefore
    // not yet a contact and is still searched for.
    const std::vector<Case> cases = {
        {true, "Me <me@x.org>", ""},
        {true, "Me <me@x.org>, Sender: bob", "Sender: bob"},
        {false, "", ""},
        {false, "Ann <ann@x.org>", ""},
        {false, "Ann <ann@x.org>,  cy ", "cy"},
        {false, "Ann <ann@x.org>, CC: Ann <ann@x.org>", "CC: Ann <ann@x.org>"},
    };
    for (const Case& c : cases) {
        MailDialogEditor editor(false, {});
        MailForm& form = editor.Form();
        form.Who.From = me;
        form.Who.To = {ann};
        (c.senders ? form.From : form.To) = c.line;
        EXPECT_EQ(editor.FinderName(c.senders), c.name) << c.line;
    }
}

// A contact the finder gave is filed under the usage chosen; both lines follow the contacts.
TEST(MailDialogHeader, AFoundContactIsFiledAndTheLinesWrittenAnew) {
    const ContactRef ann = testing::Contact("Ann", "ann@x.org");
    const ContactRef cy = testing::Contact("Cy", "cy@x.org");
    const ContactRef me = testing::Contact("Me", "me@x.org");
    MailDialogEditor editor(false, {});
    editor.Form().Who.From = me;
    // This text matches no contact and must vanish: filing a contact rewrites the lines from the
    // contacts and drops whatever was typed.
    editor.Form().To = "typed, not yet a contact";
    editor.FileContact(ann, "To");
    EXPECT_EQ(editor.Form().From, "Me <me@x.org>");
    EXPECT_EQ(editor.Form().To, "Ann <ann@x.org>");
    editor.FileContact(cy, "CC");
    // Ann is already filed under To. Filing her under a second usage adds her there and leaves the
    // first entry alone, so she appears in both lines.
    editor.FileContact(ann, "Reply-To");
    EXPECT_EQ(editor.Form().From, "Me <me@x.org>, Reply-To:Ann <ann@x.org>");
    EXPECT_EQ(editor.Form().To, "Ann <ann@x.org>, CC:Cy <cy@x.org>");
    // The rewritten lines pass the header checks themselves, prefixes included; only the subject,
    // which was never set, is still refused.
    EXPECT_EQ(ValidateMailForm(editor.Form()), "!Mail subject required");
    // A null contact, as when nothing was picked, must leave the lists as they are.
    editor.FileContact(nullptr, "To");
    EXPECT_EQ(editor.Form().Who.To, (MailContacts{ann}));
}

// Rows count from zero and labels from one, so row 4 of 5 reads "5/5". A row outside the list,
// such as -1 or 5 of 5, gives a bare "/" without numbers.
TEST(MailDialogNavigation, LabelAndStepsStayInsideTheList) {
    EXPECT_EQ(MailIndexLabel(0, 5), "1/5");
    EXPECT_EQ(MailIndexLabel(4, 5), "5/5");
    EXPECT_EQ(MailIndexLabel(-1, 5), "/");
    EXPECT_EQ(MailIndexLabel(5, 5), "/");
    EXPECT_EQ(MailIndexLabel(0, 0), "/");
    struct Case {
        MailStep step;
        int row, rows;
        // No value means that the step leads nowhere and the dialog should stay on its mail.
        std::optional<int> target;
    };
    // Steps do not wrap around: Previous on row 0 and Next on row 4 of 5 give no target. In an
    // empty list Last must not yield row -1, and First must not yield row 0.
    const std::vector<Case> cases = {
        {MailStep::Previous, 0, 5, std::nullopt},
        {MailStep::Previous, 3, 5, 2},
        {MailStep::Next, 4, 5, std::nullopt},
        {MailStep::Next, 0, 5, 1},
        {MailStep::First, 3, 5, 0},
        {MailStep::Last, 0, 5, 4},
        {MailStep::Last, 0, 0, std::nullopt},
        {MailStep::First, -1, 0, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MailStepRow(c.step, c.row, c.rows), c.target) << c.row << "/" << c.rows;
}

// A new draft has both format choices off and both include choices on, and it offers a text and an
// HTML tab with the text tab to be shown first. Its folder exists before anything is typed.
TEST_F(MailDialogEditorTest, ANewDraftStartsEmptyAndItsHtmlIsTheRenderingOfTheText) {
    const MailRef draft = NewDraft();
    MailDialogEditor editor(false, Options());
    editor.Start(draft);
    EXPECT_EQ(editor.Dir(), draft->dir);
    EXPECT_TRUE(editor.Dir().find(std::string(kDraftsFolder)) != std::string::npos);
    EXPECT_FALSE(editor.Form().FormatText);
    EXPECT_FALSE(editor.Form().FormatHtml);
    EXPECT_TRUE(editor.Form().IncludeMsg);
    EXPECT_TRUE(editor.Form().IncludeDoc);
    EXPECT_TRUE(editor.HasText());
    EXPECT_TRUE(editor.HasHtml());
    EXPECT_EQ(editor.DelayedTab(), MailDialogTab::Text);
    EXPECT_EQ(editor.Original(), nullptr);

    // Generating writes the text and the HTML into the draft's folder at once, without waiting for
    // Save.
    editor.GenerateHtml("# Hi");
    EXPECT_EQ(MailText(editor.Dir()), "# Hi");
    // Only the end of the heading is compared, so the check does not depend on how the opening tag
    // is written.
    EXPECT_NE(MailHtml(editor.Dir()).find("Hi</h1>"), std::string::npos) << MailHtml(editor.Dir());
    EXPECT_EQ(editor.Form().Html, MailHtml(editor.Dir()));
    // Nothing is saved into the caller's mail before Save.
    EXPECT_TRUE(draft->Who.To.empty());
}

// The Files table is built on the working copy before the dialog starts: starting (and each
// step to another mail) fills that same record, so the table lists the started mail's folder.
TEST_F(MailDialogEditorTest, StartingFillsTheWorkingCopyThatATableHoldsAlready) {
    MailDialogEditor editor(false, Options());
    // A raw pointer taken before Start stands in for the table. It stays usable only because the
    // editor refills the same record instead of replacing it.
    const Mail* held = editor.Working().get();
    const MailRef first = Received(1, false);
    editor.Start(first);
    EXPECT_EQ(editor.Working().get(), held);
    EXPECT_EQ(held->Subject, "Offer 1");
    EXPECT_EQ(held->dir, editor.Dir());
    editor.Start(Received(2, true));
    EXPECT_EQ(editor.Working().get(), held);
    EXPECT_EQ(held->Subject, "Offer 2");
    // Refilling the record for the second mail must not write through to the first one, which
    // shows that the working copy is separate from the mails it was filled from.
    EXPECT_EQ(first->Subject, "Offer 1");
}

// The first Save moves the draft from its provisional folder to one named after recipient, date
// and subject. Later saves must stay there, because the draft's dir and its files already refer to
// that place.
TEST_F(MailDialogEditorTest, TheFirstSaveRenamesTheDraftFolderOnceToItsOwnName) {
    const MailRef draft = NewDraft();
    const std::string newDir = draft->dir;
    MailDialogEditor editor(false, Options());
    editor.Start(draft);
    Address(editor);
    editor.GenerateHtml("Hello");
    // An extra file is put in by hand to show that the rename takes along the whole folder, and
    // not just the text and HTML that the editor writes.
    ASSERT_TRUE(data::SetFileContent(data::JoinPath(newDir, "notes.pdf"), "pdf"));
    ASSERT_EQ(ValidateMailForm(editor.Form()), "");
    ASSERT_TRUE(editor.Save());

    // The expected path has one folder for the recipient and below it the date and subject. The
    // time is the local one of the mail's +01:00 offset, 09:05 instead of 08:05 UTC, with dots in
    // place of colons.
    const std::string own =
        data::JoinPath(account_->MailsDirName, "Ann", "2024-03-07 09.05.00 Plan");
    EXPECT_EQ(editor.Dir(), own);
    EXPECT_EQ(draft->dir, own);
    EXPECT_FALSE(data::DirExists(newDir));
    EXPECT_EQ(MailText(own), "Hello");
    EXPECT_NE(MailHtml(own).find("Hello"), std::string::npos);
    EXPECT_TRUE(data::FileExists(data::JoinPath(own, "notes.pdf")));
    EXPECT_EQ(draft->Subject, "Plan");
    // Asserted, not merely expected, because front() on an empty list would be undefined.
    ASSERT_EQ(draft->Who.To.size(), 1u);
    EXPECT_EQ(draft->Who.To.front(), ann_);
    EXPECT_FALSE(editor.Changed());

    // Later saves keep the folder, whatever the header says now.
    editor.Form().Subject = "Plan B";
    // Writing to the form is enough for Changed to report it; no separate call marks the form as
    // edited.
    EXPECT_TRUE(editor.Changed());
    ASSERT_TRUE(editor.Save());
    EXPECT_EQ(editor.Dir(), own);
    EXPECT_EQ(draft->Subject, "Plan B");

    // Opened again, the saved draft shows its text, HTML and attachment.
    MailDialogEditor again(false, Options());
    again.Start(draft);
    EXPECT_EQ(again.Form().Text, "Hello");
    EXPECT_TRUE(again.Form().FormatHtml);
    EXPECT_TRUE(again.Form().FormatText);
    // The attachment has to be found by its path in the renamed folder and also be listed; a row
    // that is present but not listed does not count.
    bool attachment = false;
    for (const MailFileRow& row : again.FileRows())
        attachment = attachment || (row.path == data::JoinPath(own, "notes.pdf") && row.listed);
    EXPECT_TRUE(attachment);
}

TEST_F(MailDialogEditorTest, ADraftWhoseOwnNameIsTakenKeepsItsFolder) {
    const MailRef draft = NewDraft();
    const std::string newDir = draft->dir;
    const std::string own =
        data::JoinPath(account_->MailsDirName, "Ann", "2024-03-07 09.05.00 Plan");
    // Occupies the target name before the first Save. Save must still succeed, keeping the
    // provisional folder instead of merging into the existing one.
    ASSERT_TRUE(data::MakeDirs(own));
    MailDialogEditor editor(false, Options());
    editor.Start(draft);
    Address(editor);
    editor.GenerateHtml("Hello");
    ASSERT_TRUE(editor.Save());
    EXPECT_EQ(editor.Dir(), newDir);
    EXPECT_EQ(draft->dir, newDir);
    EXPECT_EQ(MailText(newDir), "Hello");
    // The occupied folder holds no text file, which reads as an empty string; nothing of the draft
    // has leaked into it.
    EXPECT_EQ(MailText(own), "");
}

// In a read-only editor the form can still be altered in memory, but neither the files nor the
// caller's mail may follow. Generating leaves both body files untouched, and Save returns false.
TEST_F(MailDialogEditorTest, AReceivedMailIsReadOnlyAndWritesNothing) {
    const MailRef received = Received(42, true);
    const std::string dir = MailDirName(*received);
    MailDialogEditor editor(true, Options());
    editor.Start(received);
    EXPECT_EQ(editor.Dir(), dir);
    EXPECT_TRUE(editor.HasHtml());
    EXPECT_EQ(editor.DelayedTab(), MailDialogTab::Html);
    EXPECT_EQ(editor.Form().Text, "Body");
    EXPECT_EQ(editor.Form().From, "Ann <ann@x.org>");
    editor.GenerateHtml("changed");
    EXPECT_EQ(MailText(dir), "Body");
    EXPECT_EQ(MailHtml(dir), "<p>Body</p>");
    editor.Form().Subject = "Other";
    EXPECT_FALSE(editor.Save());
    EXPECT_EQ(received->Subject, "Offer 42");
    EXPECT_FALSE(editor.AddDroppedFile(dir + "x.pdf"));

    // Without an HTML file the text tab is the one to show; no folder is made for viewing.
    const MailRef plain = Received(43, false);
    MailDialogEditor other(true, Options());
    other.Start(plain);
    EXPECT_FALSE(other.HasHtml());
    EXPECT_TRUE(other.HasText());
    EXPECT_EQ(other.DelayedTab(), MailDialogTab::Text);
    // Built by hand because Received would create the folder, and this test needs a mail that has
    // none on disk.
    auto unknown = std::make_shared<Mail>();
    unknown->UID = 7;
    unknown->Subject = "Gone";
    unknown->SetFolder(inbox_);
    MailDialogEditor missing(true, Options());
    missing.Start(unknown);
    EXPECT_FALSE(data::DirExists(missing.Dir()));
}

// Regression: the tab selected a second after the start took the place of a tab that the user
// had chosen in that second; now a choice stands until the next start (a step to another mail).
TEST_F(MailDialogEditorTest, TheDelayedTabGivesWayToATabTheUserChose) {
    struct Case {
        bool readonly, withHtml, chosen;
        // No value means that the tab the user chose is left alone.
        std::optional<MailDialogTab> tab;
    };
    const std::vector<Case> cases = {
        {false, false, false, MailDialogTab::Text}, {false, false, true, std::nullopt},
        {true, true, false, MailDialogTab::Html},   {true, true, true, std::nullopt},
        {true, false, false, MailDialogTab::Text},  {true, false, true, std::nullopt},
    };
    // Counts up for each received mail, so the four read-only rows get uids 51 to 54 and do not
    // share an ID or subject.
    std::uint32_t uid = 50;
    for (const Case& c : cases) {
        const MailRef mail = c.readonly ? Received(++uid, c.withHtml) : NewDraft();
        MailDialogEditor editor(c.readonly, Options());
        editor.Start(mail);
        EXPECT_FALSE(editor.TabChosen());
        if (c.chosen) editor.ChooseTab();
        EXPECT_EQ(editor.DelayedTab(), c.tab) << c.readonly << c.withHtml << c.chosen;
        // Starting again (on the next mail of the list) forgets the choice.
        editor.Start(mail);
        EXPECT_FALSE(editor.TabChosen());
        EXPECT_TRUE(editor.DelayedTab().has_value());
    }
}

TEST_F(MailDialogEditorTest, AReplyAppendsTheOriginalsBlockOnlyWithTheMessageIncluded) {
    // The reference returned by Store is kept, because the editor's Original is compared with it
    // further down.
    const MailRef original = account_->Store(Received(42, true));
    ASSERT_TRUE(original);
    const MailRef reply = NewDraft();
    // RID holds the ID of the mail being answered; Start uses it to find the original in the
    // account.
    reply->RID = original->ID;
    MailDialogEditor editor(false, Options());
    editor.Start(reply);
    ASSERT_EQ(editor.Original(), original);
    EXPECT_TRUE(data::PathEqualID(editor.OriginalFile(),
                                  data::JoinPath(MailDirName(*original), "email.html")))
        << editor.OriginalFile();
    editor.GenerateHtml("Thanks");
    // The quoted block must sit inside the body, before the closing tags, so the check is on the
    // end of the document.
    EXPECT_TRUE(editor.Form().Html.ends_with("<p>Body</p></body></html>")) << editor.Form().Html;
    EXPECT_NE(editor.Form().Html.find("Ann &lt;ann@x.org&gt;"), std::string::npos);
    // The choice is read when the HTML is generated, so it takes a second call to see the
    // quotation disappear.
    editor.Form().IncludeMsg = false;
    editor.GenerateHtml("Thanks");
    EXPECT_EQ(editor.Form().Html.find("<p>Body</p>"), std::string::npos) << editor.Form().Html;
}

// A reply had no In-Reply-To or References, its HTML carried the original after "</html>" and
// the typed lines as one, and its text part no quotation.
TEST_F(MailDialogEditorTest, AReplyIsAWellFormedMessage) {
    const MailRef received = Received(42, false);
    // The original has text only, with angle brackets and two lines, so that both escaping in the
    // HTML and line-by-line quoting in the text become visible.
    ASSERT_TRUE(SetMailText(MailDirName(*received), "Can you <confirm>?\r\nAnn"));
    const MailRef original = account_->Store(received);
    ASSERT_TRUE(original);
    const MailRef reply = NewDraft();
    reply->RID = original->ID;
    MailDialogEditor editor(false, Options());
    editor.Start(reply);
    Address(editor, "Re: Offer 42");
    // Save copies the header into the working mail from which the message is built. The text
    // generated next lands in the folder as it is named after that save.
    ASSERT_TRUE(editor.Save());
    editor.GenerateHtml("Dear Ann,\nconfirmed.\n\nMe");

    auto files = ReadDraftFiles(editor.Dir());
    ASSERT_TRUE(files);
    // The quotation is added to the files just read, on the way into the message; the reply's
    // typed text is passed to GenerateHtml without it.
    AddTextQuote(*files, editor.TextQuote());
    const std::string message = BuildMessage(*editor.Working(), *files);
    // The surrounding line ends make sure that each header stands on a line of its own. The stored
    // ID has no angle brackets; the message must add them.
    EXPECT_NE(message.find("\r\nIn-Reply-To: <offer42@club.be>\r\n"), std::string::npos);
    EXPECT_NE(message.find("\r\nReferences: <offer42@club.be>\r\n"), std::string::npos);

    // Parsing the built message again checks it as a recipient would read it, with the text part
    // before the HTML part.
    const MimeMessage read = ReadMime(message, {});
    ASSERT_EQ(read.files.size(), 2u);
    EXPECT_EQ(read.files[0].FileName(), "email.txt");
    // Typed "\n" line ends become "\r\n", and each line of the original gets "> ". The text part
    // keeps "<confirm>" unescaped, unlike the HTML part.
    EXPECT_EQ(read.files[0].content,
              "Dear Ann,\r\nconfirmed.\r\n\r\nMe\r\n\r\n-----\r\nFrom: Ann <ann@x.org>\r\n"
              "To: Me <me@x.org>\r\nDate: Thu, 07 Mar 2024 09:05:00 +0100\r\n"
              "Subject: Offer 42\r\n\r\n> Can you <confirm>?\r\n> Ann");
    ASSERT_EQ(read.files[1].FileName(), "email.html");
    const std::string& html = read.files[1].content;
    // Each typed line ends in a break, and the empty line becomes a break alone, so the paragraphs
    // stay apart.
    EXPECT_NE(html.find("Dear Ann,<br>\r\nconfirmed.<br>\r\n<br>\r\nMe<br>"), std::string::npos)
        << html;
    EXPECT_TRUE(
        html.ends_with("<div>Can you &lt;confirm&gt;?<br>\r\nAnn<br>\r\n</div>"
                       "</body></html>"))
        << html;

    // Without the original included neither part quotes it.
    editor.Form().IncludeMsg = false;
    // The quotation is worked out on each call from the current choice, so no new generation is
    // needed here.
    EXPECT_EQ(editor.TextQuote(), "");
}

TEST_F(MailDialogEditorTest, TheFileRowsFollowTheIncludeAndFormatChoices) {
    const MailRef draft = NewDraft();
    ASSERT_TRUE(data::SetFileContent(data::JoinPath(draft->dir, "a.pdf"), "a"));
    // The odd mix of cases shows that the raw message file is recognised whatever the case of its
    // name.
    ASSERT_TRUE(data::SetFileContent(data::JoinPath(draft->dir, "mime.TXT"), "m"));
    MailDialogEditor editor(false, Options());
    editor.Start(draft);
    // Collects only the rows marked as listed, by name without extension, so "a.pdf" appears as
    // "a".
    const auto listed = [&] {
        std::vector<std::string> names;
        for (const MailFileRow& row : editor.FileRows()) {
            if (row.listed) names.push_back(data::SplitPath(row.path).Name);
        }
        return names;
    };
    EXPECT_EQ(listed(), (std::vector<std::string>{"a"}));
    editor.Form().IncludeDoc = false;
    editor.Form().FormatHtml = true;
    EXPECT_EQ(listed(), (std::vector<std::string>{"email"}));
    editor.Form().FormatText = true;
    // This counts the rows whether listed or not, unlike the helper above.
    EXPECT_EQ(editor.FileRows().size(), 3u);  // "MIME.txt" never counts

    // A dropped file whose name the folder holds is refused; another is copied in.
    const std::string outside = folder_ / "a.pdf";
    ASSERT_TRUE(data::SetFileContent(outside, "other"));
    auto refused = editor.AddDroppedFile(outside);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().Text(), "!file already exists");
    // A size of one byte proves that the old content "a" survived; the refused file would have
    // left five.
    EXPECT_EQ(std::filesystem::file_size(data::JoinPath(draft->dir, "a.pdf")), 1u);
    const std::string second = folder_ / "b.pdf";
    ASSERT_TRUE(data::SetFileContent(second, "b"));
    auto added = editor.AddDroppedFile(second);
    ASSERT_TRUE(added) << added.error().Text();
    EXPECT_EQ(*added, data::JoinPath(draft->dir, "b.pdf"));
}

// A refused send (here a locked account) comes back as the warning to show, with no sent sound;
// the mail stays saved as a draft in the caller's record.
TEST_F(MailDialogEditorTest, ARefusedSendIsTheWarningAndTheMailStaysASavedDraft) {
    // Records the calls that would otherwise make a sound, for as long as the scope object lives.
    auto assist = std::make_shared<RecordingAssist>();
    ScopedAssist scoped(assist);
    account_->SetLocked(true);
    const MailRef draft = NewDraft();
    MailDialogEditor editor(false, Options());
    editor.Start(draft);
    Address(editor);
    // Send takes the typed text itself and stores header and text before it tries to send, which
    // is why the checks below find both although Save was never called.
    EXPECT_EQ(editor.Send("Hello"), "!mail provider is locked");
    EXPECT_EQ(draft->Subject, "Plan");
    // The folder is read through the caller's mail, because the save within Send may have renamed
    // it.
    EXPECT_EQ(MailText(draft->dir), "Hello");
    for (const std::string& line : assist->Recorded())
        EXPECT_FALSE(line.starts_with("SoundAssist")) << line;

    // Without a session the mail is not sent either, and says so.
    account_->SetLocked(false);
    // Unlocking removes the first obstacle only; the fixture never gives the account a session, so
    // a different warning comes back.
    EXPECT_EQ(editor.Send("Hello"), "!mail not sent");
}

}  // namespace
}  // namespace kestrel::mail
