#pragma once
// A message's content brought to disk: the whole message fetched once over the account's IMAP
// session, read by the MIME reader and written as plain files into the mail's folder, which from
// then on is where the message lives. A mail folder that holds files is shown, not fetched again,
// until the mail is rebuilt.

#include <functional>
#include <string_view>

#include "data/Error.h"
#include "kestrel/mail/core/MailImages.h"
#include "kestrel/mail/core/MailModel.h"

namespace kestrel::mail {

struct MailDownloadOptions {
    bool saveMIME = false;  // keep the raw message as "MIME.txt"
    bool quickView = true;  // show the selected mail's content at once
    // Whether the mail is the one selected in the mail list (only that one is shown).
    std::function<bool(const Mail&)> isSelected;
    // The mail view shows a file of the mail folder; "" shows that there is nothing to show.
    std::function<void(std::string_view path)> show;
    // Whether the program's own viewer shows files of this lower-case extension (the document
    // types marked for it); unset: pictures alone are shown besides the mail's text.
    std::function<bool(std::string_view extension)> viewsInside;
    // After a fetch, the pictures the mail's HTML only links to are copied into its folder (the
    // setting "Copy inline images"), through `images`; a folder shown from disk is left as it is.
    bool fetchImages = false;
    MailImageOptions images;
};

// Brings the mail's content to disk when needed and shows it. A junk mail, or one of a locked
// account or of a folder that is no mailbox, is shown as nothing and gets no folder. A fetch that
// fails (a body cut off) writes no file: the next download fetches the message whole.
data::Status DownloadMail(const MailRef& mail, const MailDownloadOptions& options);
// Unless a download or rebuild of the mail is pending: marks it to be fetched again although its
// folder holds files and starts its download in the background (on the session's pool). False
// when nothing started.
bool RebuildMail(const MailRef& mail, const MailDownloadOptions& options);
// Shows the mail's best file: its HTML, its text, else its first attachment, then its first file,
// that is a picture or of a type the program's own viewer shows.
void QuickView(const Mail& mail, const MailDownloadOptions& options);

}  // namespace kestrel::mail
