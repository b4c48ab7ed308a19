// The poller's steady cost. The filters run again over 10,000 cached mails with 5 actions (goal:
// well under 200 ms), beside one action for the ratio; and a quiet poll of an account whose 20
// folders are listed whole and unchanged on the test's dovecot (goal: under 2 s), which needs the
// mail test servers (run it through the test servers' script; it is skipped without them).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/Path.h"
#include "data/Throttle.h"
#include "data/Time.h"
#include "kestrel/mail/core/Credential.h"
#include "kestrel/mail/core/ImapClient.h"
#include "kestrel/mail/core/MailFilter.h"
#include "kestrel/mail/core/MailListing.h"
#include "kestrel/mail/core/MailPoller.h"
#include "kestrel/mail/core/MailSession.h"
#include "kestrel/mail/core/MailSettings.h"
#include "kestrel/mail/core/MailSync.h"
#include "kestrel/mail/core/mail_bench_test.h"

namespace kestrel::mail {
namespace {

constexpr std::uint32_t kPollBenchMails = 10'000;
constexpr int kPollBenchFolders = 20;
constexpr std::string_view kPollBenchKey = "0123456789abcdef0123456789abcdef";

// 10,000 mails from 50 senders in INBOX, every third seen and every seventh an invoice, and
// `actions` filters that flag unseen invoices of one sender each; run once, so that the runs
// measured change nothing.
struct HandleBenchAccount {
    explicit HandleBenchAccount(int actionCount) {
        testing::FillBenchInbox(*account.MapByName("INBOX"), kPollBenchMails);
        std::vector<MailFilterRecord> records;
        for (int i = 0; i < actionCount; ++i) {
            MailFilterRecord record{.ID = "a" + std::to_string(i)};
            record.Check.Subject = "*invoice*";
            record.Check.From = "Sender " + std::to_string(i) + "*";
            record.Check.IsSeen = "OFF";
            record.Action.SetFlagged = "ON";
            records.push_back(std::move(record));
        }
        std::vector<const MailFilterRecord*> stored;
        for (const MailFilterRecord& record : records)
            stored.push_back(&record);
        account.Actions = WriteMailFilters(stored).value();
        filters = std::make_unique<MailFilters>(account, nullptr);
        HandleMails(account, true);
    }
    MailModel model;
    MailProvider& account = model.AddProvider(MailAccount{.Name = "Bench"});
    std::unique_ptr<MailFilters> filters;
};

void HandleMailsAgain(benchmark::State& state) {
    HandleBenchAccount bench(static_cast<int>(state.range(0)));
    for (auto _ : state)
        HandleMails(bench.account, true);
}
BENCHMARK(HandleMailsAgain)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

std::string PollBenchVariable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// An account of its own on the test's dovecot with 20 folders of 5 messages each, listed whole.
struct QuietPollAccount {
    QuietPollAccount() {
        const int port = std::atoi(PollBenchVariable("KESTREL_TEST_IMAP_PORT").c_str());
        if (port == 0) return;
        std::string user;
        auto admin = testing::OpenBenchUser(port, "bench", user, problem);
        if (!admin) return;
        for (int f = 0; f < kPollBenchFolders; ++f) {
            const std::string box = "Folder " + std::to_string(f);
            if (!admin->Run("CREATE " + ImapClient::MailboxArgument(box))) return;
            for (int n = 1; n <= 5; ++n) {
                const std::string message = "From: Ann <ann@club.be>\r\nSubject: Note " +
                                            std::to_string(n) + "\r\nMessage-ID: <n" +
                                            std::to_string(f) + "-" + std::to_string(n) +
                                            "@club.be>\r\n\r\nBody\r\n";
                if (!admin->Run("APPEND " + ImapClient::MailboxArgument(box) + " {" +
                                std::to_string(message.size()) + "+}\r\n" + message))
                    return;
            }
        }
        folder = std::filesystem::temp_directory_path() /
                 ("kestrel-poll-bench-" + std::to_string(std::rand()));
        MailAccount settings{.Name = "Bench", .BlockSize = 10};
        settings.IMAP = "localhost:" + std::to_string(port);
        Credential stored;
        Credential{user, "secret"}.SaveTo(stored, kPollBenchKey);
        settings.User = stored.User;
        settings.Password = stored.Password;
        settings.MailsDirName = data::JoinPath(folder.string(), "mails");
        settings.ArchiveDirName = data::JoinPath(folder.string(), "archive");
        MailProvider& added = model.AddProvider(std::move(settings));
        MailSessionOptions options;
        options.localCache = false;
        options.credentialKey = std::string(kPollBenchKey);
        options.pool = &pool;
        session = std::make_unique<MailSession>(added, std::move(options));
        if (auto listed = ListMailMaps(added); !listed) {
            problem = listed.error().Text();
            return;
        }
        (void)added.TopMap().Walk([](MailMap& map) {
            if (map.IsSelectable()) ListMails(map, false, true, true);
            return true;
        });
        pool.Wait();
        account = &added;
    }
    ~QuietPollAccount() {
        pool.Wait();
        session.reset();
        std::error_code ignored;
        if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    }
    MailModel model;
    data::Throttle pool{4};
    std::unique_ptr<MailSession> session;
    std::filesystem::path folder;
    MailProvider* account = nullptr;  // null without the servers
    std::string problem;              // why there is none
};

void QuietPollOfTwentyFolders(benchmark::State& state) {
    QuietPollAccount bench;
    if (!bench.account) {
        const std::string why =
            bench.problem.empty() ? "no mail test servers (KESTREL_TEST_IMAP_PORT)" : bench.problem;
        state.SkipWithError(why.c_str());
        return;
    }
    for (auto _ : state) {
        PollAccount(*bench.account, {}, false);
        bench.pool.Wait();
    }
}
BENCHMARK(QuietPollOfTwentyFolders)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
}  // namespace kestrel::mail
