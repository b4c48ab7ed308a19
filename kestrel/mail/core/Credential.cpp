/*
 * Converts a credential between plain and stored form, using the key reversed for the user name so
 * that the two fields are enciphered differently.
 */
#include "kestrel/mail/core/Credential.h"

#include <algorithm>

#include "data/Encrypt.h"
#include "data/Path.h"

namespace kestrel::mail {
namespace {

// The user-name key: the key's bytes in reverse order.
std::string UserKey(std::string_view key) {
    return std::string(key.rbegin(), key.rend());
}

}  // namespace

void Credential::LoadFrom(const Credential& stored, std::string_view key) {
    std::string user;
    if (!data::IsBlank(stored.User)) {
        user = data::Decrypt(stored.User, UserKey(key));
        // "Userbob" becomes "bob"; an empty result or one of up to four characters stays whole.
        if (user.size() > 4) user.erase(0, 4);  // the "User" prefix
    }
    std::string password;
    if (!data::IsBlank(stored.Password)) password = data::Decrypt(stored.Password, key);
    // Assigned last, so stored may be this same object.
    User = std::move(user);
    Password = std::move(password);
}

void Credential::SaveTo(Credential& target, std::string_view key) const {
    const std::string user =
        data::IsBlank(User) ? std::string() : data::Encrypt("User" + User, UserKey(key));
    const std::string password =
        data::IsBlank(Password) ? std::string() : data::Encrypt(Password, key);
    target.User = user;
    target.Password = password;
}

}  // namespace kestrel::mail
