// The contact finder over 10,000 stored contacts: the type-ahead list of every contact and of a
// search (the goal: under 10 ms), and the sort by the last time written to (the goal: under
// 20 ms) beside a plain stable sort of the same contacts by that time taken beforehand.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "kestrel/mail/core/MailContactFinder.h"

namespace kestrel::mail {
namespace {

constexpr int kBenchContacts = 10000;

// Contacts at 40 domains, a third never written to, the rest over two years of days.
MailContacts FinderBenchContacts() {
    std::mt19937 random(10000);
    MailContacts contacts;
    for (int i = 0; i < kBenchContacts; ++i) {
        const std::uint32_t pick = random();
        auto contact = std::make_shared<MailContact>(MailContact{
            .Name = "Person " + std::to_string(i),
            .Email = "p" + std::to_string(i) + "@domain" + std::to_string(pick % 40) + ".org"});
        if (pick % 3 != 0) contact->LastSent = data::Time::Unix(1700000000 + (pick % 730) * 86400);
        contacts.push_back(std::move(contact));
    }
    return contacts;
}

void ListEveryContact(benchmark::State& state) {
    const MailContacts contacts = FinderBenchContacts();
    for (auto _ : state)
        benchmark::DoNotOptimize(EmailContactsLike(contacts, ""));
}
BENCHMARK(ListEveryContact)->Unit(benchmark::kMillisecond);

void ListContactsOfADomain(benchmark::State& state) {
    const MailContacts contacts = FinderBenchContacts();
    for (auto _ : state)
        benchmark::DoNotOptimize(EmailContactsLike(contacts, "domain7."));
}
BENCHMARK(ListContactsOfADomain)->Unit(benchmark::kMillisecond);

void ListContactsOfNoMatch(benchmark::State& state) {
    const MailContacts contacts = FinderBenchContacts();
    for (auto _ : state)
        benchmark::DoNotOptimize(EmailContactsLike(contacts, "nobody"));
}
BENCHMARK(ListContactsOfNoMatch)->Unit(benchmark::kMillisecond);

void SortContactsByLastWritten(benchmark::State& state) {
    const MailContacts contacts = FinderBenchContacts();
    for (auto _ : state) {
        MailContacts rows = contacts;
        std::stable_sort(rows.begin(), rows.end(), [](const ContactRef& a, const ContactRef& b) {
            return WrittenToBefore(*a, *b);
        });
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(SortContactsByLastWritten)->Unit(benchmark::kMillisecond);

void StableSortByPrecomputedTime(benchmark::State& state) {
    const MailContacts contacts = FinderBenchContacts();
    std::vector<std::pair<data::Time, int>> keys;
    for (int i = 0; i < kBenchContacts; ++i)
        keys.emplace_back(contacts[static_cast<std::size_t>(i)]->LastSent, i);
    for (auto _ : state) {
        auto rows = keys;
        std::stable_sort(rows.begin(), rows.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(StableSortByPrecomputedTime)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrel::mail
