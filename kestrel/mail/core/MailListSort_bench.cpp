// The mail list's sort by each column over 100,000 mails (the goal: under 150 ms each), beside a
// plain stable sort of the same rows by a key taken beforehand, and a header search over them
// (the goal: under 100 ms).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "kestrel/mail/core/MailListRows.h"
#include "kestrel/mail/core/MailListSort.h"
#include "kestrel/mail/core/MailModel.h"

namespace kestrel::mail {
namespace {

constexpr std::uint32_t kBenchMails = 100000;

// An account whose INBOX holds the mails: 300 senders and recipients, subjects with and without
// reply markers, a tenth without a date, a few hundred distinct sizes.
struct MailSortBench {
    MailModel model;
    MailProvider& account = model.AddProvider(MailAccount{.Name = "Bench"});
    MailMap* inbox = account.MapByName("INBOX");
    std::vector<MailRef> rows;

    MailSortBench() {
        std::mt19937 random(100000);
        std::vector<ContactRef> people;
        for (int i = 0; i < 300; ++i) {
            people.push_back(std::make_shared<MailContact>(
                MailContact{.Name = "Person " + std::to_string(i),
                            .Email = "p" + std::to_string(i) + "@example.org"}));
        }
        for (std::uint32_t uid = 1; uid <= kBenchMails; ++uid) {
            auto mail = std::make_shared<Mail>();
            const std::uint32_t pick = random();
            mail->UID = uid;
            mail->SEQ = uid;
            mail->Who.From = people[pick % people.size()];
            mail->Who.To.push_back(people[(pick / 7) % people.size()]);
            mail->Subject = (pick % 3 == 0 ? "Re: " : "") + std::string("Subject ") +
                            std::to_string(pick % 5000);
            if (pick % 10 != 0) mail->Date = data::Time::Unix(1700000000 + (pick % 30000000));
            mail->Size = pick % 700 * 1024;
            mail->Label = pick % 4 == 0 ? "label" : "";
            mail->SetFolder(inbox);
            rows.push_back(mail);
        }
        std::shuffle(rows.begin(), rows.end(), random);
    }
};

void SortMailListByColumn(benchmark::State& state) {
    const MailSortBench bench;
    const auto column = static_cast<MailColumn>(state.range(0));
    for (auto _ : state) {
        std::vector<MailRef> rows = bench.rows;
        SortMailRows(rows, column, true);
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(SortMailListByColumn)->DenseRange(0, kMailColumnCount - 1)->Unit(benchmark::kMillisecond);

// The yardstick: a stable sort of the rows by a subject key taken beforehand.
void StableSortByPrecomputedKey(benchmark::State& state) {
    const MailSortBench bench;
    for (auto _ : state) {
        std::vector<std::pair<std::string, std::size_t>> keys;
        keys.reserve(bench.rows.size());
        for (std::size_t i = 0; i < bench.rows.size(); ++i)
            keys.emplace_back(bench.rows[i]->Subject, i);
        std::stable_sort(keys.begin(), keys.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<MailRef> rows;
        rows.reserve(keys.size());
        for (const auto& key : keys)
            rows.push_back(bench.rows[key.second]);
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(StableSortByPrecomputedKey)->Unit(benchmark::kMillisecond);

void SearchMailHeaders(benchmark::State& state) {
    const MailSortBench bench;
    const MailSearch search = MailSearch::Parse("person 42");
    for (auto _ : state) {
        std::size_t found = 0;
        for (const MailRef& mail : bench.rows)
            found += search.Passes(*mail) ? 1 : 0;
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(SearchMailHeaders)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrel::mail
