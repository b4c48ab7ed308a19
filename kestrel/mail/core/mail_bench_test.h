#pragma once
// The large inbox of the mail core's benchmarks: mails from 50 senders, every third seen and
// every seventh an invoice.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/Time.h"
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

}  // namespace kestrel::mail::testing
