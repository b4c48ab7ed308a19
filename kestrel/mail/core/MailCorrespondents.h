#pragma once
// The small services that tie stored mails to the rest of the program: the recount of each
// correspondent's sent and received mails, and the mail stored in a directory of the mails
// folders (the directory tree's selection of a mail).

#include <functional>
#include <string_view>

#include "kestrel/mail/core/MailModel.h"

namespace kestrel::mail {

// Recounts when mails joined a folder since the last recount: every registered correspondent starts
// from its historic counts, then each stored mail adds one received to its sender and one sent to
// each occurrence of a recipient, moving the dates forward (Since back); `refreshTable` then
// refills the contact table.
void MailContactCountEmails(MailModel& model, const std::function<void()>& refreshTable);

// The account's mails folder is the directory or one of its ancestors.
bool IsStorage(const MailProvider& account, std::string_view dir);

// The mail whose folder is exactly the directory: the first in each account whose mails folder
// holds it, a later account's replacing an earlier one's; null when none.
MailRef MailOfDir(MailModel& model, std::string_view dir);

// The directory tree's selection of the mail stored in a directory, kept from running again
// while the selection it causes comes back as a directory change.
class MailDirSelection {
  public:
    // `select` shows the mail in the mail tree and list.
    MailDirSelection(MailModel& model, std::function<void(const MailRef&)> select);
    void SelectMailByDir(std::string_view dir);
    MailRef Selected() const { return selected_; }

  private:
    MailModel& model_;
    std::function<void(const MailRef&)> select_;
    MailRef selected_;
    bool busy_ = false;
};

}  // namespace kestrel::mail
