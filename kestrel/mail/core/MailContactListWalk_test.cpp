/*
 * Sets four reading threads against one sorting thread on a shared contact list. The walkers count
 * broken and finished walks in atomics, while the main thread sorts through the table, then raises
 * the stop flag and joins them before reading the counts.
 */
#include "kestrel/mail/core/MailContactTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "kestrel/mail/core/contact_test.h"

namespace kestrel::mail {
namespace {

using testing::Contact;

// The engine's tasks walk the stored contacts while the table sorts them over and over: every
// walk sees one whole list, each contact once. Run under ASan in the normal native build and
// under TSan by hand.
TEST(MailContactListWalk, FourWalkersSeeWholeListsWhileTheTableSortsAThousandTimes) {
    constexpr std::size_t kContacts = 300;
    MailContacts contacts;
    for (std::size_t i = 0; i < kContacts; ++i) {
        // 7919 and 300 share no factor, so the names are all different but out of order: contact 1
        // gets "Name 119".
        auto contact = Contact("Name " + std::to_string((i * 7919) % kContacts),
                               "user" + std::to_string(i) + "@host" + std::to_string(i % 13));
        // Only 17 different counts and 5 labels among 300 contacts, so sorts by these values meet
        // many ties.
        contact->Sent = static_cast<std::int64_t>((i * 31) % 17);
        contact->Label = std::to_string(i % 5) + "#Label";
        contacts.push_back(contact);
    }
    MailContactList list;
    list.Replace(contacts);
    MailContactRegistry registry;
    MailContactTable table({.list = list, .registry = registry});
    table.ResetRows({});

    std::atomic<bool> stop{false};
    std::atomic<int> broken{0}, walks{0};
    std::vector<std::thread> walkers;
    for (int w = 0; w < 4; ++w) {
        walkers.emplace_back([&] {
            // The check comes after the walk, so each walker finishes at least one even if the
            // sorting ends before it starts.
            do {
                const auto walked = list.Load();
                std::size_t letters = 0;
                std::vector<const MailContact*> seen;
                for (const ContactRef& contact : *walked) {
                    letters += contact->Name.size() + contact->Email.size();
                    seen.push_back(contact.get());
                }
                // Sorting the addresses puts a contact listed twice side by side, where
                // adjacent_find sees it.
                std::sort(seen.begin(), seen.end());
                if (walked->size() != kContacts || letters == 0 ||
                    std::adjacent_find(seen.begin(), seen.end()) != seen.end())
                    ++broken;
                ++walks;
            } while (!stop.load());
        });
    }
    for (int sort = 0; sort < 1000; ++sort) {
        // Goes through the columns in turn; the order flips after each full round, so each column
        // is sorted both ways.
        const int column = sort % kMailContactColumnCount;
        const auto order =
            (sort / kMailContactColumnCount) % 2 ? data::SortDescending : data::SortAscending;
        (void)table.Sort(column, order, sort % static_cast<int>(kContacts));
    }
    stop = true;
    for (std::thread& walker : walkers)
        walker.join();
    EXPECT_EQ(broken.load(), 0);
    EXPECT_GT(walks.load(), 0);
    EXPECT_EQ(list.Size(), kContacts);
    EXPECT_EQ(table.RowCount(), static_cast<int>(kContacts));
}

}  // namespace
}  // namespace kestrel::mail
