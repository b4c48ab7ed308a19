// A first full pull of a large inbox, against mbsync pulling the same mailbox into an empty
// Maildir: 10,000 generated mails on the test's dovecot (four in five a text or HTML mail of 2 to
// 10 KB, one in five with an attachment of 50 to 200 KB), read over IMAPS by both. The listing is
// a rebuild in blocks of 1,000 envelopes with the cache file written; the download brings every
// body into its mail folder on the account's four tasks. Goal: each no slower than mbsync's pull.
// Needs the mail test servers (run it through the test servers' script) and mbsync; a benchmark
// without them is skipped.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "data/Path.h"
#include "data/Throttle.h"
#include "kestrel/mail/core/Credential.h"
#include "kestrel/mail/core/ImapClient.h"
#include "kestrel/mail/core/MailCache.h"
#include "kestrel/mail/core/MailDownload.h"
#include "kestrel/mail/core/MailListing.h"
#include "kestrel/mail/core/MailSession.h"
#include "kestrel/mail/core/MailSettings.h"
#include "kestrel/mail/core/MailSync.h"
#include "kestrel/mail/core/mail_bench_test.h"
#include "kestrel/mail/core/mail_pull_test.h"

namespace kestrel::mail {
namespace {

constexpr int kPullMails = 10'000;
constexpr std::string_view kPullKey = "fedcba9876543210fedcba9876543210";

std::string PullVariable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// One user of its own on the test's dovecot, its inbox filled once for every benchmark here.
struct PullMailbox {
    PullMailbox() {
        const int port = std::atoi(PullVariable("KESTREL_TEST_IMAP_PORT").c_str());
        imapsPort = std::atoi(PullVariable("KESTREL_TEST_IMAPS_PORT").c_str());
        if (port == 0 || imapsPort == 0) {
            problem = "no mail test servers (KESTREL_TEST_IMAP_PORT)";
            return;
        }
        auto admin = testing::OpenBenchUser(port, "pull", user, problem);
        if (!admin) return;
        auto filled = testing::AppendPullInbox(*admin, kPullMails);
        if (!filled) {
            problem = filled.error().Text();
            return;
        }
        bytes = *filled;
        folder = std::filesystem::temp_directory_path() /
                 ("kestrel-pull-bench-" + std::to_string(std::rand()));
        std::filesystem::create_directories(folder);
        ready = true;
    }
    ~PullMailbox() {
        std::error_code ignored;
        if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    }
    static PullMailbox& Shared() {
        static PullMailbox mailbox;
        return mailbox;
    }

    bool ready = false;
    std::string problem;
    std::string user;
    int imapsPort = 0;
    std::uint64_t bytes = 0;
    std::filesystem::path folder;
};

// The account as the program keeps it, reading the inbox over IMAPS into `under`.
struct PullAccount {
    PullAccount(const PullMailbox& mailbox, const std::filesystem::path& under) {
        MailAccount settings{.Name = "Pull", .BlockSize = 1000};
        settings.IMAP = "localhost:" + std::to_string(mailbox.imapsPort);
        Credential stored;
        Credential{mailbox.user, "secret"}.SaveTo(stored, kPullKey);
        settings.User = stored.User;
        settings.Password = stored.Password;
        settings.MailsDirName = data::JoinPath(under.string(), "mails");
        settings.ArchiveDirName = data::JoinPath(under.string(), "archive");
        account = &model.AddProvider(std::move(settings));
        MailSessionOptions options;
        options.localCache = true;
        options.credentialKey = std::string(kPullKey);
        options.pool = &pool;
        options.imapSecurity = [](int) { return data::TlsMode::Implicit; };
        session = std::make_unique<MailSession>(*account, std::move(options));
    }
    ~PullAccount() {
        pool.Wait();
        session.reset();
    }
    // The folders, then every envelope of the inbox anew, then the cache file.
    bool List(std::string& problem) {
        if (auto listed = ListMailMaps(*account); !listed) {
            problem = listed.error().Text();
            return false;
        }
        if (!account->inbox) {
            problem = "no inbox";
            return false;
        }
        ListMails(*account->inbox, false, true, true);
        pool.Wait();
        if (auto saved = SaveMails(*account, {.host = "bench", .user = "bench"}); !saved) {
            problem = saved.error().Text();
            return false;
        }
        return true;
    }

    MailModel model;
    data::Throttle pool{4};
    MailProvider* account = nullptr;
    std::unique_ptr<MailSession> session;
};

void SkipUnlessReady(benchmark::State& state, const PullMailbox& mailbox) {
    if (!mailbox.ready) state.SkipWithError(mailbox.problem.c_str());
}

void PullListingRebuiltInBlocksOf1000(benchmark::State& state) {
    PullMailbox& mailbox = PullMailbox::Shared();
    SkipUnlessReady(state, mailbox);
    if (!mailbox.ready) return;
    int run = 0;
    std::size_t listed = 0;
    for (auto _ : state) {
        PullAccount pull(mailbox, mailbox.folder / ("list" + std::to_string(++run)));
        std::string problem;
        if (!pull.List(problem)) {
            state.SkipWithError(problem.c_str());
            return;
        }
        listed = pull.account->inbox->mails.Size();
    }
    state.counters["mails"] = static_cast<double>(listed);
}
BENCHMARK(PullListingRebuiltInBlocksOf1000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

void PullEveryBodyIntoItsFolder(benchmark::State& state) {
    PullMailbox& mailbox = PullMailbox::Shared();
    SkipUnlessReady(state, mailbox);
    if (!mailbox.ready) return;
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        PullAccount pull(mailbox, mailbox.folder / ("bodies" + std::to_string(++run)));
        std::string problem;
        if (!pull.List(problem)) {
            state.SkipWithError(problem.c_str());
            return;
        }
        std::atomic<int> failed = 0;
        state.ResumeTiming();
        // On the account's tasks, as the program's background work runs: while downloads overlap
        // they share the one open session (one by one, each would open and close its own).
        for (const MailRef& mail : pull.account->inbox->mails.Snapshot()) {
            pull.pool.Go([mail, &failed] {
                if (!DownloadMail(mail, {.quickView = false})) ++failed;
            });
        }
        pull.pool.Wait();
        if (failed > 0) {
            state.SkipWithError((std::to_string(failed.load()) + " downloads failed").c_str());
            return;
        }
    }
    state.counters["MB"] = static_cast<double>(mailbox.bytes) / 1e6;
}
BENCHMARK(PullEveryBodyIntoItsFolder)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The same inbox pulled whole by mbsync over IMAPS into an empty Maildir.
void MbsyncFirstFullPull(benchmark::State& state) {
    PullMailbox& mailbox = PullMailbox::Shared();
    SkipUnlessReady(state, mailbox);
    if (!mailbox.ready) return;
    if (std::system("command -v mbsync > /dev/null") != 0) {
        state.SkipWithError("no mbsync (Debian package isync)");
        return;
    }
    const std::string authority = PullVariable("SSL_CERT_FILE");
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::filesystem::path target = mailbox.folder / ("mbsync" + std::to_string(++run));
        std::filesystem::create_directories(target / "INBOX");
        const std::filesystem::path config = target / "mbsyncrc";
        std::ofstream(config) << "IMAPAccount bench\nHost localhost\nPort " << mailbox.imapsPort
                              << "\nUser " << mailbox.user << "\nPass secret\nSSLType IMAPS\n"
                              << (authority.empty() ? "" : "CertificateFile " + authority + "\n")
                              << "\nIMAPStore remote\nAccount bench\n\nMaildirStore local\nPath "
                              << target.string() << "/\nInbox " << (target / "INBOX").string()
                              << "\n\nChannel pull\nFar :remote:\nNear :local:\nPatterns INBOX\n"
                              << "Create Near\nSync Pull\nSyncState *\n";
        const std::string command = "mbsync -q -c '" + config.string() + "' pull";
        state.ResumeTiming();
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("mbsync failed");
            return;
        }
    }
}
BENCHMARK(MbsyncFirstFullPull)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
}  // namespace kestrel::mail
