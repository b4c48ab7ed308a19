/*
 * Checks the mail list's sort and the helpers that find the current row again or decide on
 * fetching more. The cases with a few hand-made mails spell out the expected order as lists of
 * subjects. The two randomised tests compare vectors of mail references instead, because their
 * subjects repeat. One holds the sort against itself over shuffled input, the other against a
 * stable sort by RuleBefore, which restates the text and folder rules as a plain comparison of two
 * mails. A change to those rules in the sort therefore has to be made in RuleBefore too.
 */
#include "kestrel/mail/core/MailListSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

#include "data/Strings.h"
#include "kestrel/mail/core/MailFolders.h"
#include "kestrel/mail/core/mail_list_test.h"

namespace kestrel::mail {
namespace {

using testing::Contact;
using testing::MailListAccount;

// Despite its name this sorts nothing: it reads the subjects in the order the rows already have.
std::vector<std::string> SortSubjects(const std::vector<MailRef>& rows) {
    std::vector<std::string> subjects;
    for (const MailRef& mail : rows)
        subjects.push_back(mail->Subject);
    return subjects;
}

// Takes the rows by value, so the caller's vector keeps its order and one set of rows can be
// sorted by column after column. Only the references are copied; the mails are shared.
std::vector<std::string> SortedSubjects(std::vector<MailRef> rows, MailColumn column,
                                        bool descending) {
    SortMailRows(rows, column, descending);
    return SortSubjects(rows);
}

std::vector<std::string> Reversed(std::vector<std::string> texts) {
    std::reverse(texts.begin(), texts.end());
    return texts;
}

// The dated mails come first by date and UID: d1 (seq 6), d3 (seq 4), d3 (seq 5), d5 (seq 2). The
// undated 1 and 3 are below 6 and so go before d1. The undated 9 is below none of the dated
// numbers and is left for the end.
TEST(MailListSort, UndatedMailsKeepTheirPlaceBySequenceAmongTheDated) {
    MailListAccount f;
    const auto day = [](int d) { return data::Time::Date(2024, 3, d); };
    std::vector<MailRef> rows{
        f.AddMail(f.inbox, {.subject = "d5 seq2", .date = day(5), .uid = 12, .seq = 2}),
        f.AddMail(f.inbox, {.subject = "zero seq3", .uid = 13, .seq = 3}),
        f.AddMail(f.inbox, {.subject = "d1 seq6", .date = day(1), .uid = 16, .seq = 6}),
        f.AddMail(f.inbox, {.subject = "zero seq1", .uid = 11, .seq = 1}),
        f.AddMail(f.inbox, {.subject = "d3 seq4", .date = day(3), .uid = 14, .seq = 4}),
        f.AddMail(f.inbox, {.subject = "zero seq9", .uid = 19, .seq = 9}),
        f.AddMail(f.inbox, {.subject = "d3 seq5 uid 15", .date = day(3), .uid = 15, .seq = 5}),
    };
    // The two mails of day 3 tie on the date, so UID 14 goes before UID 15.
    const std::vector<std::string> ascending{"zero seq1",      "zero seq3", "d1 seq6",  "d3 seq4",
                                             "d3 seq5 uid 15", "d5 seq2",   "zero seq9"};
    EXPECT_EQ(SortedSubjects(rows, MailColumn::Date, false), ascending);
    // An exact mirror is expected, which holds here because no two mails are equal in all that is
    // compared.
    EXPECT_EQ(SortedSubjects(rows, MailColumn::Date, true), Reversed(ascending));
}

TEST(MailListSort, ColumnsOrderAsTheListShowsThem) {
    MailListAccount f;
    const auto ann = Contact("Ann", "ann@a.org");
    const auto bob = Contact("Bob", "bob@b.org");
    const data::Time early = data::Time::Date(2024, 1, 1), late = data::Time::Date(2024, 2, 1);
    // The Map column compares uniqueName, so the names are set here before any sort. In natural
    // order "Project 2" goes before "Project 10"; in byte order it would go after.
    f.project2->uniqueName = "Project 2";
    f.project10->uniqueName = "Project 10";
    std::vector<MailRef> rows{
        f.AddMail(f.project10, {.from = bob,
                                .subject = "Re: item 10",
                                .date = late,
                                .uid = 5,
                                .seq = 1,
                                .size = 10,
                                .to = ann}),
        f.AddMail(f.project2,
                  {.from = ann, .subject = "item 2", .date = late, .uid = 4, .seq = 2, .size = 10}),
        f.AddMail(f.project2, {.from = ann,
                               .subject = "Item 10",
                               .date = early,
                               .uid = 3,
                               .seq = 1,
                               .size = 10,
                               .to = bob}),
        f.AddMail(f.project10, {.subject = "nobody", .date = late, .uid = 2, .seq = 2, .size = 5}),
    };
    rows[1]->Label = "b";
    rows[2]->Label = "a";
    // A mail without a sender counts as one with an empty name and goes first. Ann's two mails are
    // then parted by subject in natural order, 2 before 10.
    EXPECT_EQ(SortedSubjects(rows, MailColumn::From, false),
              (std::vector<std::string>{"nobody", "item 2", "Item 10", "Re: item 10"}));
    // "item 2" and "nobody" have no recipient and tie on the empty name, so the subject decides.
    // Ann and Bob follow.
    EXPECT_EQ(SortedSubjects(rows, MailColumn::To, false),
              (std::vector<std::string>{"item 2", "nobody", "Re: item 10", "Item 10"}));
    // Subjects without their markers, in byte order: "Item 10" before "item 10" before "item 2".
    EXPECT_EQ(SortedSubjects(rows, MailColumn::Subject, false),
              (std::vector<std::string>{"Item 10", "Re: item 10", "item 2", "nobody"}));
    // Size 5 goes first. Of the three mails of size 10, the early one leads, and the two of equal
    // date fall back to UID 4 before UID 5.
    EXPECT_EQ(SortedSubjects(rows, MailColumn::Size, false),
              (std::vector<std::string>{"nobody", "Item 10", "item 2", "Re: item 10"}));
    // The first and last mails have no label and tie, so UID 2 goes before UID 5; then come "a"
    // and "b".
    EXPECT_EQ(SortedSubjects(rows, MailColumn::Label, false),
              (std::vector<std::string>{"nobody", "Re: item 10", "Item 10", "item 2"}));
    // Sequence numbers count only within a folder: both of Project 2's mails (1, 2) go before
    // Project 10's (1, 2).
    EXPECT_EQ(SortedSubjects(rows, MailColumn::Map, false),
              (std::vector<std::string>{"Item 10", "item 2", "Re: item 10", "nobody"}));
    EXPECT_EQ(SortedSubjects(rows, MailColumn::Map, true),
              (std::vector<std::string>{"nobody", "Re: item 10", "item 2", "Item 10"}));
}

// Mails with zero and equal dates, no sender and no recipient: every column's order is one total
// order, whatever order the rows came in, and descending is its mirror.
TEST(MailListSort, EveryColumnIsOneOrderWhateverTheInput) {
    MailListAccount f;
    std::mt19937 random(35);
    std::vector<MailRef> rows;
    MailMap* folders[] = {f.inbox, f.sent, f.project2, f.project10};
    for (std::uint32_t i = 0; i < 200; ++i) {
        // One number decides all the varied fields, so they are linked. A pick of 12 gives the
        // subject "Re: 5", no date, size 2, sender Bob, no recipient, the inbox and an empty
        // label.
        const std::uint32_t pick = random();
        // UIDs fall from 1000 to 801 while sequence numbers rise from 1 to 200. No UID repeats, so
        // the final tie-break always decides and the result cannot depend on the input order.
        MailListAccount::MailSpec spec{
            .subject = (pick % 3 == 0 ? "Re: " : "") + std::to_string(pick % 7),
            .date = pick % 4 == 0 ? data::Time() : data::Time::Date(2024, 1, 1 + pick % 3),
            .uid = 1000 - i,
            .seq = i + 1,
            .size = static_cast<std::int64_t>(pick % 5)};
        if (pick % 5 != 0) spec.from = Contact(pick % 2 ? "Ann" : "Bob");
        if (pick % 6 != 0) spec.to = Contact(pick % 3 ? "Carl" : "Dirk");
        rows.push_back(f.AddMail(folders[pick % 4], std::move(spec)));
        rows.back()->Label = pick % 2 ? "x" : "";
    }
    // The Map column reads uniqueName through the mail's folder at the time of the sort, so
    // setting it after the mails were added is early enough.
    for (MailMap* folder : folders)
        folder->uniqueName = folder->Name;
    for (int column = 0; column < kMailColumnCount; ++column) {
        const auto byColumn = static_cast<MailColumn>(column);
        std::vector<MailRef> first = rows;
        SortMailRows(first, byColumn, false);
        for (int round = 0; round < 3; ++round) {
            std::vector<MailRef> shuffled = rows;
            std::shuffle(shuffled.begin(), shuffled.end(), random);
            SortMailRows(shuffled, byColumn, false);
            // Compares references, so two different mails with the same subject do not pass for
            // each other.
            EXPECT_EQ(shuffled, first) << column;
            // Starts from the ascending result, not a fresh shuffle. Reversing the descending rows
            // gives the ascending list only because no two mails tie; equal rows would keep their
            // input order both ways.
            SortMailRows(shuffled, byColumn, true);
            std::reverse(shuffled.begin(), shuffled.end());
            EXPECT_EQ(shuffled, first) << column;
        }
    }
}

// The columns' rules, one comparison of two mails each, as the list states them.
bool RuleBefore(const Mail& a, const Mail& b, MailColumn column) {
    // A missing sender gives the empty name, the same value as a sender whose name is empty, so
    // the two tie.
    const auto fromName = [](const Mail& mail) {
        return mail.Who.From ? mail.Who.From->Name : std::string();
    };
    const auto toName = [](const Mail& mail) {
        return mail.Who.To.empty() || !mail.Who.To.front() ? std::string()
                                                           : mail.Who.To.front()->Name;
    };
    // Subjects are compared without their reply markers, so "Re: item 2" and "item 2" tie and the
    // UID parts them.
    const std::string subjectA = MailSubject(a.Subject), subjectB = MailSubject(b.Subject);
    switch (column) {
        case MailColumn::From:
            if (fromName(a) != fromName(b)) return fromName(a) < fromName(b);
            // Only the From column compares subjects in natural order. "item 2" goes before "item
            // 10" here, but after it in the To and Subject columns, which compare bytes.
            if (int c = data::StringCompare(subjectA, subjectB, true); c != 0) return c < 0;
            break;
        case MailColumn::To:
            if (toName(a) != toName(b)) return toName(a) < toName(b);
            if (subjectA != subjectB) return subjectA < subjectB;
            break;
        case MailColumn::Subject:
            if (subjectA != subjectB) return subjectA < subjectB;
            break;
        case MailColumn::Label:
            if (a.Label != b.Label) return a.Label < b.Label;
            break;
        case MailColumn::Map:
            // Mails of different folders are ordered by folder alone, and both must have one, as
            // the names are read without a null check.
            if (a.Folder() != b.Folder()) {
                const std::string& nameA = a.Folder()->uniqueName;
                const std::string& nameB = b.Folder()->uniqueName;
                if (int c = data::StringCompare(nameA, nameB, true); c != 0) return c < 0;
                if (nameA != nameB) return nameA < nameB;
                // Folders of the same name still need a fixed order, or their mails would mix by
                // sequence number. std::less orders any two pointers, which the built-in < does
                // not promise.
                return std::less<const MailMap*>()(a.Folder(), b.Folder());
            }
            if (a.SEQ != b.SEQ) return a.SEQ < b.SEQ;
            break;
        // Date and Size have no rule here and would compare by UID alone, so callers pass only the
        // other five columns.
        default:
            break;
    }
    // Mails with equal UIDs go neither before nor after each other, which leaves their order to
    // the stable sort.
    return a.UID < b.UID;
}

// Names, subjects, labels and folder names that differ only in digits, leading zeros, letter
// case, accents, bytes between the capitals and the small letters, or not at all; UIDs that
// repeat, so that equal rows must keep their order. Each text column sorts as a stable sort by
// its rule does, both ways.
TEST(MailListSort, TextColumnsOrderAsTheirRulesSay) {
    MailListAccount f;
    // Names sort by unsigned bytes: "a\x01" before "a\xff", and "Ann02", "Ann10", "Ann2" in that
    // order.
    const std::vector<std::string> names{"",      "Ann",   "ann",   "Ann ", "Émile", "émile",
                                         "Zoë",   "Zoe",   "_x",    "[x",   "Ann2",  "Ann10",
                                         "Ann02", "a\xff", "a\x01", "Bob"};
    // The two long numbers exceed 64 bits, so a comparison that read digits into such an integer
    // would overflow.
    const std::vector<std::string> subjects{"",
                                            "item 2",
                                            "Item 2",
                                            "item 10",
                                            "item 010",
                                            "item 0",
                                            "item 00",
                                            "Re: item 2",
                                            "Fwd: Re: item 10",
                                            "re:item 2",
                                            "item2b",
                                            "item 2b",
                                            "item 2 b",
                                            "ÉTÉ",
                                            "été",
                                            "a_b",
                                            "a[b",
                                            "a9",
                                            "a:",
                                            "a/",
                                            "99999999999999999999 x",
                                            "100000000000000000000 x",
                                            "x 7",
                                            "X 07",
                                            "Re:   "};
    const std::vector<std::string> labels{"", "a", "A", "b", "a b", "é"};
    std::vector<ContactRef> people;
    for (const std::string& name : names)
        people.push_back(Contact(name));
    // The null person stands beside the one with the empty name, and both must get the same rank.
    people.push_back(nullptr);
    // Two folders are both called "Box 2", so only their addresses keep their mails apart.
    f.inbox->uniqueName = "Box 2";
    f.sent->uniqueName = "box 10";
    f.project2->uniqueName = "Box 02";
    f.project10->uniqueName = "Box 2";
    MailMap* folders[] = {f.inbox, f.sent, f.project2, f.project10};
    std::mt19937 random(3510);
    std::vector<MailRef> rows;
    // With 600 rows and only 40 possible UIDs, repeats are certain.
    for (std::uint32_t i = 0; i < 600; ++i) {
        MailListAccount::MailSpec spec{.from = people[random() % people.size()],
                                       .subject = subjects[random() % subjects.size()],
                                       .uid = static_cast<std::uint32_t>(random() % 40),
                                       .seq = static_cast<std::uint32_t>(random() % 40),
                                       .to = people[random() % people.size()]};
        rows.push_back(f.AddMail(folders[random() % 4], std::move(spec)));
        rows.back()->Label = labels[random() % labels.size()];
    }
    for (const MailColumn column : {MailColumn::From, MailColumn::To, MailColumn::Subject,
                                    MailColumn::Label, MailColumn::Map}) {
        for (const bool descending : {false, true}) {
            std::vector<MailRef> expected = rows;
            // Descending swaps the arguments instead of reversing the result: equal rows at
            // positions 5 and 9 stay in that order both ways.
            std::stable_sort(expected.begin(), expected.end(),
                             [column, descending](const MailRef& a, const MailRef& b) {
                                 return descending ? RuleBefore(*b, *a, column)
                                                   : RuleBefore(*a, *b, column);
                             });
            std::vector<MailRef> sorted = rows;
            SortMailRows(sorted, column, descending);
            EXPECT_TRUE(sorted == expected) << static_cast<int>(column) << " " << descending;
        }
    }
}

TEST(MailListSort, TheLastUsedOrRememberedMailIsCurrentAgain) {
    MailListAccount f;
    f.account.MailsDirName = "/mails";
    std::vector<MailRef> rows;
    for (std::uint32_t i = 1; i <= 5; ++i) {
        rows.push_back(f.AddMail(f.inbox, {.from = Contact("Ann"),
                                           .subject = "Mail " + std::to_string(i),
                                           .date = data::Time::Date(2024, 3, static_cast<int>(i)),
                                           .uid = i,
                                           .seq = i}));
    }
    // The five mails must differ in MailDirName, because the first match wins and another mail
    // could otherwise be found first in some order.
    const MailLastUsed lastUsed = LastUsedOf(*rows[1]);
    EXPECT_EQ(lastUsed.Provider, "Test");
    EXPECT_EQ(lastUsed.Mailbox, "INBOX");
    EXPECT_EQ(lastUsed.Mail, MailDirName(*rows[1]));
    for (int column = 0; column < kMailColumnCount; ++column) {
        for (bool descending : {false, true}) {
            std::vector<MailRef> sorted = rows;
            SortMailRows(sorted, static_cast<MailColumn>(column), descending);
            // With no remembered mail, only the last-used values can match.
            const auto row = CurrentRowAfterSort(sorted, nullptr, lastUsed);
            ASSERT_TRUE(row);
            EXPECT_EQ(sorted[*row], rows[1]);
            // The reverse case: empty last-used values do not match the account name "Test", so
            // only the remembered mail is found.
            const auto remembered = CurrentRowAfterSort(sorted, rows[3], {});
            ASSERT_TRUE(remembered);
            EXPECT_EQ(sorted[*remembered], rows[3]);
        }
    }
    // The account matches but the mails lie in INBOX, so no row is found and the result is empty.
    EXPECT_FALSE(CurrentRowAfterSort(rows, nullptr, {.Provider = "Test", .Mailbox = "Sent"}));
    // A mail of the same message ID is found as the mail itself; IDs compare byte for byte, so
    // a mail without one finds the first row without one.
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i]->ID = "m" + std::to_string(i) + "@x";
    Mail copy;
    copy.ID = "m4@x";
    // The copy is not in the list, so its address matches nothing and the ID alone finds row 4.
    EXPECT_EQ(RowOfMail(rows, copy), 4u);
    EXPECT_EQ(RowOfMail(rows, *rows[2]), 2u);
    rows[1]->ID.clear();
    rows[3]->ID.clear();
    // Rows 1 and 3 now both have an empty ID, and row 1 is reached before the mail's own row.
    EXPECT_EQ(RowOfMail(rows, *rows[3]), 1u);
    EXPECT_FALSE(RowOfMail(rows, Mail{}) == 0u);
}

TEST(MailListSort, OnlyTheLastRowOfANewestFirstListAsksForMore) {
    MailListAccount f;
    const data::Time now = data::Time::Date(2024, 3, 5, 12, 0, 0);
    // Three seconds before now, just over the limit of two.
    f.inbox->Synced = data::Time::Date(2024, 3, 5, 11, 59, 57);
    // Row 9 is the last of 10, since rows count from 0. The refusals below each change one
    // condition of this case.
    EXPECT_TRUE(WantsNextBlock(MailColumn::Date, true, 9, 10, *f.inbox, now));
    EXPECT_TRUE(WantsNextBlock(MailColumn::Size, true, 9, 10, *f.inbox, now));
    EXPECT_FALSE(WantsNextBlock(MailColumn::Date, false, 9, 10, *f.inbox, now));
    EXPECT_FALSE(WantsNextBlock(MailColumn::From, true, 9, 10, *f.inbox, now));
    EXPECT_FALSE(WantsNextBlock(MailColumn::Date, true, 8, 10, *f.inbox, now));
    // Exactly two seconds old is not yet enough, as the age must be greater than two.
    f.inbox->Synced = data::Time::Date(2024, 3, 5, 11, 59, 58);
    EXPECT_FALSE(WantsNextBlock(MailColumn::Date, true, 9, 10, *f.inbox, now));
}

}  // namespace
}  // namespace kestrel::mail
