/*
 * Builds the mail engine from the settings record at start and carries its state back at the end.
 * The constructor copies the settings into engine options, makes the engine, then starts it with
 * the accounts and contacts it could read; Connect begins the folder listing and the polling.
 * StoreAccounts and SaveCaches belong to the shutdown. contactsRead_ ties the two ends together:
 * it decides whether contacts may go back into the record.
 */
#include "kestrel/app/ProgramMail.h"

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "data/Log.h"
#include "kestrel/common/core/AreaContext.h"
#include "kestrel/common/core/Ask.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/files/core/FileModel.h"
#include "kestrel/mail/core/Credential.h"
#include "kestrel/mail/core/MailSettings.h"
#include "kestrel/shell/core/Dispatch.h"
#include "win/win.h"

namespace kestrel {
namespace {

// The cache files are named by the computer and the user who keep them.
std::string ComputerName() {
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    // The size goes in as the buffer's room and comes back as the name's length without the end
    // mark, so nothing is taken off it here, unlike in WindowsUserName.
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    return GetComputerNameW(name, &size) ? win::Narrow(std::wstring_view(name, size)) : "";
}

std::string WindowsUserName() {
    wchar_t name[257] = {};
    DWORD size = 257;
    // A size of 0 is turned away because size - 1 below is unsigned and would wrap to a huge
    // length.
    if (!GetUserNameW(name, &size) || size == 0) return "";
    return win::Narrow(std::wstring_view(name, size - 1));  // the size counts the end mark
}

// A note shown once the main window runs (the start-up has no window for it yet).
void NoteLater(std::string note) {
    // Logged first, since the next line moves the note away.
    data::Log("ProgramMail", note);
    GUA([note = std::move(note)] { AskNote(note); });
}

}  // namespace

mail::MailCacheOptions MailCacheOwner() {
    return {.host = ComputerName(), .user = WindowsUserName()};
}

ProgramMail::ProgramMail(std::string_view settingsFolder, const AreaContext& area) {
    KestrelSettings& settings = kestrelSettings();
    mail::MailEngineOptions options;
    settings.Exclusive([&] {
        options.cache.enabled = settings.Mail.Enabled;
        options.cache.localCache = settings.Mail.LocalCache;
        options.session.localCache = settings.Mail.LocalCache;
        options.session.preFetch = settings.Mail.PreFetch;
    });
    options.session.debug = IsDebugMode();
    options.session.asker = &area.asker;
    options.session.speech = &area.speech;
    const mail::MailCacheOptions owner = MailCacheOwner();
    options.cache.host = owner.host;
    options.cache.user = owner.user;
    options.post = [](std::function<void()> work) { GUA(std::move(work)); };
    // The key is loaded only with mail enabled. If that fails, the engine is still made, with
    // credentialKey left unset.
    if (options.cache.enabled) {
        if (auto key = mail::LoadCredentialKey(settingsFolder)) {
            options.session.credentialKey = std::move(*key);
        } else {
            NoteLater("!ERROR " + std::string(mail::kCredentialKeyFile) + "\n" +
                      key.error().Text());
        }
    }
    // Made before the accounts are read, so Engine() has an engine to return even when the
    // constructor leaves early below.
    engine_ = std::make_unique<mail::MailEngine>(std::move(options));
    const auto [providers, contactList] = settings.Exclusive([&] {
        return std::pair{settings.Mail.Providers, settings.Mail.Contacts};
    });
    auto accounts = mail::ReadMailAccounts(providers);
    auto contacts = mail::ReadMailContacts(contactList);
    // One note covers both lists, and the accounts' error goes first when both fail. Leaving here
    // keeps contactsRead_ false.
    if (!accounts || !contacts) {
        NoteLater("!ERROR reading the mail accounts\n" +
                  (!accounts ? accounts.error() : contacts.error()).Text());
        return;
    }
    for (std::string& note : engine_->Start(std::move(*accounts), *contacts))
        NoteLater(std::move(note));
    contactsRead_ = true;
}

ProgramMail::~ProgramMail() = default;

void ProgramMail::Connect() {
    engine_->ListAccounts();
    KestrelSettings& settings = kestrelSettings();
    mail::MailPollerOptions options;
    std::string announcement;
    settings.Exclusive([&] {
        options.messageReceived = settings.Sound.MessageReceived;
        announcement = settings.Sound.Announcement;
    });
    options.debug = IsDebugMode();
    // Reads the record at each call instead of capturing a value, so a change of the setting
    // counts while the poller runs.
    options.enabled = [] {
        KestrelSettings& current = kestrelSettings();
        return current.Exclusive([&] { return current.Mail.Enabled; });
    };
    options.files = &FileTree();
    engine_->StartPolling(std::move(options), std::move(announcement));
}

void ProgramMail::StoreAccounts() {
    StoreContacts();
    // Tests the value the engine was made with, not the present setting. The contacts are stored
    // before this test, so they are kept with mail disabled too.
    if (!engine_->Options().cache.enabled) return;
    // The text is made before the record is touched; a failure is logged and leaves the old
    // providers in place.
    auto written = mail::WriteMailAccounts(engine_->StoredAccounts());
    if (!written) {
        data::Log("ProgramMail", "ERROR", written.error().Text());
        return;
    }
    KestrelSettings& settings = kestrelSettings();
    settings.Exclusive([&] { settings.Mail.Providers = std::move(*written); });
}

// Contacts that could not be read are never written over.
void ProgramMail::StoreContacts() {
    if (!contactsRead_) return;
    auto written = mail::WriteMailContacts(*engine_->Model().storedContacts.Load());
    if (!written) {
        data::Log("ProgramMail", "ERROR", written.error().Text());
        return;
    }
    KestrelSettings& settings = kestrelSettings();
    settings.Exclusive([&] { settings.Mail.Contacts = std::move(*written); });
}

void ProgramMail::SaveCaches() {
    for (const std::string& note : engine_->SaveCaches()) {
        data::Log("ProgramMail", note);
        AskNote(note);
    }
}

}  // namespace kestrel
