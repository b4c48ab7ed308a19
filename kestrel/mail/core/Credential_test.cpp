/*
 * Tests the key and the credentials together: a key is made in a temporary folder, plain texts are
 * enciphered with it and read back, also by way of the account settings. The failing and the blank
 * cases are checked as well.
 */
#include "kestrel/mail/core/Credential.h"

#include <gtest/gtest.h>

#include "data/Encrypt.h"
#include "data/Json.h"
#include "data/Log.h"
#include "kestrel/common/core/TemporaryFolder_test.h"
#include "kestrel/mail/core/MailSettings.h"

namespace kestrel::mail {
namespace {

TEST(Credentials, EncipheredTwiceDiffersAndReadsBack) {
    TemporaryFolder folder("mail-key");
    auto key = LoadCredentialKey(folder.Path().string());
    ASSERT_TRUE(key);
    EXPECT_EQ(key->size(), 32u);
    EXPECT_EQ(*LoadCredentialKey(folder.Path().string()), *key);  // made once, then read

    const Credential plain{"bob", "secret"};
    MailAccount first, second;
    Credential stored1, stored2;
    plain.SaveTo(stored1, *key);
    plain.SaveTo(stored2, *key);
    // The same text under the same key must not give the same stored form twice.
    EXPECT_NE(stored1.User, stored2.User);
    for (const Credential& stored : {stored1, stored2}) {
        Credential read;
        read.LoadFrom(stored, *key);
        EXPECT_EQ(read.User, "bob");
        EXPECT_EQ(read.Password, "secret");
    }
    first.Name = "Work";
    first.User = stored1.User;
    first.Password = stored1.Password;
    second.User = stored2.User;
    auto settings = WriteMailAccounts({&first, &second});
    ASSERT_TRUE(settings);
    // Looks at the text as the settings would hold it: neither plain word may appear in it.
    const std::string text = *data::ToJson(*settings);
    EXPECT_EQ(text.find("bob"), std::string::npos);
    EXPECT_EQ(text.find("secret"), std::string::npos);

    // Another key (settings moved to another user) reads both fields empty.
    TemporaryFolder other("mail-key-other");
    const std::string otherKey = *LoadCredentialKey(other.Path().string());
    // Catches the log lines that the failed deciphering writes.
    data::LogCapture log;
    Credential read;
    read.LoadFrom(stored1, otherKey);
    EXPECT_EQ(read.User, "");
    EXPECT_EQ(read.Password, "");
}

TEST(Credentials, BlankTextsAndShortNames) {
    const std::string key(32, 'k');
    Credential stored;
    // Three spaces count as blank and are stored as an empty text.
    Credential{"   ", ""}.SaveTo(stored, key);
    EXPECT_EQ(stored.User, "");
    EXPECT_EQ(stored.Password, "");
    // Starts with texts in place, so the test shows that blank stored fields clear them.
    Credential read{"x", "y"};
    read.LoadFrom(stored, key);
    EXPECT_EQ(read.User, "");
    EXPECT_EQ(read.Password, "");
    // A stored name that deciphers to four characters or fewer is taken whole.
    std::string reversed(key.rbegin(), key.rend());
    // Enciphered without the "User" prefix: three characters are not more than four, so nothing is
    // cut off.
    Credential shortName{data::Encrypt("Ann", reversed), ""};
    read.LoadFrom(shortName, key);
    EXPECT_EQ(read.User, "Ann");
}

}  // namespace
}  // namespace kestrel::mail
