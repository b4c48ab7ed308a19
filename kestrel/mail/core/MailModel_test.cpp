/*
 * Checks the mail model on small folder trees built in memory: block ranges, list order, folder
 * lookup, counters, flags and storing. The usual path is that MapByName makes folders under an
 * account, mails get their SEQ, UID and folder and enter a folder's list, and the results are read
 * back from the list, the folder or the account. The accounts and folders belong to the model, so
 * the tests hold plain references and pointers into it while it lives. The flag tests put a
 * recording object where a server would be called.
 */
#include "kestrel/mail/core/MailModel.h"

#include <gtest/gtest.h>

#include "data/Log.h"
#include "kestrel/mail/core/contact_test.h"

namespace kestrel::mail {
namespace {

// Members are initialised in declaration order, and that order matters: account refers into model,
// and inbox is looked up through account. A copy of a Fixture would still refer to the first one's
// model. The block size of 10 keeps the expected ranges easy to work out.
struct Fixture {
    MailModel model;
    MailProvider& account;
    MailMap* inbox;
    explicit Fixture(std::int64_t blockSize = 10)
        : account(model.AddProvider(MailAccount{.Name = "Work", .BlockSize = blockSize})),
          inbox(account.MapByName("INBOX")) {}

    // UID and folder are set before Add, because Add decides by that pair whether the mail
    // replaces one already listed. With UID 0 a mail is appended, which tests use when they need
    // several mails side by side.
    MailRef AddMail(MailMap* folder, std::uint32_t seq, std::uint32_t uid, std::string flags = {}) {
        auto mail = std::make_shared<Mail>();
        mail->SEQ = seq;
        mail->UID = uid;
        mail->SetFlags(std::move(flags));
        mail->SetFolder(folder);
        folder->mails.Add(mail);
        return mail;
    }
};

using testing::Contact;

// Block n ends at Messages - n * BlockSize and reaches down BlockSize numbers, cut off at 1. With
// 95 messages block 1 ends at 85 and starts at 76; block 9 ends at 95 - 90 = 5 and holds just 1 to
// 5; block 10 would end below 1 and is empty.
TEST(MailMapBlocks, CountDownFromTheNewestMessage) {
    Fixture f;
    f.inbox->Count.Messages = 95;
    EXPECT_EQ(f.inbox->Block(0), (Sequence{86, 95}));
    EXPECT_EQ(f.inbox->Block(1), (Sequence{76, 85}));
    EXPECT_EQ(f.inbox->Block(9), (Sequence{1, 5}));
    EXPECT_TRUE(f.inbox->Block(10).IsEmpty());
    EXPECT_EQ(f.inbox->BlockCount(true), 10);
    EXPECT_EQ(f.inbox->BlockCount(false), 0);
    // Lists 16 mails, SEQ 80 to 95. BlockCount(false) counts blocks of listed mails, 16 / 10
    // rounded up to 2, while BlockCount(true) went by the folder's message count, 95 / 10 rounded
    // up to 10.
    for (std::uint32_t seq = 80; seq <= 95; ++seq)
        f.AddMail(f.inbox, seq, seq + 1000);
    EXPECT_EQ(f.inbox->BlockCount(false), 2);
    EXPECT_TRUE(f.inbox->MissingInFirstBlock().IsEmpty());
    // The next block to fetch lies right below the lowest listed number: 80 - 1 = 79 down to 70.
    // It follows what is listed, not the borders of Block(n), which would give 66 to 75.
    EXPECT_EQ(f.inbox->MissingBlock(), (Sequences{{70, 79}}));
}

// A mailbox smaller than one block gives a range starting at 1, with no wrap below it in the
// unsigned numbers. An empty mailbox has no ranges, no missing block and no blocks.
TEST(MailMapBlocks, SmallAndEmptyMailboxes) {
    Fixture f;
    f.inbox->Count.Messages = 4;
    EXPECT_EQ(f.inbox->Block(0), (Sequence{1, 4}));
    f.inbox->Count.Messages = 0;
    EXPECT_TRUE(f.inbox->SeqRanges(true).IsEmpty());
    EXPECT_TRUE(f.inbox->MissingBlock().IsEmpty());
    EXPECT_EQ(f.inbox->BlockCount(true), 0);
}

TEST(Mails, IsSequenceOKLogsTheFirstFailingPair) {
    Fixture f;
    // SEQ and UID both jump between index 3 and 4: SEQ 4 to 6 and UID 10 to 12. The log line holds
    // those two indexes, both pairs of values and the whole SEQ list. A gap in the UIDs alone is
    // allowed, as the check after Resequence shows.
    const std::uint32_t seqs[] = {1, 2, 3, 4, 6, 7};
    const std::uint32_t uids[] = {7, 8, 9, 10, 12, 13};
    for (int i = 0; i < 6; ++i)
        f.AddMail(f.inbox, seqs[i], uids[i]);
    data::LogCapture log;
    EXPECT_FALSE(f.inbox->mails.IsSequenceOK());
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0], "IsSequenceOK false # 3 4 SEQ 4 6 UID 10 12 SEQS [1 2 3 4 6 7]");
    // Resequence gives the six mails the numbers 1 to 6 and leaves the order as it is, so the list
    // becomes the single range 1 to 6.
    f.inbox->mails.Resequence(nullptr);
    EXPECT_TRUE(f.inbox->mails.IsSequenceOK());
    EXPECT_EQ(f.inbox->mails.SeqRanges(), (Sequences{{1, 6}}));
}

// Two separate reasons to fail: in the first list SEQ 1, 2 has no gap but the UIDs are 5, 5; in
// the second the UIDs rise from 5 to 6 but SEQ jumps from 1 to 3.
TEST(Mails, EqualUidsAndGapsAreNotInSequence) {
    Fixture f;
    f.AddMail(f.inbox, 1, 5);
    auto second = f.AddMail(f.inbox, 2, 0);
    second->UID = 5;  // the same UID as its predecessor, added as UID 0 so both stay
    EXPECT_FALSE(f.inbox->mails.IsSequenceOK());
    Fixture g;
    g.AddMail(g.inbox, 1, 5);
    g.AddMail(g.inbox, 3, 6);
    EXPECT_FALSE(g.inbox->mails.IsSequenceOK());
}

TEST(Mails, AddReplacesTheSameUidOfTheSameFolder) {
    Fixture f;
    auto first = f.AddMail(f.inbox, 1, 7);
    auto again = f.AddMail(f.inbox, 2, 7);
    // Two mails without a UID do not replace one another, so the list holds three: the replacement
    // for UID 7 and these two.
    f.AddMail(f.inbox, 0, 0);
    f.AddMail(f.inbox, 0, 0);
    const auto list = f.inbox->mails.Snapshot();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], again);
    EXPECT_TRUE(f.inbox->mails.Remove(again));
    // The first mail left the list when its successor took its place, so there is nothing to
    // remove and the answer is false.
    EXPECT_FALSE(f.inbox->mails.Remove(first));
}

// Guards the way Add finds the mail to replace: positions shift after a sort or a removal, and a
// copy needs its own lookup. A stale position would replace the wrong mail or append a second one.
TEST(Mails, AddKeepsItsOrderRulesAfterRemovalsSortingAndCopies) {
    Fixture f;
    MailMap* other = f.account.MapByName("Other");
    // Each step: a mail (folder, SEQ, UID) added; the list's (SEQ, UID) afterwards.
    struct Step {
        MailMap* folder;
        std::uint32_t seq, uid;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> after;
    };
    Mails list(f.model.listLock);
    // Compares the full list after each Add, so a mail that lands in the wrong place shows up as
    // well as one that is missing.
    const auto check = [&](const Step& step) {
        auto mail = std::make_shared<Mail>();
        mail->SEQ = step.seq;
        mail->UID = step.uid;
        mail->SetFolder(step.folder);
        list.Add(mail);
        std::vector<std::pair<std::uint32_t, std::uint32_t>> now;
        for (const MailRef& each : list.Snapshot())
            now.emplace_back(each->Seq(), each->UID);
        EXPECT_EQ(now, step.after);
    };
    for (const Step& step : std::vector<Step>{
             {f.inbox, 3, 30, {{3, 30}}},
             {f.inbox, 1, 10, {{3, 30}, {1, 10}}},
             {f.inbox, 4, 30, {{4, 30}, {1, 10}}},                  // replaced in place
             {other, 5, 30, {{4, 30}, {1, 10}, {5, 30}}},           // another folder's
             {f.inbox, 6, 0, {{4, 30}, {1, 10}, {5, 30}, {6, 0}}},  // no UID: appended
             {f.inbox, 7, 0, {{4, 30}, {1, 10}, {5, 30}, {6, 0}, {7, 0}}},
             {other, 8, 30, {{4, 30}, {1, 10}, {8, 30}, {6, 0}, {7, 0}}},
         }) {
        check(step);
    }
    // Sorting moves (1, 10) from index 1 to index 0 and (8, 30) to the end. The next Add of UID 10
    // must then replace at index 0.
    list.SortBySequence();
    check({f.inbox, 2, 10, {{2, 10}, {4, 30}, {6, 0}, {7, 0}, {8, 30}}});
    EXPECT_TRUE(list.Remove(list.First()));
    // Removing the first mail shifts the rest down by one. UID 30 of the other folder now sits at
    // index 3, behind the inbox's UID 30 at index 0, and that later one is the mail to be
    // replaced.
    check({other, 9, 30, {{4, 30}, {6, 0}, {7, 0}, {9, 30}}});
    Mails copy = list;
    // Two folders have a mail with UID 30 here; ByUID returns the earlier one in the list, SEQ 4.
    EXPECT_EQ(copy.ByUID(30)->Seq(), 4u);
    copy.Clear();
    EXPECT_EQ(copy.ByUID(30), nullptr);
    EXPECT_EQ(list.ByUID(30)->Seq(), 4u);
    // UID 0 means no UID, so it finds nothing although two such mails are in the list.
    EXPECT_EQ(list.ByUID(0), nullptr);
}

// Senders count as the same when their addresses match without regard to case, and the name met
// first is used: Annie is dropped in favour of Ann.
TEST(Mails, SummarizeFromNamesDistinctSenders) {
    Fixture f;
    const auto ann = Contact("Ann", "ann@x.be");
    const auto ann2 = Contact("Annie", "ANN@x.be");
    const auto bob = Contact("Bob", "bob@x.be");
    for (const auto& who : {ann, ann2, bob}) {
        f.AddMail(f.inbox, 0, 0)->Who.From = who;
    }
    EXPECT_EQ(f.inbox->mails.SummarizeFrom(), "Ann and Bob");
    Fixture g;
    // Seven senders give three names and a count of the rest, 7 - 3 = 4. The three senders further
    // down are all named, with no count.
    for (const char* name : {"A", "B", "C", "D", "E", "F", "G"})
        g.AddMail(g.inbox, 0, 0)->Who.From = Contact(name, std::string(name) + "@x");
    EXPECT_EQ(g.inbox->mails.SummarizeFrom(), "A, B, C and 4 others");
    Fixture h;
    for (const char* name : {"A", "B", "C"})
        h.AddMail(h.inbox, 0, 0)->Who.From = Contact(name, std::string(name) + "@x");
    EXPECT_EQ(h.inbox->mails.SummarizeFrom(), "A,  B and C");
}

TEST(MailProvider, MapByNameBuildsOneNodePerLevel) {
    MailModel model;
    MailProvider& account = model.AddProvider(MailAccount{.Name = "Work"});
    MailMap* work = account.MapByName("INBOX/Work");
    EXPECT_EQ(account.Separator, "/");
    ASSERT_EQ(account.TopMap().Children().size(), 1u);
    MailMap* inbox = account.TopMap().Children()[0];
    EXPECT_EQ(inbox->Name, "INBOX");
    // Made on the way, it is named by its path all the same: the editor's mailbox list and the
    // filters' mailbox conditions read it.
    EXPECT_EQ(inbox->Mailbox, "INBOX");
    EXPECT_EQ(inbox->uniqueName, "INBOX");
    EXPECT_EQ(work->Mailbox, "INBOX/Work");
    // Lookup ignores case and returns the existing node, but the folder takes over the spelling of
    // this call as its Mailbox, as the next line shows.
    EXPECT_EQ(account.MapByName("inbox/work"), work);
    EXPECT_EQ(work->Mailbox, "inbox/work");
    // A blank name makes no folder and gives the model's top map.
    EXPECT_EQ(account.MapByName("  "), &model.TopMap());
    // A folder named like one met earlier shows with its parents' names.
    EXPECT_EQ(account.MapByName("Archive")->uniqueName, "Archive");
    EXPECT_EQ(account.MapByName("Work/Archive")->uniqueName, "Archive Work");
}

TEST(MailProvider, FoldersMadeOnTheWayTakeTheirPathsAndKeepAGivenName) {
    MailModel model;
    MailProvider& account = model.AddProvider(MailAccount{.Name = "Work"});
    // One call builds three levels and returns the deepest, so the parents are reached by walking
    // up from it.
    MailMap* year = account.MapByName("Projects/2024/Q1");
    ASSERT_NE(year->Parent(), nullptr);
    EXPECT_EQ(year->Parent()->Mailbox, "Projects/2024");
    EXPECT_EQ(year->Parent()->Parent()->Mailbox, "Projects");
    EXPECT_EQ(account.MailboxNames(),
              (std::vector<std::string>{"", "Projects", "Projects/2024", "Projects/2024/Q1"}));
    // A name the folder already has stays when a deeper one passes through it.
    MailMap* projects = account.MapByName("Projects");
    projects->Mailbox = "Projects";
    (void)account.MapByName("Projects/2025");
    EXPECT_EQ(projects->Mailbox, "Projects");
}

TEST(MailProvider, FindMapByNameMakesNothing) {
    MailModel model;
    MailProvider& account = model.AddProvider(MailAccount{.Name = "Work"});
    MailMap* work = account.MapByName("INBOX/Work");
    struct Case {
        std::string name;
        MailMap* found;
    };
    // The cases cover a full match, a match in other case, a parent, and misses at the first, last
    // and an extra level.
    const std::vector<Case> cases = {{"INBOX/Work", work},          {"inbox/WORK", work},
                                     {"INBOX", work->Parent()},     {"INBOX/Other", nullptr},
                                     {"Other/Work", nullptr},       {"", nullptr},
                                     {"INBOX/Work/Deeper", nullptr}};
    for (const Case& c : cases)
        EXPECT_EQ(account.FindMapByName(c.name), c.found) << c.name;
    EXPECT_EQ(account.TopMap().Children().size(), 1u);
    EXPECT_TRUE(work->Children().empty());
    // Unlike MapByName, the search for "inbox/WORK" above left the stored spelling as it was.
    EXPECT_EQ(work->Mailbox, "INBOX/Work");
}

// Blank parts are skipped and separators at the ends of a part are trimmed, so no doubled
// separator appears in the path.
TEST(MailProvider, JoinMailMapNamesDropsBlanksAndDoubles) {
    MailModel model;
    MailProvider& account = model.AddProvider(MailAccount{.Name = "Work"});
    EXPECT_EQ(account.JoinMailMapNames({"", "a", " ", "b"}), "a/b");
    EXPECT_EQ(account.JoinMailMapNames({"/a/", "b"}), "a/b");
}

TEST(MailProvider, CountsSelectsAndFlagsFolders) {
    Fixture f;
    f.inbox->exists = true;
    f.inbox->Count.Messages = 5;
    MailMap* view = f.account.MapByName("NEW");
    view->IsView = true;
    view->Count.Messages = 3;
    MailMap* deleted = f.account.MapByName("Deleted");
    deleted->Count.Messages = 2;
    EXPECT_EQ(f.account.TopMap().MessageCount(false), 0u);
    // The sum over the subfolders is 5 + 2 = 7: the view's 3 messages are left out. Without
    // subfolders the top map has none of its own.
    EXPECT_EQ(f.account.TopMap().MessageCount(true), 7u);
    EXPECT_TRUE(f.inbox->IsSelectable());
    EXPECT_FALSE(f.account.TopMap().IsSelectable());
    // Selecting needs an existing folder, no noselect flag and an unlocked account; each is broken
    // in turn, the flag being cleared before the lock is tried.
    f.inbox->Flags = "noselect";
    EXPECT_FALSE(f.inbox->IsSelectable());
    f.inbox->Flags.clear();
    f.account.SetLocked(true);
    EXPECT_FALSE(f.inbox->IsSelectable());
    EXPECT_TRUE(deleted->FlaggedDeleted());
    // Views count here, as does the top map itself: 1 + 3 folders.
    EXPECT_EQ(f.account.TopMap().MapCount(), 4);
}

TEST(MailProvider, ListsNamesViewsAndIncompleteFolders) {
    Fixture f;
    f.account.Views = JsonNode::Array({JsonNode::Object(
        {{"ID", JsonNode::String("NEW")},
         {"Action", JsonNode::Object({{"MoveToMailbox", JsonNode::String("NEW")}})}})});
    MailMap* view = f.account.MapByName("NEW");
    view->IsView = true;
    f.account.MapByName("INBOX/Work");
    EXPECT_EQ(f.account.MailboxNames(), (std::vector<std::string>{"", "INBOX", "INBOX/Work"}));
    EXPECT_TRUE(f.account.IsLocalView("NEW"));
    EXPECT_FALSE(f.account.IsLocalView("INBOX"));
    // Complete so far because the folders report no messages. With a count of 2 and one mail
    // listed the inbox becomes incomplete, and the second mail completes it.
    EXPECT_TRUE(f.account.IsComplete());
    f.inbox->exists = true;
    f.inbox->Count.Messages = 2;
    f.AddMail(f.inbox, 1, 1);
    EXPECT_EQ(f.account.IncompleteMap(), f.inbox);
    f.AddMail(f.inbox, 2, 2);
    EXPECT_TRUE(f.account.IsComplete());
    EXPECT_EQ(f.inbox->mails.SummarizeMailbox(), "INBOX");
    auto mail = f.inbox->mails.First();
    // The time is 13:07:09 UTC; the fixed offset of 3600 seconds makes it 14:07:09 in the title.
    mail->Date = data::Time::UnixFixed(1709644029, 0, 3600);
    mail->Subject = "Offer";
    EXPECT_EQ(mail->Title(), "2024-03-05 14:07:09 Offer");
}

// Flags lose their leading backslash or dollar sign, become lower case and are listed once. The
// spelling seen last is the one kept for the server.
TEST(MailFlags, JoinMailFlagsRemembersTheServerSpelling) {
    Fixture f;
    EXPECT_EQ(f.account.JoinMailFlags({"\\Seen", "$Junk", "\\Recent", "\\Seen"}),
              "seen junk recent");
    EXPECT_EQ(f.account.ServerFlag("junk"), "$Junk");
    (void)f.account.JoinMailFlags({"Junk"});
    EXPECT_EQ(f.account.ServerFlag("junk"), "Junk");
}

// The result tells whether the flags changed, not whether the word is now set.
TEST(MailFlags, SetFlaggedLocalChangesOnlyWhatIsNew) {
    Fixture f;
    auto mail = f.AddMail(f.inbox, 1, 1, "seen");
    EXPECT_FALSE(mail->SetFlaggedLocal("seen", true));
    EXPECT_FALSE(mail->SetFlaggedLocal("flagged", false));
    EXPECT_TRUE(mail->SetFlaggedLocal("junk", true));
    EXPECT_EQ(mail->Flags(), "seen junk");
    mail->Who.From = Contact("Ann", "ann@x");
    mail->Who.From->Protect = true;
    // A protected sender's mail is cleared of junk instead.
    EXPECT_TRUE(mail->SetFlaggedLocal("junk", true));
    EXPECT_EQ(mail->Flags(), "seen");
    // Flagged also matches part of a word: "see" is found in "seen".
    EXPECT_TRUE(mail->Flagged("see"));
}

// Writes down each call as "uid seq word YES" or "NO", so a test can compare exactly what would
// have gone out.
struct RecordingFlagServer : MailFlagServer {
    std::vector<std::string> sent;
    void SetFlaggedIMAP(const MailRef&, MailMap*, std::uint32_t uid, std::uint32_t seq,
                        const std::string& word, bool set) override {
        sent.push_back(std::to_string(uid) + " " + std::to_string(seq) + " " + word + " " +
                       (set ? "YES" : "NO"));
    }
};

TEST(MailFlags, OnlyChangesReachTheServerAndRefusedWordsStayLocal) {
    Fixture f;
    RecordingFlagServer server;
    f.account.flagServer = &server;
    auto mail = f.AddMail(f.inbox, 3, 30, "seen");
    f.account.SetFlagged(mail, "seen", true, false);    // present already: nothing sent
    f.account.SetFlagged(mail, "flagged", true, true);  // local: nothing sent
    f.account.SetFlagged(mail, "answered", true, false);
    mail->Who.From = std::make_shared<MailContact>(MailContact{.Protect = true});
    f.account.SetFlagged(mail, "junk", true, false);  // protected: cleared, nothing changed
    EXPECT_EQ(server.sent, (std::vector<std::string>{"30 3 answered YES"}));
    // A refused word is still set on the mail, but the count of sent calls stays at 1.
    f.account.RefuseFlag("deleted");
    f.account.SetFlagged(mail, "deleted", true, false);
    EXPECT_EQ(server.sent.size(), 1u);
    EXPECT_EQ(mail->Flags(), "seen flagged answered deleted");
}

// Store returns the mail that is kept: the given one when its UID is new, otherwise the stored one
// with the newcomer's SEQ and flags. Callers must go on with the returned mail.
TEST(MailStore, KnownUidUpdatesTheStoredMail) {
    Fixture f;
    auto first = std::make_shared<Mail>();
    first->UID = 9;
    first->SEQ = 1;
    first->Date = data::Now();
    first->SetFolder(f.inbox);
    EXPECT_EQ(f.account.Store(first), first);
    auto again = std::make_shared<Mail>();
    again->UID = 9;
    again->SEQ = 4;
    again->SetFlags("seen");
    again->SetFolder(f.inbox);
    EXPECT_EQ(f.account.Store(again), first);
    EXPECT_EQ(first->Seq(), 4u);
    EXPECT_EQ(first->Flags(), "seen");
    // The update did not add a second new mail. Taking the list also empties it, which the last
    // check relies on.
    EXPECT_EQ(f.account.TakeNewMails().size(), 1u);
    // Two local drafts stay two mails; an old mail is not new.
    for (int i = 0; i < 2; ++i) {
        auto draft = std::make_shared<Mail>();
        draft->SetFolder(f.inbox);
        (void)f.account.Store(draft);
    }
    EXPECT_EQ(f.inbox->mails.Size(), 3u);
    EXPECT_TRUE(f.account.TakeNewMails().empty());
}

}  // namespace
}  // namespace kestrel::mail
