#pragma once
// The mail test servers of scripts/test-mail-servers.py, which scripts/test starts and names in
// KESTREL_TEST_* variables, for the tests of the mail clients natively and under Wine. Each
// fixture logs in as a user of its own ("test@<unique>"), so that test programs running at once
// never share a mailbox.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

#include "data/test_authority_test.h"

namespace kestrel::mail::testing {

inline int ServerPort(const char* variable) {
    const std::string value = data::testing::Environment(variable);
    return value.empty() ? 0 : std::stoi(value);
}

class MailServersTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { trust_ = std::make_unique<data::testing::TestAuthorityTrust>(); }
    static void TearDownTestSuite() { trust_.reset(); }
    void SetUp() override {
        if (ServerPort("KESTREL_TEST_IMAPS_PORT") == 0) {
            GTEST_SKIP() << "KESTREL_TEST_IMAPS_PORT not set: no mail test servers";
        }
        ASSERT_TRUE(trust_->status()) << trust_->status().error().Text();
        static std::atomic<int> count{0};
#ifdef _WIN32
        const char* platform = "win";
#else
        const char* platform = "native";
#endif
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        user_ = "test@" + std::string(platform) + "-" +
                std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(now).count()) +
                "-" + std::to_string(++count);
    }

    std::string user_;
    static constexpr const char* kPassword = "secret";
    static inline std::unique_ptr<data::testing::TestAuthorityTrust> trust_;
};

}  // namespace kestrel::mail::testing
