/*
 * Tests the rows, texts, colours and icons of the mail list on one small account. SetUp fills its
 * folders with mails that differ in one respect or another, such as junk, draft, own mail or
 * closed folder, and the tests compare the rows found with the mails kept in members. Rows come
 * back sorted by reference, so these comparisons tell which mails are listed and not in what
 * order. Many tests change mails, contacts or folders further; SetUp builds the account anew for
 * each test.
 */
#include "kestrel/mail/core/MailListRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "data/Format.h"
#include "kestrel/common/core/TemporaryFolder_test.h"
#include "kestrel/mail/core/MailFiles.h"
#include "kestrel/mail/core/MailFilter.h"
#include "kestrel/mail/core/MailSettings.h"
#include "kestrel/mail/core/MailTreeRules.h"
#include "kestrel/mail/core/mail_list_test.h"

namespace kestrel::mail {
namespace {

using testing::Contact;

// The test account with seven listable mails and three that no account root shows.
class MailListRowsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Fixed, so that the date texts and the test for recent mails have known answers.
        const data::Time day = data::Time::Date(2024, 3, 5, 14, 7, 9);
        // The first three mails each match "smith" in a different place: John by name, Ann by
        // address, Bob by subject.
        john_ = f_.AddMail(f_.inbox, {.from = Contact("John Smith", "john@a.org"),
                                      .subject = "Hello",
                                      .date = day,
                                      .flags = "seen",
                                      .uid = 1,
                                      .seq = 1});
        ann_ = f_.AddMail(f_.inbox, {.from = Contact("Ann", "smith@x.org"),
                                     .subject = "Lunch",
                                     .date = day,
                                     .uid = 2,
                                     .seq = 2});
        bob_ = f_.AddMail(f_.inbox, {.from = Contact("Bob", "bob@b.org"),
                                     .subject = "Smithy",
                                     .date = day,
                                     .uid = 3,
                                     .seq = 3});
        // Its subject matches "smith" too, so a root search that lists it has failed to skip junk.
        spam_ = f_.AddMail(f_.inbox, {.from = Contact("Spammer", "win@spam.biz"),
                                      .subject = "Smith wins",
                                      .date = day,
                                      .flags = "junk",
                                      .uid = 4,
                                      .seq = 4});
        // Sent by the account itself, so it is found through Carl and drawn grey in the From
        // column.
        offer_ = f_.AddMail(f_.sent, {.from = f_.me,
                                      .subject = "Offer",
                                      .date = day,
                                      .flags = "seen",
                                      .uid = 1,
                                      .seq = 1,
                                      .to = Contact("Carl", "carl@c.org")});
        invoice_ = f_.AddMail(f_.project2, {.from = Contact("Acme", "info@acme.be"),
                                            .subject = "Invoice 12",
                                            .date = day,
                                            .flags = "seen",
                                            .uid = 1,
                                            .seq = 1});
        old_ = f_.AddMail(f_.archief, {.from = Contact("Dan", "dan@d.org"),
                                       .subject = "Old",
                                       .date = day,
                                       .flags = "seen",
                                       .uid = 1,
                                       .seq = 1});
        draft_ = std::make_shared<Mail>();
        draft_->Subject = "Plan";
        draft_->Who.From = f_.me;
        draft_->SetFlags("draft");
        draft_->SetFolder(f_.drafts);
        // Goes into the folder's separate list of drafts, not its mails, so the tests of the root
        // cover both lists.
        f_.drafts->drafts.Add(draft_);
        f_.AddMail(f_.view, {.from = Contact("Eve", "eve@e.org"), .subject = "Viewed", .uid = 9});
        // A folder that cannot be selected: the root must pass over its mail, while a view's
        // filter still finds it.
        MailMap* closed = f_.Folder("Closed");
        closed->Flags = "noselect";
        hidden_ = f_.AddMail(closed,
                             {.from = Contact("Fay", "fay@f.org"), .subject = "Hidden", .uid = 1});

        // Two stored texts, one with the searched words and one without, so that a content search
        // has something to reject. "INVOICE" in capitals also checks that case is ignored.
        WriteBody(invoice_, "invoice-mail", "<p>Your INVOICE was paid</p>");
        WriteBody(john_, "john-mail", "<p>no bill here</p>");
    }

    // Returns void because ASSERT_TRUE needs that. A failure ends this function only; SetUp goes
    // on.
    void WriteBody(const MailRef& mail, std::string_view name, std::string_view html) {
        mail->dir = folder_ / std::string(name);
        std::filesystem::create_directories(mail->dir);
        ASSERT_TRUE(SetMailHtml(mail->dir, html));
    }

    std::vector<MailRef> Rows(MailMap* folder, std::string_view search,
                              const MailFilters* views = nullptr) {
        std::vector<MailRef> rows = MailListRows(*folder, MailSearch::Parse(search), views);
        // Sorted by reference, so the expected list has to go through Sorted to compare equal.
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    static std::vector<MailRef> Sorted(std::vector<MailRef> rows) {
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    TemporaryFolder folder_{"kestrel-mail-list"};
    testing::MailListAccount f_;
    MailRef john_, ann_, bob_, spam_, offer_, invoice_, old_, draft_, hidden_;
};

TEST(MailSearchParse, PatternsOfTheSearchText) {
    const struct {
        std::string_view text, header, content;
    } cases[] = {
        {"", "", ""},
        {"  ", "", ""},
        {"smith", "*smith*", ""},
        {" smith ", "*smith*", ""},
        {"smi*", "smi*", ""},
        {"[invoice]", "", "*invoice*"},
        {"acme[paid]", "*acme*", "*paid*"},
        {"acme [ paid ] later", "*acme*", "*paid*"},
        {"[a]b[c]", "", "*a*"},
        {"[]", "", ""},
        {"open[", "*open[*", ""},
        {"x]y", "*x]y*", ""},
    };
    // The cases cover a blank text, the added stars, a star typed by the user, and incomplete
    // brackets. In "[a]b[c]" the first pair alone counts and "b[c]" is dropped.
    for (const auto& c : cases) {
        const MailSearch search = MailSearch::Parse(c.text);
        EXPECT_EQ(search.header, c.header) << c.text;
        EXPECT_EQ(search.content, c.content) << c.text;
    }
}

TEST_F(MailListRowsTest, TheRootListsTheNonJunkMailsOfSelectableOrdinaryFolders) {
    const std::vector<MailRef> rows = MailListRows(f_.account.TopMap(), {}, nullptr);
    // Missing are the junk mail, the one in the view and the one in the closed folder.
    EXPECT_EQ(Sorted(rows), Sorted({john_, ann_, bob_, offer_, invoice_, old_, draft_}));
    // Read after the listing, since that is what sets the root's count.
    EXPECT_EQ(MailMapText(f_.account.TopMap()), "Test [7]");
    // An ordinary folder shows its junk too.
    EXPECT_EQ(Rows(f_.inbox, ""), Sorted({john_, ann_, bob_, spam_}));
    EXPECT_TRUE(Rows(f_.project10, "").empty());
    EXPECT_EQ(MailMapText(*f_.project10), "Project 10");
}

// A root read "[0]" until it was chosen and its rows built.
TEST_F(MailListRowsTest, ARootCountsItsMailsBeforeItIsChosen) {
    MailMap& root = f_.account.TopMap();
    // The mails are there already, but nothing has listed the root yet.
    EXPECT_EQ(MailMapText(root), "Test [0]");
    CountRootMails(root);
    EXPECT_EQ(MailMapText(root), "Test [7]");
    // Only a root is counted so: a folder keeps the server's count.
    f_.inbox->Count.Messages = 40;
    // The inbox holds four mails, so a count of 4 here would mean that the 40 had been
    // overwritten.
    CountRootMails(*f_.inbox);
    EXPECT_EQ(f_.inbox->Count.Messages, 40u);
}

TEST_F(MailListRowsTest, SearchesFindSendersAddressesSubjectsAndStoredTexts) {
    MailMap& root = f_.account.TopMap();
    // Finds one mail by name, one by address and one by subject; the junk mail with "Smith wins"
    // stays out.
    EXPECT_EQ(Rows(&root, "smith"), Sorted({john_, ann_, bob_}));
    EXPECT_EQ(Rows(&root, "SMITH"), Sorted({john_, ann_, bob_}));
    // The subject "Invoice 12" plays no part here, as brackets search the stored text only.
    EXPECT_EQ(Rows(&root, "[invoice]"), Sorted({invoice_}));
    EXPECT_EQ(Rows(&root, "acme[paid]"), Sorted({invoice_}));
    // The header part matches, but the text has "paid" without "unpaid", and both parts must pass.
    EXPECT_TRUE(Rows(&root, "acme[unpaid]").empty());
    EXPECT_TRUE(Rows(&root, "zzz").empty());
    // A pattern with a star is matched against the whole text.
    EXPECT_EQ(Rows(&root, "smith*"), Sorted({ann_, bob_}));
    // The account's own mails are found by their recipients, not by their sender.
    EXPECT_EQ(Rows(&root, "carl"), Sorted({offer_}));
    // The offer and the draft come from this address, yet own mails are searched by recipient, so
    // neither is found.
    EXPECT_TRUE(Rows(&root, "me@test.org").empty());
}

TEST_F(MailListRowsTest, SenderAndReplyToCountUnlessTheyAreTheSender) {
    // A reply address unlike the sender is searched by its name as well.
    ann_->Who.ReplyTo = Contact("Helpdesk", "help@x.org");
    // Skipping a Sender equal to From must not lose the match on From itself.
    bob_->Who.Sender = bob_->Who.From;
    EXPECT_EQ(Rows(f_.inbox, "helpdesk"), Sorted({ann_}));
    EXPECT_TRUE(MailSearch::Parse("bob").PassesHeader(*bob_));
    // A mail with no contacts, folder or stored files: its subject can still match, while a
    // content search finds nothing.
    const auto nobody = std::make_shared<Mail>();
    nobody->Subject = "Smithy";
    EXPECT_TRUE(MailSearch::Parse("smith").Passes(*nobody));
    EXPECT_FALSE(MailSearch::Parse("[smith]").Passes(*nobody));
}

TEST_F(MailListRowsTest, AVirtualViewShowsWhatItsFiltersFind) {
    // Takes the unseen mails into the view. The locked filter beside it would add the seen ones,
    // so John's mail in the result would show that the lock was ignored.
    MailFilterRecord unseen{
        .ID = "NEW", .Check = {.IsSeen = "OFF"}, .Action = {.MoveToMailbox = "NEW"}};
    MailFilterRecord locked{.ID = "Other",
                            .Locked = true,
                            .Check = {.IsSeen = "ON"},
                            .Action = {.MoveToMailbox = "NEW"}};
    f_.account.Views = WriteMailFilters({&unseen, &locked}).value();
    MailFilters filters(f_.account, nullptr);
    // Includes the junk mail and the one from the closed folder, which a root leaves out. The
    // view's own stored mail is not listed, though it is unseen too.
    EXPECT_EQ(Rows(f_.view, "", &filters), Sorted({ann_, bob_, spam_, hidden_}));
    EXPECT_EQ(Rows(f_.view, "ann", &filters), Sorted({ann_}));
    // Without filters a view the server does not know has no source of rows.
    EXPECT_TRUE(Rows(f_.view, "", nullptr).empty());
    // A view the server knows shows its own mails.
    f_.view->exists = true;
    // The one mail is the one SetUp stored in the view; the filters are no longer asked.
    EXPECT_EQ(Rows(f_.view, "", &filters).size(), 1u);
}

TEST_F(MailListRowsTest, CellTexts) {
    john_->Label = "acme#Customer";
    // Two flags, so that the label cell shows how label and flag words are joined.
    john_->SetFlags("seen answered");
    bob_->Subject = "  ";
    bob_->Date = data::Time();
    bob_->Size = 2048;
    f_.inbox->uniqueName = "INBOX";
    EXPECT_EQ(MailCellText(*john_, MailColumn::From), "John Smith");
    EXPECT_EQ(MailCellText(*offer_, MailColumn::To), "Carl");
    // John's mail has no recipients, which gives an empty text, not the "?" of a missing subject
    // or date.
    EXPECT_EQ(MailCellText(*john_, MailColumn::To), "");
    EXPECT_EQ(MailCellText(*john_, MailColumn::Subject), "Hello");
    EXPECT_EQ(MailCellText(*bob_, MailColumn::Subject), "?");
    EXPECT_EQ(MailCellText(*john_, MailColumn::Date), "2024-03-05 14:07:09");
    EXPECT_EQ(MailCellText(*bob_, MailColumn::Date), "?");
    // Compared with the formatting function itself, so that this test does not fix the wording of
    // sizes.
    EXPECT_EQ(MailCellText(*bob_, MailColumn::Size), data::MemSizeString(2048));
    EXPECT_EQ(MailCellText(*john_, MailColumn::Label), "acme#Customer seen answered");
    EXPECT_EQ(MailCellText(*ann_, MailColumn::Label), "");
    // The folder's unique name and the mail's sequence number, which is 3 for Bob.
    EXPECT_EQ(MailCellText(*bob_, MailColumn::Map), "INBOX #3");
    EXPECT_EQ(MailColumnLookOf(MailColumn::Map).title, "Map");
    EXPECT_EQ(MailColumnLookOf(MailColumn::Subject).width, 200);
    // Date, Size and Label are wide enough for their texts at a first start (they were cut).
    EXPECT_EQ(MailColumnLookOf(MailColumn::Date).width, 125);
    EXPECT_EQ(MailColumnLookOf(MailColumn::Size).width, 70);
    EXPECT_EQ(MailColumnLookOf(MailColumn::Label).width, 110);
}

// The list read the sender's clock: a mail sent from another zone half an hour before the newest
// showed a time hours away from it.
TEST_F(MailListRowsTest, DatesShowTheUsersClock) {
    struct Case {
        data::Time local;  // the moment on the user's clock
        std::string text;
    };
    const Case cases[] = {
        {data::Time::Date(2024, 3, 5, 14, 7, 9), "2024-03-05 14:07:09"},
        {data::Time::Date(2024, 7, 1, 9, 0, 0), "2024-07-01 09:00:00"},
        {data::Time::Date(2024, 12, 31, 23, 30, 5), "2024-12-31 23:30:05"},
    };
    for (const Case& c : cases) {
        // The zones senders write: behind, ahead by hours and minutes, UTC, across the date line.
        for (const int offset : {-4 * 3600, 5 * 3600 + 1800, 0, 13 * 3600, -10 * 3600}) {
            // The same moment written in another zone. If the user's clock is at UTC, 14:07:09
            // reads 19:37:09 at +5:30, and the cell must still show 14:07:09.
            john_->Date = c.local.InFixed(offset);
            EXPECT_EQ(MailCellText(*john_, MailColumn::Date), c.text) << offset;
        }
        john_->Date = c.local.InUTC();
        EXPECT_EQ(MailCellText(*john_, MailColumn::Date), c.text);
    }
}

TEST_F(MailListRowsTest, CellStyles) {
    // Just under 22 hours after the date most mails have, so those count as recent and the one of
    // 1 February does not.
    const data::Time now = data::Time::Date(2024, 3, 6, 12, 0, 0);
    // "plain" has a white background, which must come out as none; any other name is an unknown
    // label.
    const MailLabelLookup labels = [](std::string_view id) -> std::optional<MailLabelColours> {
        if (id == "vip") return MailLabelColours{kMailBlue, kMailLightYellow};
        if (id == "plain") return MailLabelColours{kMailGreen, kMailWhite};
        return std::nullopt;
    };
    // Stands in for the attachment test: 9000 is over the limit, and the other size checked below
    // is not.
    const auto bigMails = [](const Mail& mail) { return mail.Size > 5000; };
    const auto look = [&](const MailRef& mail, MailColumn column) {
        // Passes the inbox even for mails stored elsewhere. The folder serves only to find the
        // account, which is the same for all of them.
        return MailCellStyle(*mail, column, f_.inbox, now, labels, bigMails);
    };
    const auto colour = [](std::optional<std::uint32_t> text,
                           std::optional<std::uint32_t> background = std::nullopt,
                           std::string_view icon = {}) {
        return MailCellLook{.text = text, .background = background, .icon = icon};
    };
    // Only the part before "#" reaches the lookup, so this label finds "vip".
    ann_->Who.From->Label = "vip#Very important";
    bob_->Who.From->Label = "plain";
    old_->Date = data::Time::Date(2024, 2, 1);
    offer_->SetFlags("seen answered");
    invoice_->SetFlags("seen flagged");
    invoice_->Size = 9000;
    spam_->SetFlags("seen deleted");

    EXPECT_EQ(look(ann_, MailColumn::From), colour(kMailBlue, kMailLightYellow));
    EXPECT_EQ(look(bob_, MailColumn::From), colour(kMailGreen));
    EXPECT_EQ(look(john_, MailColumn::From), colour(std::nullopt));
    // From the account's own contact, which has no colour label here, so the grey applies.
    EXPECT_EQ(look(offer_, MailColumn::From), colour(kMailGrey));
    EXPECT_EQ(look(offer_, MailColumn::To), colour(std::nullopt));
    EXPECT_EQ(look(john_, MailColumn::To), colour(std::nullopt));
    EXPECT_EQ(look(ann_, MailColumn::Subject), colour(std::nullopt, std::nullopt, "eye"));
    // Seen and answered, so blue; the unseen mail above gets the eye and no colour.
    EXPECT_EQ(look(offer_, MailColumn::Subject), colour(kMailBlue));
    EXPECT_EQ(look(invoice_, MailColumn::Subject), colour(kMailRed));
    EXPECT_EQ(look(john_, MailColumn::Subject), colour(std::nullopt));
    EXPECT_EQ(look(ann_, MailColumn::Date), colour(kMailRed));
    // Seen, not answered and recent. The next line has the same state with an older date and gets
    // no colour.
    EXPECT_EQ(look(john_, MailColumn::Date), colour(kMailBlue));
    EXPECT_EQ(look(old_, MailColumn::Date), colour(std::nullopt));
    EXPECT_EQ(look(offer_, MailColumn::Date), colour(kMailGreen));
    EXPECT_EQ(look(invoice_, MailColumn::Size),
              (MailCellLook{.background = kMailLightYellow, .icon = "list", .programFont = true}));
    EXPECT_EQ(look(john_, MailColumn::Size), (MailCellLook{.programFont = true}));
    EXPECT_EQ(look(john_, MailColumn::Label), colour(std::nullopt));
    // Runs through all columns, since a deleted mail is grey in each. In the Size column the
    // program font must be off too.
    for (int column = 0; column < kMailColumnCount; ++column)
        EXPECT_EQ(look(spam_, static_cast<MailColumn>(column)), colour(kMailGrey)) << column;
}

TEST_F(MailListRowsTest, RowIcons) {
    const struct {
        // Each case with two competing flags pairs a state with a lower one, so a changed order in
        // MailRowIcon shows up here.
        std::string_view flags, icon;
    } cases[] = {
        {"seen deleted answered", "delete"},
        {"junk answered", "no-entry"},
        {"answered flagged", "OK"},
        {"flagged draft", "yellow star"},
        {"draft forwarded", "work"},
        {"seen forwarded", "undo"},
        {"seen", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        john_->SetFlags(std::string(c.flags));
        EXPECT_EQ(MailRowIcon(*john_), c.icon) << c.flags;
    }
    john_->SetFlags("seen");
    // The mail added below has no flag at all; being in this folder is enough to make it count as
    // deleted.
    f_.trash->Flags = "thrash";
    EXPECT_EQ(MailRowIcon(*f_.AddMail(f_.trash, {.subject = "Gone", .uid = 1})), "delete");
    // An ignored sender has the same effect, though the mail itself is only marked as seen.
    john_->Who.From->Ignore = true;
    EXPECT_EQ(MailRowIcon(*john_), "delete");
}

TEST(MailSearchTint, GreyWhileRowsRemainRedWhenNone) {
    // No rows and no search: the missing rows alone must not turn the field red.
    EXPECT_FALSE(SearchTint(MailSearch::Parse(""), 0));
    const auto grey = SearchTint(MailSearch::Parse("smith"), 3);
    ASSERT_TRUE(grey);
    EXPECT_EQ(grey->background, kMailLightGrey);
    EXPECT_EQ(grey->text, kMailWhite);
    // A content pattern alone makes the search active, so with no rows left the field turns red.
    const auto red = SearchTint(MailSearch::Parse("[zzz]"), 0);
    ASSERT_TRUE(red);
    // Written as plain numbers, so a changed colour constant is noticed here.
    EXPECT_EQ(red->background, MailRgb(200, 0, 0));
    EXPECT_EQ(red->text, MailRgb(255, 255, 128));
}

}  // namespace
}  // namespace kestrel::mail
