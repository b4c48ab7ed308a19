#pragma once
// A contact of the mail tests, made from its name and address.

#include <memory>
#include <string>
#include <utility>

#include "kestrel/mail/core/MailContact.h"

namespace kestrel::mail::testing {

inline ContactRef Contact(std::string name, std::string email = "x@y") {
    return std::make_shared<MailContact>(
        MailContact{.Name = std::move(name), .Email = std::move(email)});
}

}  // namespace kestrel::mail::testing
