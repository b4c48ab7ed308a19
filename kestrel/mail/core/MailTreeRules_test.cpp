/*
 * Checks the folder tree's rules on a ready-made account named "Test" with eight folders below its
 * root, adding folders or setting flags where a case needs them. Most tests call a rule and
 * compare its text, icon or list with a literal, so a changed wording or order shows up here. The
 * last test runs the sorted copy against a second thread that appends folders.
 */
#include "kestrel/mail/core/MailTreeRules.h"

#include <gtest/gtest.h>

#include <thread>

#include "kestrel/mail/core/mail_list_test.h"

namespace kestrel::mail {
namespace {

using testing::MailListAccount;

// Keeps the order of the folders, so that comparing the names also checks the sorting.
std::vector<std::string> TreeNames(const std::vector<MailMap*>& folders) {
    std::vector<std::string> names;
    for (const MailMap* folder : folders)
        names.push_back(folder->Name);
    return names;
}

// Each of the first five groups holds one folder here; the order by name shows in the last group,
// where "Project 2" comes before "Project 10".
TEST(MailTreeRules, ChildrenInGroupsThenNaturalNamesWithTheirIcons) {
    MailListAccount f;
    const std::vector<MailMap*> children = SortedMailMapChildren(f.account.TopMap());
    EXPECT_EQ(TreeNames(children),
              (std::vector<std::string>{"INBOX", "Sent", "NEW", "Drafts", "Trash", "Archief",
                                        "Project 2", "Project 10"}));
    std::vector<std::string_view> icons;
    // No contact test is passed, so these icons come from the state and the name alone.
    for (const MailMap* child : children)
        icons.push_back(MailMapIcon(*child, nullptr));
    EXPECT_EQ(icons, (std::vector<std::string_view>{"next", "previous", "filter", "work", "delete",
                                                    "database", "folder", "folder"}));
    // The engine's own list keeps the order in which the folders were listed.
    EXPECT_EQ(TreeNames(f.account.TopMap().Children()),
              (std::vector<std::string>{"INBOX", "Sent", "Drafts", "Trash", "Project 10",
                                        "Project 2", "Archief", "NEW"}));
}

TEST(MailTreeRules, TextsShowCountsButABareEmptyFolder) {
    MailListAccount f;
    EXPECT_EQ(MailMapText(f.account.TopMap()), "Test [0]");
    EXPECT_EQ(MailMapText(*f.inbox), "INBOX");
    // The root's count is its own number: 7 here beside an inbox of 3, with neither derived from
    // the other.
    f.account.TopMap().Count.Messages = 7;
    f.inbox->Count.Messages = 3;
    EXPECT_EQ(MailMapText(f.account.TopMap()), "Test [7]");
    EXPECT_EQ(MailMapText(*f.inbox), "INBOX [3]");
}

TEST(MailTreeRules, NameIcons) {
    // Several rows mark where the first word ends: "Inbox-old" stops at the hyphen, "2024 Bills"
    // starts with "2024" and so misses "bills", and the name of two "é" and an "n" leaves just
    // "n". "my_junk" stays one word because of its underscore.
    const struct {
        std::string_view name, icon;
    } cases[] = {
        {"Sent items", "previous"},
        {"SENT", "previous"},
        {"Verzonden berichten", "previous"},
        {"Inbox-old", "next"},
        {"Concepten", "work"},
        {"Prullenbak", "delete"},
        {"Spam", "no-entry"},
        {"Bewaren 2023", "database"},
        {"Bills 2024", "money"},
        {"2024 Bills", "folder"},
        {"Klanten", "contact"},
        {"Belangrijk!", "alert"},
        {"Starred", "yellow star"},
        {"Met ster", "yellow star"},
        {"Met sterren", "folder"},
        {"\xC3\xA9\xC3\xA9n", "folder"},
        {"--", "folder"},
        {"Sent\xC3\xA9", "previous"},
        {"my_junk", "folder"},
        {"junk_mail", "folder"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MailMapNameIcon(c.name), c.icon) << c.name;
}

TEST(MailTreeRules, FolderIconsByStateBeforeName) {
    MailListAccount f;
    MailMap* acme = f.Folder("Acme");
    // The name alone would give "next"; the junk flag set below has to win over it.
    MailMap* flaggedJunk = f.Folder("Inbox copy");
    flaggedJunk->Flags = "junk";
    MailMap* flaggedSent = f.Folder("Letters");
    flaggedSent->Flags = "sent";
    MailMap* flaggedDraft = f.Folder("Notes");
    flaggedDraft->Flags = "draft";
    // A blank name gets the plain icon even though a contact test is passed along with it.
    MailMap* blank = f.Folder(" ");
    // Matches the lower-case ID alone, so "Acme" is found only if the rule lowers the name before
    // asking.
    const BooksContactTest acmeIsContact = [](std::string_view id) { return id == "acme"; };
    EXPECT_EQ(MailMapIcon(*acme, acmeIsContact), "contact");
    EXPECT_EQ(MailMapIcon(*acme, nullptr), "folder");
    EXPECT_EQ(MailMapIcon(*flaggedJunk, acmeIsContact), "no-entry");
    EXPECT_EQ(MailMapIcon(*flaggedSent, nullptr), "previous");
    EXPECT_EQ(MailMapIcon(*flaggedDraft, nullptr), "work");
    EXPECT_EQ(MailMapIcon(*blank, acmeIsContact), "folder");
    EXPECT_EQ(MailMapIcon(f.account.TopMap(), nullptr), "e-mail");
    // The same root shown twice: its icon follows the account's lock, not its name.
    f.account.SetLocked(true);
    EXPECT_EQ(MailMapIcon(f.account.TopMap(), nullptr), "lock");
}

TEST(MailTreeRules, NewNamesAreRefusedWithTheirNote) {
    // "a.b" appears twice to show the separator at work: refused where "." separates levels,
    // allowed where no separator is given. "a  b", ".hidden" and "a:b" hold no separator and fail
    // as file names.
    const struct {
        std::string_view name, separator, note;
    } cases[] = {
        {"Reports", "/", ""},
        {"Reports 2024", "/", ""},
        {"", "/", "Name required"},
        {"   ", "/", "Name required"},
        {"a/b", "/", "Name contains invalid characters"},
        {"a.b", ".", "Name contains invalid characters"},
        {"a.b", "", ""},
        {"a  b", "/", "Name contains invalid characters"},
        {".hidden", "/", "Name contains invalid characters"},
        {"a:b", "/", "Name contains invalid characters"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MailMapNameRefusal(c.name, c.separator), c.note) << c.name;
}

TEST(MailTreeRules, UsedNamesCompareAsPathNames) {
    MailListAccount f;
    EXPECT_TRUE(MailMapNameUsed(f.account, "archief", nullptr));
    // The leading space and the trailing dot do not count in a path name, so this is "Project 2"
    // again.
    EXPECT_TRUE(MailMapNameUsed(f.account, " Project 2.", nullptr));
    // The folder itself is excepted, as when it is renamed to its own name in another form.
    EXPECT_FALSE(MailMapNameUsed(f.account, "Archief", f.archief));
    // "Test" is the root's name, which does not count as used.
    EXPECT_FALSE(MailMapNameUsed(f.account, "Test", nullptr));
    EXPECT_FALSE(MailMapNameUsed(f.account, "Reports", nullptr));
}

TEST(MailTreeRules, AnExpandedAccountOpensItsParentsAndReselectsTheLastUsedFolder) {
    MailListAccount f;
    // Makes a chain three levels deep, so that the expanded folders include a parent that is
    // itself a child.
    MailMap* drafts2 = f.Folder("Project 2/Drafts 2");
    MailMap* old = f.Folder("Project 2/Drafts 2/Old");
    struct Case {
        bool expand;
        MailLastUsed lastUsed;
        MailMap* current;
    };
    const std::vector<Case> cases{
        {true, {.Provider = "Test", .Mailbox = "Project 2/Drafts 2/Old"}, old},
        {true, {.Provider = "Test", .Mailbox = "INBOX"}, f.inbox},
        // Another account's folder of that name, or none remembered: nothing becomes current.
        {true, {.Provider = "Other", .Mailbox = "INBOX"}, nullptr},
        {true, {}, nullptr},
        {false, {.Provider = "Test", .Mailbox = "INBOX"}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastUsed.Provider + " " + c.lastUsed.Mailbox);
        f.account.Expand = c.expand;
        // Starts at the root, so the whole account is searched for the last-used folder.
        const OpenedMailTree opened = OpenMailTree(f.account.TopMap(), c.lastUsed);
        EXPECT_EQ(opened.current, c.current);
        if (c.expand)
            EXPECT_EQ(opened.expanded,
                      (std::vector<MailMap*>{&f.account.TopMap(), f.project2, drafts2}));
        else
            EXPECT_TRUE(opened.expanded.empty());
    }
}

TEST(MailTreeRules, MoveTargetsLeaveOutTheFolderItsSubtreeTrashAndViews) {
    MailListAccount f;
    f.Folder("Project 2/Drafts 2");
    // The trash folder as the engine knows it by its flag word.
    f.trash->Flags = "thrash";
    // Listed but not selectable, so it must appear in neither list of targets below.
    MailMap* noSelect = f.Folder("Old");
    noSelect->Flags = "noselect";
    // "Drafts 2" drops out together with its parent "Project 2", while the targets of the inbox
    // below include both. The order is that of the engine's list, with "Project 10" before
    // "Project 2", not the sorted one of the tree.
    EXPECT_EQ(MailMapMoveTargets(*f.project2),
              (std::vector<std::string>{"INBOX", "Sent", "Drafts", "Project 10", "Archief"}));
    EXPECT_EQ(MailMapMoveTargets(*f.inbox),
              (std::vector<std::string>{"Sent", "Drafts", "Project 10", "Project 2",
                                        "Project 2/Drafts 2", "Archief"}));
    // Once the account is locked, no folder is left as a target.
    f.account.SetLocked(true);
    EXPECT_TRUE(MailMapMoveTargets(*f.inbox).empty());
}

TEST(MailTreeRules, Questions) {
    MailListAccount f;
    // The view question prints the unique name, whereas the other folder questions print the
    // mailbox, so it has to be set here.
    f.archief->uniqueName = "Archief";
    // The spaces inside the quotes belong to the text, since its pieces are joined by spaces.
    EXPECT_EQ(ViewSwitchQuestion(*f.archief),
              "Mail map \" Archief \" contain ONLY e-mails that are ALREADY shown in other "
              "mail-maps?");
    EXPECT_EQ(ViewSwitchQuestion(*f.view),
              "Mail map \" NEW \" contains e-mails that are not shown in other mail-maps?");
    EXPECT_EQ(DeleteMailMapQuestion(*f.project2, 3),
              "Delete MailMap \"Project 2\" containing 3 e-mails?");
    EXPECT_EQ(DeleteMailMapFinalQuestion(1, 3),
              "Final confirmation to delete 1 MailMaps and to delete 3 e-mails?");
    EXPECT_EQ(MailMapRemovedNote(*f.project2), "!MailMap \"Project 2\" removed from server");
    EXPECT_EQ(RebuildMailMapQuestion(*f.inbox), "Download MailMap \"INBOX\" again ?");
    EXPECT_EQ(MoveMailMapQuestion(*f.project2), "Move mailbox \"Project 2\" to:");
    EXPECT_TRUE(IsSureAnswer("i am sure"));
    EXPECT_TRUE(IsSureAnswer(" I AM SURE "));
    EXPECT_FALSE(IsSureAnswer("No No No"));
    EXPECT_EQ(MailSeparator(f.account), "/");
}

TEST(MailTreeRules, ARebuildAsksFirstAboveAHundredMessages) {
    MailListAccount f;
    // 100 and 101 stand on either side of the limit; 0 and 5000 are the plain cases.
    for (const auto& [messages, asks] : std::vector<std::pair<std::uint32_t, bool>>{
             {0, false}, {100, false}, {101, true}, {5000, true}}) {
        f.inbox->Count.Messages = messages;
        EXPECT_EQ(RebuildAsksFirst(*f.inbox), asks) << messages;
    }
}

// The tree used to sort the engine's child list in place while a listing appended to it.
TEST(MailTreeRules, SortingCopiesWhileTheEngineAppends) {
    MailListAccount f;
    // Every new name appends a folder to the root's child list while the loop below copies and
    // sorts that same list.
    std::thread lister([&] {
        for (int i = 0; i < 300; ++i)
            f.account.MapByName("Listed " + std::to_string(i));
    });
    std::size_t last = 0;
    for (int round = 0; round < 300; ++round) {
        const std::vector<MailMap*> sorted = SortedMailMapChildren(f.account.TopMap());
        // Folders are added and none removed, so a later copy may not be shorter than an earlier
        // one. How many each round sees depends on the threads' timing.
        EXPECT_GE(sorted.size(), last);
        last = sorted.size();
    }
    // From here on the list no longer changes, so exact numbers can be checked.
    lister.join();
    const std::vector<MailMap*> listed = f.account.TopMap().Children();
    // The 8 folders of the fixture and the 300 added ones.
    EXPECT_EQ(listed.size(), 308u);
    EXPECT_EQ(listed.back()->Name, "Listed 299");
    // Five folders of the leading groups take 0 to 4, "Archief" 5 and the 300 "Listed" ones 6 to
    // 305, which puts "Project 2" at 306 and "Project 10" last at 307.
    EXPECT_EQ(SortedMailMapChildren(f.account.TopMap())[306]->Name, "Project 2");
}

}  // namespace
}  // namespace kestrel::mail
