// A folder's mail list filled the way a rebuild fills it, one mail at a time, at 1,000 and 10,000
// mails side by side: the time per mail should stay flat as the list grows.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "kestrel/mail/core/MailModel.h"

namespace kestrel::mail {
namespace {

void AddMailsOneByOne(benchmark::State& state) {
    MailModel model;
    MailProvider& account = model.AddProvider(MailAccount{.Name = "Bench"});
    MailMap* inbox = account.MapByName("INBOX");
    const auto count = static_cast<std::uint32_t>(state.range(0));
    std::vector<MailRef> mails;
    for (std::uint32_t uid = 1; uid <= count; ++uid) {
        auto mail = std::make_shared<Mail>();
        mail->UID = uid;
        mail->SEQ = uid;
        mail->SetFolder(inbox);
        mails.push_back(std::move(mail));
    }
    for (auto _ : state) {
        Mails list(model.listLock);
        for (const MailRef& mail : mails)
            list.Add(mail);
        benchmark::DoNotOptimize(list.Size());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * count);
}
BENCHMARK(AddMailsOneByOne)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrel::mail
