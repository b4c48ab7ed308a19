#pragma once
// Mail start-up and shutdown: the run-time state of every account from the settings, the cache
// files read before any server is asked, and written again at shutdown. Both run on the main
// thread (start-up before the main window, shutdown after it closed); the notes they give back
// are for the caller to show.

#include <string>
#include <vector>

#include "kestrel/mail/core/MailCache.h"
#include "kestrel/mail/core/MailModel.h"

namespace kestrel::mail {

// Builds each account in settings order with its owner registered, then reads its cache. Gives
// the notes of the caches that could not be read ("!ERROR loading <path>" and the error).
std::vector<std::string> InitMail(MailModel& model, std::vector<MailAccount> accounts,
                                  const MailContacts& contacts, const MailCacheOptions& options);
// Writes every account's cache file; the notes of those that failed ("!ERROR saving ...").
std::vector<std::string> SaveAllMails(MailModel& model, const MailCacheOptions& options);

}  // namespace kestrel::mail
