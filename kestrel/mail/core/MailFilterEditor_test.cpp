/*
 * Checks filter editing and the filter list's functions against a small account without a server,
 * whose four mails are chosen so that each condition gives a known count. A test builds a filter
 * from a record, opens an editor on it, works on the copy, and then looks at the filter, the
 * folders and the notes the scripted asker recorded. What matters throughout is which side
 * changed: the copy, the filter behind it or the account's folder tree. The later tests call the
 * list's functions directly, and the last one writes a filter back while other threads match mails
 * with it.
 */
#include "kestrel/mail/core/MailFilterEditor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "data/Time.h"
#include "kestrel/common/core/ScriptedAsker.h"
#include "kestrel/mail/core/contact_test.h"
#include "kestrel/mail/core/mail_filter_test.h"

namespace kestrel::mail {
namespace {

using testing::Contact;

// An account on no server with an INBOX of known mails: two unseen, unflagged invoices from Ann
// and Bob, a seen invoice from Ann and an unseen letter from Carl.
class MailFilterEditorTest : public testing::MailFilterAccountTest {
  protected:
    // The expected counts below rest on these four mails: "*invoice*" meets three of them, unseen
    // meets three, and both together meet two. A mail added here shifts those numbers, so tests
    // that need another mail add their own.
    void SetUp() override {
        AddMail("invoice 17", "", ann_);
        AddMail("Your invoice", "", bob_);
        AddMail("old invoice", "seen", ann_);
        AddMail("letter", "", Contact("Carl", "carl@home.be"));
    }
    // A valid action filter that meets "invoice 17" and "Your invoice". Tests blank or change one
    // field of it, so that a different outcome comes from that field alone.
    static MailFilterRecord InvoiceAction() {
        MailFilterRecord record{.ID = "Invoices", .Title = "bills"};
        record.Check.Subject = "*invoice*";
        record.Check.IsSeen = "OFF";
        record.Action.SetFlagged = "ON";
        return record;
    }
    // The record grows for as long as the same asker is in place, so a test with several steps
    // compares sizes before and after, or looks at the last entry.
    std::vector<std::string> Notes() const { return asker_->Asked(); }

    ContactRef ann_ = Contact("Ann", "ann@home.be");
    ContactRef bob_ = Contact("Bob", "bob@home.be");
};

TEST_F(MailFilterEditorTest, TestReadsTheSentenceAndTheMatches) {
    MailFilter& filter = Filter(InvoiceAction());
    MailFilterEditor editor(filter, false, *asker_);
    EXPECT_TRUE(editor.Test());
    EXPECT_EQ(Notes(), (std::vector<std::string>{
                           "Note: If subject like ( *invoice* ) and is not seen then set todo ON."
                           "\r\n\r\nMatches 2 emails in mailbox (INBOX) from (Ann and Bob)."}));
}

// A view needs no action, so its sentence stops after the conditions. The three matches are the
// unseen mails, the letter from Carl among them.
TEST_F(MailFilterEditorTest, AViewReadsWithoutThenAndCountsEveryMatch) {
    MailFilterRecord record{.ID = "Unread"};
    record.Check.IsSeen = "OFF";
    MailFilter& view = Filter(record);
    MailFilterEditor editor(view, true, *asker_);
    EXPECT_EQ(editor.TestText(),
              "If is not seen.\r\n\r\nMatches 3 emails in mailbox (INBOX) from (Ann,  Bob and "
              "Carl).");
    // Asking for the text alone leaves the filter's target blank. Test below also validates, and
    // that puts the view's name into the copy as its target.
    EXPECT_EQ(view.Action.MoveToMailbox, "");
    // The folder is made at once, and takes the count once the list has marked it a view folder.
    ASSERT_TRUE(editor.Test());
    EXPECT_EQ(editor.Copy().Action.MoveToMailbox, "Unread");
    MailMap* folder = account_.MapByName("Unread");
    folder->IsView = true;
    EXPECT_EQ(editor.TestText(),
              "If is not seen.\r\n\r\nMatches 3 emails in mailbox (INBOX) from "
              "(Ann,  Bob and Carl).");
    EXPECT_EQ(folder->Count.Messages, 3u);
}

// Covers both what counts as missing and which warning wins. The empty record lacks a name, checks
// and actions, yet only the name is reported, so the name is looked at first.
TEST_F(MailFilterEditorTest, InvalidFiltersWarnAndWriteNothing) {
    struct Case {
        std::string what;
        MailFilterRecord record;
        bool isView;
        std::string warning;
    };
    MailFilterRecord ageOnly{.ID = "Old"};
    // An age is set, yet the filter still counts as having no checks: an age can narrow other
    // conditions but cannot stand alone.
    ageOnly.Check.OlderThan = "2 week";
    ageOnly.Action.SetSeen = "ON";
    MailFilterRecord nameless = InvoiceAction();
    // Blanks count as no name.
    nameless.ID = "  ";
    MailFilterRecord idle = InvoiceAction();
    idle.Action = {};
    MailFilterRecord empty;
    const std::vector<Case> cases = {
        {"an age alone", ageOnly, false, "!Filter does no checks"},
        {"a blank name", nameless, false, "!Filter name is empty"},
        {"an action without actions", idle, false, "!Filter does no actions"},
        {"a new, empty filter", empty, false, "!Filter name is empty"},
        {"an empty view", MailFilterRecord{.ID = "V"}, true, "!Filter does no checks"},
    };
    for (const Case& c : cases) {
        MailFilter& filter = Filter(c.record);
        MailFilterEditor editor(filter, c.isView, *asker_);
        // The copy now differs from the filter, so an Accept that wrote anything would show in the
        // title compared at the end.
        editor.Copy().Title = "changed";
        const std::size_t asked = Notes().size();
        EXPECT_FALSE(editor.Test()) << c.what;
        EXPECT_FALSE(editor.Accept()) << c.what;
        // Exactly two new notes, one from Test and one from Accept: each stops at its first
        // warning. ASSERT keeps the following back() from reading an older case's note.
        ASSERT_EQ(Notes().size(), asked + 2) << c.what;
        EXPECT_EQ(Notes().back(), "Note: " + c.warning) << c.what;
        EXPECT_EQ(filter.Title, c.record.Title) << c.what;
    }
}

// The lock outranks the missing actions: the same record unlocked would be refused with "Filter
// does no actions". The sentence then ends in a bare "then", and the count is 0 although two mails
// meet the conditions.
TEST_F(MailFilterEditorTest, ALockedFilterIsValidAndMatchesNothing) {
    MailFilterRecord record = InvoiceAction();
    record.Locked = true;
    record.Action = {};
    MailFilter& filter = Filter(record);
    MailFilterEditor editor(filter, false, *asker_);
    EXPECT_EQ(editor.LockIcon(), "Lock");
    EXPECT_TRUE(editor.Test());
    EXPECT_EQ(Notes().back(),
              "Note: If subject like ( *invoice* ) and is not seen then.\r\n\r\n"
              "Matches 0 emails");
    EXPECT_TRUE(editor.Accept());
    EXPECT_EQ(filter.matches, 0);
}

TEST_F(MailFilterEditorTest, NegationsToggleOnTheCopyOnly) {
    MailFilter& filter = Filter(InvoiceAction());
    {
        MailFilterEditor editor(filter, false, *asker_);
        // The record sets no negation, so all five switches start off.
        for (MailFilterNegation which : kMailFilterNegations)
            EXPECT_EQ(editor.NegationIcon(which), "Equal");
        editor.ToggleNegation(MailFilterNegation::Subject);
        editor.ToggleNegation(MailFilterNegation::OlderThan);
        EXPECT_EQ(editor.NegationIcon(MailFilterNegation::Subject), "NotEqual");
        EXPECT_EQ(editor.NegationIcon(MailFilterNegation::OlderThan), "NotEqual");
        EXPECT_EQ(editor.NegationIcon(MailFilterNegation::From), "Equal");
        // A second toggle undoes the first. OlderThan is left switched on, so the copy still
        // differs from the filter when the editor goes away.
        editor.ToggleNegation(MailFilterNegation::Subject);
        EXPECT_EQ(editor.NegationIcon(MailFilterNegation::Subject), "Equal");
        EXPECT_TRUE(editor.Copy().Check.Not.OlderThan);
    }  // cancelled
    EXPECT_FALSE(filter.Check.Not.Subject);
    // This is the telling check of the two: the copy's Subject switch was back to off anyway,
    // while its OlderThan was still on.
    EXPECT_FALSE(filter.Check.Not.OlderThan);
}

TEST_F(MailFilterEditorTest, AcceptWritesTheCopyIntoTheSameRecordAndRecounts) {
    MailRecordList<MailFilter> list;
    MailFilter& filter = list.Append(std::make_unique<MailFilter>(account_, InvoiceAction()));
    AddMail("paid invoice", "flagged", ann_);  // meets the checks, the action changes nothing
    MailFilterEditor editor(filter, false, *asker_);
    editor.Copy().Title = "new bills";
    // The switch turns the sender check round, so mails from anyone but Carl pass. With the
    // subject and unseen checks that leaves "invoice 17", "Your invoice" and "paid invoice", which
    // makes the 3 expected below.
    editor.Copy().Check.Not.From = true;
    editor.Copy().Check.From = "Carl";
    editor.Copy().SetLocked(false);
    EXPECT_EQ(filter.Title, "bills");
    ASSERT_TRUE(editor.Accept());
    // The list must still hold the very same object, since others may keep a pointer to it; Accept
    // changes fields and does not replace the record.
    EXPECT_EQ(list[0], &filter);
    EXPECT_EQ(filter.Title, "new bills");
    EXPECT_EQ(filter.Check.From, "Carl");
    EXPECT_TRUE(filter.Check.Not.From);
    // The list's count takes the conditions only: the flagged invoice counts too.
    EXPECT_EQ(filter.matches, 3);
    EXPECT_TRUE(Notes().empty());
}

TEST_F(MailFilterEditorTest, ATestedViewKeepsItsFoldersAfterCancel) {
    // The slash makes this a path of two levels, so testing the view has to make "Projects" before
    // "2024" can hang below it.
    MailFilterRecord record{.ID = "Projects/2024"};
    record.Check.IsFlagged = "ON";
    MailFilter& view = Filter(record);
    {
        MailFilterEditor editor(view, true, *asker_);
        EXPECT_TRUE(editor.Test());
    }
    // Only the copy received the target, and it is gone with the editor; the folders made for it
    // stay.
    EXPECT_TRUE(view.Action.MoveToMailbox.empty());
    // Walks the tree from the top instead of looking a folder up by name, so the checks see the
    // tree as Test left it.
    const std::vector<MailMap*> top = account_.TopMap().Children();
    const auto projects = std::find_if(
        top.begin(), top.end(), [](const MailMap* folder) { return folder->Name == "Projects"; });
    ASSERT_NE(projects, top.end());
    const std::vector<MailMap*> below = (*projects)->Children();
    ASSERT_EQ(below.size(), 1u);
    EXPECT_EQ(below[0]->Mailbox, "Projects/2024");
    // The folder made on the way has its name too, so the next editor offers both.
    EXPECT_EQ((*projects)->Mailbox, "Projects");
    below[0]->IsView = true;
    // The names are copied into a vector of their own, because Mailboxes returns a reference into
    // the temporary editor, which is destroyed at the end of this statement.
    const std::vector<std::string> offered = MailFilterEditor(view, true, *asker_).Mailboxes();
    EXPECT_NE(std::find(offered.begin(), offered.end(), "Projects"), offered.end());
}

// A locked filter brings up the lock question first and the question about its actions second.
// Refusing the first ends the run, which is why "locked, no" scripts a single answer.
TEST_F(MailFilterEditorTest, RunNowAsksAgainForALockedFilterAndRunsIt) {
    struct Case {
        std::string what;
        bool locked;
        std::vector<ScriptedAsker::Answer> answers;
        std::size_t flagged;
    };
    const std::vector<Case> cases = {
        {"unlocked, yes", false, {true}, 2},
        {"unlocked, no", false, {false}, 0},
        {"locked, yes, yes", true, {true, true}, 2},
        {"locked, no", true, {false}, 0},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh asker, so front() below is this case's first question. It must be
        // in place before the editor is built, since the editor keeps a reference to it.
        asker_ = std::make_shared<ScriptedAsker>(c.answers);
        ScopedAsker scoped{asker_};
        // Takes off the flags an earlier case set and restores the starting state, in which only
        // "old invoice" is seen. Without this the count of flagged mails would carry over from
        // case to case.
        for (const MailRef& mail : inbox_->mails.Snapshot())
            mail->SetFlags(mail->Subject == "old invoice" ? "seen" : "");
        MailFilterRecord record = InvoiceAction();
        record.Locked = c.locked;
        MailFilter& filter = Filter(record);
        {
            MailFilterEditor editor(filter, false, *asker_);
            editor.RunNow(nullptr);
        }
        std::size_t flagged = 0;
        for (const MailRef& mail : inbox_->mails.Snapshot())
            flagged += mail->Flagged("flagged") ? 1 : 0;
        EXPECT_EQ(flagged, c.flagged) << c.what;
        // Running a locked filter does not unlock it.
        EXPECT_EQ(filter.IsLocked(), c.locked) << c.what;
        EXPECT_EQ(asker_->Left(), 0u) << c.what;
        EXPECT_EQ(asker_->Unexpected(), 0) << c.what;
        if (c.locked) {
            EXPECT_EQ(asker_->Asked().front(), "Confirm: Run locked filter Invoices");
        }
    }
}

TEST_F(MailFilterEditorTest, AFilterFromAMailTakesItsSenderRecipientFolderAndSubject) {
    MailMap* archive = account_.MapByName("Archive/2023");
    const MailRef mail = AddMail("Quarterly figures", "", ann_, archive);
    const MailFilterRecord action = MailFilterFromMail(*mail, false);
    EXPECT_EQ(action.ID, "from Ann");
    EXPECT_EQ(action.Title, "New mail action");
    EXPECT_EQ(action.Check.From, "Ann");
    EXPECT_EQ(action.Check.To, "Me");
    // The whole path is taken, not just the last folder's name.
    EXPECT_EQ(action.Check.Mailbox, "Archive/2023");
    EXPECT_EQ(action.Check.Subject, "Quarterly figures");
    // The mail is unseen, but its state does not become a condition.
    EXPECT_EQ(action.Check.IsSeen, "");
    EXPECT_EQ(action.Action.MoveToMailbox, "");

    const MailRef anonymous = AddMail("no sender", "", nullptr);
    // With neither sender nor recipient the fields stay blank, and the ID is empty rather than a
    // dangling "from ".
    anonymous->Who.To.clear();
    const MailFilterRecord view = MailFilterFromMail(*anonymous, true);
    EXPECT_EQ(view.ID, "");
    EXPECT_EQ(view.Title, "New mail view");
    EXPECT_EQ(view.Check.From, "");
    EXPECT_EQ(view.Check.To, "");
    EXPECT_EQ(view.Check.Mailbox, "INBOX");
    EXPECT_TRUE(MailFilterFromMailNote(true).starts_with("Adding mail view for current mail."));
    EXPECT_TRUE(MailFilterFromMailNote(false).starts_with("Adding mail action for current mail."));
}

TEST_F(MailFilterEditorTest, TheListSortsByNameNaturallyWithoutCaseTiesKeepingTheirOrder) {
    MailRecordList<MailFilter> list;
    for (const char* name : {"a10", "B", "a2", "b", "A1"})
        list.Append(std::make_unique<MailFilter>(account_, MailFilterRecord{.ID = name}));
    // The second one appended, "B". It ties with "b" when case is ignored, so the pointer shows
    // that the earlier of two equals stays ahead and that sorting moves records without remaking
    // them.
    MailFilter* upper = list[1];
    SortMailFilters(list);
    std::vector<std::string> names;
    for (const MailFilter* filter : list.Load())
        names.push_back(filter->ID);
    // Digits compare as numbers, so a2 comes before a10, where a plain comparison of characters
    // would put a10 first.
    EXPECT_EQ(names, (std::vector<std::string>{"A1", "a2", "a10", "B", "b"}));
    EXPECT_EQ(list[3], upper);
}

TEST_F(MailFilterEditorTest, CountingRecountsEveryFilterWhileTheListSorts) {
    MailRecordList<MailFilter> list;
    MailFilterRecord invoices = InvoiceAction();
    MailFilterRecord locked = InvoiceAction();
    locked.ID = "a locked";
    locked.Locked = true;
    MailFilterRecord fromAnn{.ID = "Ann", .Action = {.MoveToMailbox = "Ann"}};
    fromAnn.Check.From = "Ann";
    for (const MailFilterRecord& record : {invoices, locked, fromAnn})
        list.Append(std::make_unique<MailFilter>(account_, record));
    // Only a folder marked as a view takes over the count of the filter that moves to it, so the
    // mark has to be set before counting.
    account_.MapByName("Ann")->IsView = true;
    data::Throttle throttle(2);
    // A plain bool is enough, because the callback runs on the calling thread and not in a
    // counting task.
    bool sorted = false;
    // Load is evaluated before the call, so the filters to count are settled before the callback
    // reorders the list.
    CountMailFilters(list.Load(), throttle, [&] {
        SortMailFilters(list);
        sorted = true;
    });
    EXPECT_TRUE(sorted);
    ASSERT_EQ(list.size(), 3u);
    // The rows were appended as "Invoices", "a locked" and "Ann", so the counts below must have
    // followed their filters to new places.
    EXPECT_EQ(list[0]->ID, "a locked");
    EXPECT_EQ(list[0]->matches, 0);
    EXPECT_EQ(list[1]->ID, "Ann");
    EXPECT_EQ(list[1]->matches, 2);
    EXPECT_EQ(account_.MapByName("Ann")->Count.Messages, 2u);
    EXPECT_EQ(list[2]->matches, 2);
    // No filter at all: nothing to wait for.
    MailRecordList<MailFilter> none;
    CountMailFilters(none.Load(), throttle, nullptr);
}

// Counting only looks: a view or an action whose move target the account lacks makes no folder.
TEST_F(MailFilterEditorTest, CountingMakesNoFolderForAMissingTarget) {
    MailRecordList<MailFilter> list;
    MailFilterRecord view{.ID = "Gone", .Action = {.MoveToMailbox = "Gone/Deeper"}};
    view.Check.Subject = "*invoice*";
    list.Append(std::make_unique<MailFilter>(account_, view));
    const std::size_t folders = account_.TopMap().Children().size();
    data::Throttle throttle(2);
    CountMailFilters(list.Load(), throttle, nullptr);
    // The view has no seen condition, so the seen invoice counts as well: three, not two.
    EXPECT_EQ(list[0]->matches, 3);
    (void)list[0]->TestMails(true);
    EXPECT_EQ(account_.TopMap().Children().size(), folders);
    EXPECT_EQ(account_.FindMapByName("Gone"), nullptr);
}

TEST_F(MailFilterEditorTest, TheCurrentRowShowsTheFolderItMovesToOrLooksIn) {
    struct Case {
        std::string what;
        std::string moveTo, mailbox;
        bool isView;
        std::string folder;  // empty: none
        bool markedView;
    };
    const std::vector<Case> cases = {
        {"both blank", " ", "", false, "", false},
        {"a mailbox condition", "", "Archive", false, "Archive", false},
        {"a pattern as a name", "", "Arch*", false, "Arch*", false},
        {"an action's target", "Done", "INBOX", false, "Done", false},
        {"a view's target", "Later", "", true, "Later", true},
    };
    for (const Case& c : cases) {
        MailFilterRecord record{.ID = "x"};
        record.Action.MoveToMailbox = c.moveTo;
        record.Check.Mailbox = c.mailbox;
        MailMap* folder = MailFilterFolder(Filter(record), c.isView);
        if (c.folder.empty()) {
            EXPECT_EQ(folder, nullptr) << c.what;
            continue;
        }
        ASSERT_NE(folder, nullptr) << c.what;
        EXPECT_EQ(folder->Mailbox, c.folder) << c.what;
        // The mark is set for the view list only; an action's target stays an ordinary folder.
        EXPECT_EQ(folder->IsView, c.markedView) << c.what;
    }
}

TEST_F(MailFilterEditorTest, RowsShowNameDescriptionCountAndBothHalvesOfTheSentence) {
    MailFilter& action = Filter(InvoiceAction());
    // Set by hand, as the cell shows the stored number and counts nothing itself.
    action.matches = 2;
    MailFilterRecord locked = DefaultMailViews()[1];
    locked.Locked = true;
    MailFilter& view = Filter(locked);
    struct Case {
        const MailFilter* filter;
        bool isView;
        std::vector<std::string> cells;  // columns 0 to 5
        std::string icon;
    };
    const std::vector<Case> cases = {
        {&action,
         false,
         {"Invoices", "bills", "2", "subject like ( *invoice* ) and is not seen", "set todo ON",
          ""},
         "unlock"},
        {&view,
         true,
         {"TODO", "unfinished", "0", "is todo and is not done", "move to ( TODO )", ""},
         "lock"},
    };
    for (const Case& c : cases) {
        // Column 5 lies one past the last, and -1 below lies before the first; both give empty
        // text.
        for (int column = 0; column < 6; ++column)
            EXPECT_EQ(MailFilterCell(*c.filter, c.isView, column), c.cells[column]) << column;
        EXPECT_EQ(MailFilterCell(*c.filter, c.isView, -1), "");
        EXPECT_EQ(MailFilterRowIcon(*c.filter), c.icon);
    }
}

TEST_F(MailFilterEditorTest, TitlesAndQuestionsNameTheAccountAndTheFilter) {
    EXPECT_EQ(MailFilterListTitle(false, "Work"), "Mail Filters Work");
    EXPECT_EQ(MailFilterListTitle(true, "Work"), "Mail Filter Views Work");
    EXPECT_EQ(MailFilterDeleteQuestion(Filter(InvoiceAction())),
              "Delete this mailFilter: Invoices");
}

// The engine's tasks match mails with the filter while the editor writes it back.
TEST_F(MailFilterEditorTest, WritingBackWhileTheEngineMatchesSeesWholeFields) {
    MailFilter& filter = Filter(InvoiceAction());
    std::atomic<bool> stop{false};
    std::vector<std::thread> walkers;
    for (int i = 0; i < 3; ++i) {
        walkers.emplace_back([&] {
            while (!stop) {
                const std::size_t found = filter.MatchingMails(false).Size();
                // Two invoices match without a sender condition and one with "Ann". Any other
                // number would mean that a walker had read a filter half written.
                EXPECT_TRUE(found == 2 || found == 1) << found;
            }
        });
    }
    for (int round = 0; round < 200; ++round) {
        MailFilterEditor editor(filter, false, *asker_);
        // Even rounds clear the sender and odd rounds set it, so each Accept changes what the
        // walkers should find.
        editor.Copy().Check.From = round % 2 ? "Ann" : "";
        ASSERT_TRUE(editor.Accept());
    }
    // The walkers loop until they see this, so it has to be set before they are joined.
    stop = true;
    for (std::thread& walker : walkers)
        walker.join();
}

}  // namespace
}  // namespace kestrel::mail
