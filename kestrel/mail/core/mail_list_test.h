#pragma once
// An account "Test" in memory for the tests of the folder tree and the mail list: INBOX, Sent,
// Drafts and Trash known as its special folders, "Project 10", "Project 2", Archief and the view
// NEW, every folder but the view on the server; mails are made by the test.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "data/Time.h"
#include "kestrel/mail/core/MailModel.h"
#include "kestrel/mail/core/contact_test.h"

namespace kestrel::mail::testing {

struct MailListAccount {
    MailModel model;
    MailProvider& account;
    MailMap *inbox, *sent, *drafts, *trash, *project10, *project2, *archief, *view;
    ContactRef me = Contact("Me", "me@test.org");

    MailListAccount()
        : account(model.AddProvider(MailAccount{.Name = "Test", .Recent = 48})),
          inbox(Folder("INBOX")),
          sent(Folder("Sent")),
          drafts(Folder("Drafts")),
          trash(Folder("Trash")),
          project10(Folder("Project 10")),
          project2(Folder("Project 2")),
          archief(Folder("Archief")),
          view(account.MapByName("NEW")) {
        account.Myself = me;
        account.inbox = inbox;
        account.outbox = sent;
        account.drafts = drafts;
        account.trash = trash;
        view->IsView = true;
    }

    MailMap* Folder(std::string_view mailbox) {
        MailMap* folder = account.MapByName(mailbox);
        folder->exists = true;
        return folder;
    }

    struct MailSpec {
        ContactRef from;
        std::string subject;
        data::Time date;
        std::string flags;
        std::uint32_t uid = 0;
        std::uint32_t seq = 0;
        std::int64_t size = 1000;
        ContactRef to;
    };
    MailRef AddMail(MailMap* folder, MailSpec spec) {
        auto mail = std::make_shared<Mail>();
        mail->Who.From = std::move(spec.from);
        if (spec.to) mail->Who.To.push_back(std::move(spec.to));
        mail->Subject = std::move(spec.subject);
        mail->Date = spec.date;
        mail->UID = spec.uid;
        mail->SEQ = spec.seq;
        mail->Size = spec.size;
        mail->SetFlags(std::move(spec.flags));
        mail->SetFolder(folder);
        folder->mails.Add(mail);
        return mail;
    }

    // Eight mails on one day: three in INBOX that "smith" finds, a junk one beside them, one the
    // account sent, an invoice in "Project 2", an old one in Archief, and a draft; the seven but
    // the junk are what the account's root lists.
    void AddDayOfMails(const data::Time& day) {
        const auto at = [&](int hour) { return day.Add(std::chrono::hours(hour)); };
        AddMail(inbox, {.from = Contact("John Smith", "john@a.org"),
                        .subject = "Hello",
                        .date = at(1),
                        .flags = "seen",
                        .uid = 1,
                        .seq = 1});
        AddMail(inbox, {.from = Contact("Ann", "smith@x.org"),
                        .subject = "Lunch",
                        .date = at(2),
                        .uid = 2,
                        .seq = 2,
                        .size = 3 << 20});
        AddMail(inbox, {.from = Contact("Bob", "bob@b.org"),
                        .subject = "Smithy",
                        .date = at(3),
                        .flags = "seen flagged",
                        .uid = 3,
                        .seq = 3});
        AddMail(inbox, {.from = Contact("Spammer", "win@spam.biz"),
                        .subject = "Smith wins",
                        .date = at(4),
                        .flags = "junk",
                        .uid = 4,
                        .seq = 4});
        AddMail(sent, {.from = me,
                       .subject = "Offer",
                       .date = at(5),
                       .flags = "seen answered",
                       .uid = 1,
                       .seq = 1,
                       .to = Contact("Carl", "carl@c.org")});
        AddMail(project2, {.from = Contact("Acme", "info@acme.be"),
                           .subject = "Invoice 12",
                           .date = at(6),
                           .flags = "seen deleted",
                           .uid = 1,
                           .seq = 1});
        AddMail(archief, {.from = Contact("Dan", "dan@d.org"),
                          .subject = "Old",
                          .date = day.AddDate(0, -2, 0),
                          .flags = "seen",
                          .uid = 1,
                          .seq = 1});
        auto draft = std::make_shared<Mail>();
        draft->Subject = "Plan";
        draft->Who.From = me;
        draft->Date = at(7);
        draft->SetFlags("draft");
        draft->SetFolder(drafts);
        drafts->drafts.Add(draft);
    }
};

}  // namespace kestrel::mail::testing
