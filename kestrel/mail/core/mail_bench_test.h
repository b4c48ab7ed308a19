#pragma once
// The large inbox of the mail core's benchmarks: mails from 50 senders, every third seen and
// every seventh an invoice.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/Time.h"
#include "kestrel/mail/core/ImapClient.h"
#include "kestrel/mail/core/MailModel.h"

namespace kestrel::mail::testing {

// Fills the folder's list with `count` mails, UIDs and sequence numbers 1 to count; sender i
// ("Sender i", senderi@example.org) sends the mails whose UID leaves i over when divided by 50.
inline void FillBenchInbox(MailMap& inbox, std::uint32_t count) {
    std::vector<ContactRef> senders;
    for (int i = 0; i < 50; ++i) {
        auto contact = std::make_shared<MailContact>();
        contact->Name = "Sender " + std::to_string(i);
        contact->Email = "sender" + std::to_string(i) + "@example.org";
        senders.push_back(std::move(contact));
    }
    for (std::uint32_t uid = 1; uid <= count; ++uid) {
        auto mail = std::make_shared<Mail>();
        mail->UID = uid;
        mail->SEQ = uid;
        mail->Subject = (uid % 7 == 0 ? "invoice " : "note ") + std::to_string(uid);
        mail->Date = data::Time::Date(2024, 3, 5, 14, 7, 9);
        mail->Who.From = senders[uid % senders.size()];
        mail->SetFlags(uid % 3 == 0 ? "seen" : "");
        mail->SetFolder(&inbox);
        inbox.mails.Add(mail);
    }
}

// A session on the test's dovecot (its plain port) for a user of the benchmark's own, named
// "test@<prefix>-<microseconds>", which starts with an empty inbox. Null, with `problem` saying
// why, when the server can't be reached or refuses the login.
inline std::unique_ptr<ImapClient> OpenBenchUser(int port, std::string_view prefix,
                                                 std::string& user, std::string& problem) {
    user = "test@" + std::string(prefix) + "-" +
           std::to_string(std::chrono::system_clock::now().time_since_epoch() /
                          std::chrono::microseconds(1));
    auto admin = ImapClient::Open("localhost", port, data::TlsMode::Plain);
    if (!admin) {
        problem = admin.error().Text();
        return nullptr;
    }
    if (auto login = (*admin)->Login(user, "secret"); !login) {
        problem = login.error().Text();
        return nullptr;
    }
    return std::move(*admin);
}

}  // namespace kestrel::mail::testing
