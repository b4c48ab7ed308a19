#pragma once
// The user name and password of a mail account, kept in the settings file only enciphered. The
// key is 32 random bytes made at first need and kept in a file of its own in the settings folder,
// protected for the user (Windows: the system's data protection; elsewhere: a file only its owner
// may read); it never enters the settings file or the log. The bytes are the cipher's key text for
// passwords and, reversed, for user names. A settings file moved to another computer or user reads
// back empty credentials, and the account's login fails until they are entered again.

#include <string>
#include <string_view>

#include "data/Error.h"

namespace kestrel::mail {

// The key file's name in the settings folder.
inline constexpr std::string_view kCredentialKeyFile = "MailCredentials.key";

// The key of this user, made and stored on first need.
data::Result<std::string> LoadCredentialKey(std::string_view settingsFolder);

struct Credential {
    std::string User, Password;

    // Plain texts from a credential in stored form (blank stored texts give empty texts; texts
    // that cannot be deciphered give empty texts and a log line).
    void LoadFrom(const Credential& stored, std::string_view key);
    // The stored form of this credential's plain texts into target (blank texts stored empty).
    void SaveTo(Credential& target, std::string_view key) const;
};

}  // namespace kestrel::mail
