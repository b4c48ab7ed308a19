#pragma once
// An account "Test" in memory for the tests of the folder tree and the mail list: INBOX, Sent,
// Drafts and Trash known as its special folders, "Project 10", "Project 2", Archief and the view
// NEW, every folder but the view on the server; mails are made by the test.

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
        account.thrash = trash;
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
};

}  // namespace kestrel::mail::testing
