#pragma once
// A mail account on no server for the filter tests: an INBOX that mails join with known subjects,
// senders and flags, filters of the account, a fixed clock and a scripted asker that writes the
// notes down. Filters run at once and flags stay local.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/Time.h"
#include "kestrel/common/core/ScriptedAsker.h"
#include "kestrel/mail/core/MailFilter.h"
#include "kestrel/mail/core/contact_test.h"

namespace kestrel::mail::testing {

class MailFilterAccountTest : public ::testing::Test {
  protected:
    MailRef AddMail(std::string subject, std::string flags, ContactRef from = nullptr,
                    MailMap* folder = nullptr) {
        auto mail = std::make_shared<Mail>();
        mail->UID = ++uid_;
        mail->SEQ = uid_;
        mail->Subject = std::move(subject);
        mail->Date = data::Time::Date(2024, 3, 5, 14, 7, 9);
        mail->Who.From = std::move(from);
        mail->Who.To = {Contact("Me", "me@home.be"), Contact("Bob", "bob@home.be")};
        mail->SetFlags(std::move(flags));
        mail->SetFolder(folder ? folder : inbox_);
        mail->Folder()->mails.Add(mail);
        return mail;
    }
    MailFilter& Filter(MailFilterRecord record) {
        filters_.push_back(std::make_unique<MailFilter>(account_, std::move(record)));
        return *filters_.back();
    }

    data::ScopedClock clock_{[this] { return now_; }};
    data::Time now_ = data::Time::Date(2024, 3, 6, 9, 0, 0);
    std::shared_ptr<ScriptedAsker> asker_ = std::make_shared<ScriptedAsker>();
    ScopedAsker scopedAsker_{asker_};
    MailModel model_;
    MailProvider& account_ = model_.AddProvider(MailAccount{.Name = "Work"});
    MailMap* inbox_ = account_.MapByName("INBOX");
    std::uint32_t uid_ = 0;
    std::vector<std::unique_ptr<MailFilter>> filters_;
};

}  // namespace kestrel::mail::testing
