#pragma once
// Which folders belong to the mail engine. The mail engine rests above the files core, so the
// files core asks it through this interface, which the program context carries: the books refuse
// to live in mail folders, and the folder views treat a mail message folder as a mail.

#include <string_view>

namespace kestrel {

class MailFolders {
  public:
    virtual ~MailFolders() = default;
    // An account's mails folder, a folder directly below one (a correspondent, the drafts), or a
    // mail or draft folder below that.
    virtual bool IsMailFolder(std::string_view path) const = 0;
    // A mail message folder: named as one and lying two levels below an account's mails folder.
    virtual bool IsMailMessageFolder(std::string_view path) const = 0;
    // A folder lying directly in an account's mails folder.
    virtual bool IsInMailsFolder(std::string_view path) const = 0;
};

}  // namespace kestrel
