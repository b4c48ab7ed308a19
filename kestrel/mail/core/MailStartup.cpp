/*
 * Brings the model up from the settings and the mail caches, and saves the caches again. Start-up
 * fills the contacts, then the accounts, then the cached mails, each step relying on the one
 * before. A cache that fails adds a note and the loop goes on, so one bad file does not cost the
 * other accounts their mails.
 */
#include "kestrel/mail/core/MailStartup.h"

namespace kestrel::mail {

std::vector<std::string> InitMail(MailModel& model, std::vector<MailAccount> accounts,
                                  const MailContacts& contacts, const MailCacheOptions& options) {
    std::vector<std::string> notes;
    // The contacts screen lists the stored contacts with mail disabled too.
    model.storedContacts.Replace(contacts);
    if (!options.enabled) return notes;
    model.contacts.Reload(contacts);
    for (MailAccount& account : accounts) {
        MailProvider& provider = model.AddProvider(std::move(account));
        // The account keeps the record that Store gives back, so owner and contact list share one
        // object.
        provider.Myself = model.contacts.Store(provider.Myself, false, false, false, data::Now());
    }
    // A loop of its own, so that all owners are registered before the first cached mail is read.
    for (MailProvider* provider : model.Providers()) {
        if (auto loaded = LoadMails(*provider, options); !loaded) {
            notes.push_back("!ERROR loading " + CacheFileName(*provider, options) + "\n" +
                            loaded.error().Text());
        }
    }
    return notes;
}

std::vector<std::string> SaveAllMails(MailModel& model, const MailCacheOptions& options) {
    std::vector<std::string> notes;
    if (!options.enabled) return notes;
    for (MailProvider* provider : model.Providers()) {
        if (auto saved = SaveMails(*provider, options); !saved) {
            notes.push_back("!ERROR saving " + CacheFileName(*provider, options) + "\n" +
                            saved.error().Text());
        }
    }
    return notes;
}

}  // namespace kestrel::mail
