/*
 * Checks on POSIX systems that a newly made key file gets owner-only access.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "kestrel/common/core/TemporaryFolder_test.h"
#include "kestrel/mail/core/Credential.h"

namespace kestrel::mail {
namespace {

TEST(Credentials, KeyFileIsTheOwnersAlone) {
    TemporaryFolder folder("mail-key-mode");
    ASSERT_TRUE(LoadCredentialKey(folder.Path().string()));
    struct stat info {};
    ASSERT_EQ(::stat((folder / std::string(kCredentialKeyFile)).c_str(), &info), 0);
    // The mask drops the file type bits and keeps the permissions.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

}  // namespace
}  // namespace kestrel::mail
