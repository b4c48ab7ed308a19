// The filter list's opening over a large account: 20 filters recounted over 50,000 mails, in
// parallel on two workers beside one after the other on one; and the editor's Test of one filter
// over the same mails. The opening should take well under a second on two cores, the Test under
// a tenth of one.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "data/Throttle.h"
#include "data/Time.h"
#include "kestrel/common/core/ScriptedAsker.h"
#include "kestrel/mail/core/MailFilterEditor.h"
#include "kestrel/mail/core/mail_bench_test.h"

namespace kestrel::mail {
namespace {

constexpr int kFilterBenchFilters = 20;
constexpr std::uint32_t kFilterBenchMails = 50'000;

// An account of 50,000 mails from 50 senders, every third seen, and its 20 filters.
struct FilterBenchAccount {
    FilterBenchAccount() {
        testing::FillBenchInbox(*account.MapByName("INBOX"), kFilterBenchMails);
        for (int i = 0; i < kFilterBenchFilters; ++i) {
            MailFilterRecord record{.ID = "f" + std::to_string(kFilterBenchFilters - i)};
            record.Check.Subject = "*invoice*";
            record.Check.From = "Sender " + std::to_string(i) + "*";
            record.Check.IsSeen = "OFF";
            record.Action.SetFlagged = "ON";
            filters.Append(std::make_unique<MailFilter>(account, std::move(record)));
        }
    }
    MailModel model;
    MailProvider& account = model.AddProvider(MailAccount{.Name = "Bench"});
    MailRecordList<MailFilter> filters;
};

void OpenFilterList(benchmark::State& state) {
    FilterBenchAccount bench;
    data::Throttle throttle(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CountMailFilters(bench.filters.Load(), throttle, [&] { SortMailFilters(bench.filters); });
        benchmark::DoNotOptimize(bench.filters[0]->matches.load());
    }
}
BENCHMARK(OpenFilterList)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void TestOneFilter(benchmark::State& state) {
    FilterBenchAccount bench;
    // TestText asks nothing: the asker is never reached.
    ScriptedAsker asker;
    MailFilterEditor editor(*bench.filters[0], false, asker);
    for (auto _ : state)
        benchmark::DoNotOptimize(editor.TestText());
}
BENCHMARK(TestOneFilter)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrel::mail
