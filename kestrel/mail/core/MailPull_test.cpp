// The first full pull's figures where the benchmark programs don't run (under Wine, through
// SChannel): 10,000 generated mails listed in blocks of 1,000 with the cache file written, then
// every body brought into its mail folder on the account's four tasks. Disabled: it is a
// measurement, run by hand with --gtest_also_run_disabled_tests through the test servers.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>

#include "kestrel/mail/core/MailCache.h"
#include "kestrel/mail/core/MailDownload.h"
#include "kestrel/mail/core/mail_account_test.h"
#include "kestrel/mail/core/mail_pull_test.h"

namespace kestrel::mail {
namespace {

class MailPullTest : public testing::MailAccountTest {
  protected:
    static double MillisecondsSince(std::chrono::steady_clock::time_point start) {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count();
    }
};

TEST_F(MailPullTest, DISABLED_BenchFirstFullPullOfTenThousandMails) {
    constexpr int kMails = 10'000;
    auto admin = Admin();
    ASSERT_TRUE(admin);
    auto filled = testing::AppendPullInbox(*admin, kMails);
    ASSERT_TRUE(filled) << filled.error().Text();
    // A session as the program keeps one: the lists cached, no trace of 300 MB kept.
    account_->BlockSize = 1000;
    session_.reset();
    MailSessionOptions options;
    options.credentialKey = std::string(testing::kTestCredentialKey);
    options.pool = &pool_;
    options.localCache = true;
    session_ = std::make_unique<MailSession>(*account_, std::move(options));

    const auto listing = std::chrono::steady_clock::now();
    ASSERT_TRUE(ListMailMaps(*account_));
    ASSERT_TRUE(account_->inbox);
    ListMails(*account_->inbox, false, true, true);
    pool_.Wait();
    ASSERT_TRUE(SaveMails(*account_, {.host = "bench", .user = "bench"}));
    const double listed = MillisecondsSince(listing);
    ASSERT_EQ(account_->inbox->mails.Size(), static_cast<std::size_t>(kMails));

    std::atomic<int> failed = 0;
    const auto bodies = std::chrono::steady_clock::now();
    for (const MailRef& mail : account_->inbox->mails.Snapshot()) {
        pool_.Go([mail, &failed] {
            if (!DownloadMail(mail, {.quickView = false})) ++failed;
        });
    }
    pool_.Wait();
    const double downloaded = MillisecondsSince(bodies);
    EXPECT_EQ(failed.load(), 0);
    std::printf("first full pull of %d mails (%.1f MB): listing %.0f ms, bodies %.0f ms\n", kMails,
                static_cast<double>(*filled) / 1e6, listed, downloaded);
}

}  // namespace
}  // namespace kestrel::mail
