#pragma once
// Once per run, after a poll, the mail folders on disk that no stored mail, draft or sent mail
// uses any more go to the recycle bin: mail folders two levels below the mails folder (named like
// mail folders), then the correspondent folders one level below that were left empty. The drafts
// folder, folders ending in "style" and everything else a user keeps there stay. Nothing goes while
// an account sharing the mails folder is locked or incompletely listed (the used marks must come
// from full lists), when the mails folder is a drive root or the profile folder, or when books lie
// in it.

#include "data/Dir.h"
#include "kestrel/mail/core/MailModel.h"

namespace kestrel::mail {

// The clean-up of the account's mails folder in `tree` (whose rules recycle).
void DoCleanup(MailProvider& account, data::DirTree& tree);

}  // namespace kestrel::mail
