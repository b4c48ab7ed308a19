#pragma once
// The program's mail: the engine made at start from the settings' accounts and contacts (their
// caches read, so the Email tab shows the last run's folders and mails at once), its accounts'
// server folders listed once the main window runs, and at the end the accounts written back into
// the settings record and every cache file saved. GUI thread only; the engine's background work
// hands its results to the GUI thread.

#include <memory>
#include <string_view>

#include "kestrel/mail/core/MailCache.h"
#include "kestrel/mail/core/MailEngine.h"

namespace kestrel {

struct AreaContext;

// The computer and the user whose names the cache files carry.
mail::MailCacheOptions MailCacheOwner();

class ProgramMail {
  public:
    // Reads the accounts and the credential key of the settings folder; a cache or key that could
    // not be read is told in a note once the main window runs. The engine notes and speaks
    // through the asker and the speech of `area`, which outlive it.
    ProgramMail(std::string_view settingsFolder, const AreaContext& area);
    ~ProgramMail();
    ProgramMail(const ProgramMail&) = delete;
    ProgramMail& operator=(const ProgramMail&) = delete;

    mail::MailEngine& Engine() { return *engine_; }
    // Lists every account's server folders in the background, announces the unread mails of
    // the accounts polled within the last hour and starts the poller.
    void Connect();
    // After the main window closed, before the settings are saved: the stored contacts (as the
    // Contacts tab left them) and the accounts (their locks, last polls and filters) go back into
    // the settings record. The accounts not with mail disabled, so they stay as they were.
    void StoreAccounts();
    // Writes every account's cache file; a failure is told in a note.
    void SaveCaches();

  private:
    void StoreContacts();

    std::unique_ptr<mail::MailEngine> engine_;
    bool contactsRead_ = false;
};

}  // namespace kestrel
