#pragma once
// The running mail engine of the program: the model with every account of the settings, each
// account's server sessions, filters and flag server, and the one background pool that carries
// their server work. Start reads the accounts' caches, so the folders and mails of the last run
// show at once; ListAccounts then lists each account's server folders in the background. An
// account added to the model later (the Settings tab's account list) is started the same way, and
// listed at once when the accounts are being listed; an account edited in place has its sessions
// opened again with its new settings.
//
// Threads: made, started, asked and ended on one owner thread (the GUI thread in the program).
// Server work runs on the pool; what it hands back to the owner (a folder listed) goes through the
// `post` of the options and is published there, so the events run on the owner thread only.
// Ending waits for the pool before the sessions and the filters go.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/Event.h"
#include "data/Throttle.h"
#include "kestrel/mail/core/MailCache.h"
#include "kestrel/mail/core/MailDownload.h"
#include "kestrel/mail/core/MailFilter.h"
#include "kestrel/mail/core/MailModel.h"
#include "kestrel/mail/core/MailPoller.h"
#include "kestrel/mail/core/MailServerMails.h"
#include "kestrel/mail/core/MailSession.h"

namespace kestrel::mail {

struct MailEngineOptions {
    // The sessions' options; the pool and the status hook are the engine's own.
    MailSessionOptions session;
    MailCacheOptions cache;
    // The pool's maximum of jobs at once (0 or less: the processors' count plus this).
    int poolSize = 0;
    // Runs work on the owner thread; required.
    std::function<void(std::function<void()>)> post;
};

class MailEngine {
  public:
    explicit MailEngine(MailEngineOptions options);
    ~MailEngine();
    MailEngine(const MailEngine&) = delete;
    MailEngine& operator=(const MailEngine&) = delete;

    // Builds every account with its sessions, filters and flag server and reads its cache; the
    // notes of caches that could not be read. With mail disabled the model stays empty, and an
    // account added to it later is not started.
    std::vector<std::string> Start(std::vector<MailAccount> accounts, const MailContacts& contacts);
    // Lists each unlocked account's server folders in the background; an account's first listing
    // makes it initialised. FolderListed tells of each account's root when its listing ended. An
    // account added from now on is listed as soon as it is started.
    void ListAccounts();
    // Announces the unread mails of the accounts polled within the last hour (on the pool), then
    // starts the poller over the accounts; nothing with mail disabled or a poller running. After
    // each account's poll FolderListed tells of its root. The poller stops first when the engine
    // ends.
    void StartPolling(MailPollerOptions options, std::string announcement);
    bool Polling() const { return poller_ != nullptr; }
    // Fetches the folder's missing first block in the background, then tells FolderListed.
    void ListFolder(MailMap& folder);
    // The tree's refresh: for an account's root the counters of every folder are asked afresh
    // (a changed folder is listed, and FolderListed tells of it), then every incomplete folder is
    // listed block by block (one completion at a time in the program, each folder handed to
    // `completion`'s show on the owner thread as its turn comes, with its sound at the end); for
    // any other folder its counters are asked, a change resequences its list, and its next
    // missing block follows; then FolderListed tells of the folder.
    void RefreshFolder(MailMap& folder, MailCompletionOptions completion = {});
    // The tree's rebuild: every envelope of a server folder fetched again and its list replaced
    // (RebuildMailMap), for a root the refresh; then FolderListed tells of the folder.
    void RebuildFolder(MailMap& folder, MailCompletionOptions completion = {});
    // Brings the mail's content to disk in the background; the options' `show` then runs on the
    // owner thread (which checks that the mail is still the one shown) and `isSelected` is not
    // asked on the pool.
    void DownloadMail(const MailRef& mail, MailDownloadOptions options);

    // What a server command ended with, handed to the owner thread.
    using Done = std::function<void(const data::Status&)>;
    // Moves the mails of the source to the target on the server. Only once the server moved them
    // do the lists follow: the mails leave the source's list for the target's, and both lists
    // take their counts and sequence numbers from the server; a failure changes no list.
    void MoveMails(std::vector<MailRef> mails, MailMap& source, MailMap& target, Done done);
    // Expunges the folder on the server; once it did, the candidates leave the folder's list and
    // the list is read again in sequence order. A failure changes no list.
    void ExpungeMails(MailMap& folder, std::vector<MailRef> candidates, Done done);
    // Deletes the mail on the server; once it did, the mail leaves its folder's list and the list
    // is read again in sequence order. A failure changes no list.
    void DeleteMail(const MailRef& mail, Done done);

    // The folder commands of the tree. Each asks the server on the pool; only once the server
    // did it does the tree change (on the owner thread, before `done`), and a failure changes
    // nothing. A folder the server cannot be asked about (a locked account, a mailbox that
    // cannot be selected) fails without a word to the server.
    using Created = std::function<void(const data::Result<MailMap*>&)>;
    // Creates the mailbox `name` below the parent; `done` gets the new folder.
    void CreateFolder(MailMap& parent, std::string name, Created done);
    // Renames the folder to `name` below its parent; the folders below it follow.
    void RenameFolder(MailMap& folder, std::string name, Done done);
    // Moves the folder with its subtree below `target`, a folder of the same account outside that
    // subtree; the folders below it take their new mailbox names.
    void MoveFolder(MailMap& folder, MailMap& target, Done done);
    // Deletes the folder's mailbox; the folder leaves the tree.
    void DeleteFolder(MailMap& folder, Done done);

    // A folder's list or an account's tree changed on the server side; on the owner thread.
    data::EventT<MailMap*>& FolderListed() { return listed_.Event(); }
    // An account's IMAP or SMTP session opened or closed (its status words changed); on the owner
    // thread.
    data::EventT<MailProvider*>& SessionChanged() { return sessionChanged_.Event(); }

    MailModel& Model() { return model_; }
    data::Throttle& Pool() { return pool_; }
    const MailEngineOptions& Options() const { return options_; }

    // Waits for the background work, then writes the filters back into the accounts and gives
    // the accounts as stored records (for the settings file).
    std::vector<const MailAccount*> StoredAccounts();
    // Writes every account's cache file; the notes of those that failed.
    std::vector<std::string> SaveCaches();
    // Waits for the background work started so far.
    void Wait() { pool_.Wait(); }

  private:
    // The account's sessions, filters and flag server.
    void StartAccount(MailProvider& account);
    // Lists an unlocked account's server folders in the background, then tells of its root.
    void ListAccount(MailProvider& account);
    // Publishes on the owner thread while the engine lives.
    void PostListed(MailMap* folder);
    // Runs the server work on the pool and hands its status to `done` on the owner thread.
    void RunOnServer(std::function<data::Status()> work, Done done);

    MailEngineOptions options_;
    MailModel model_;
    data::Throttle pool_;
    std::vector<std::unique_ptr<MailSession>> sessions_;
    std::vector<std::unique_ptr<MailFilters>> filters_;
    std::vector<std::unique_ptr<MailServerFlags>> flagServers_;
    data::PublisherT<MailMap*> listed_;
    data::PublisherT<MailProvider*> sessionChanged_;
    std::unique_ptr<MailPoller> poller_;
    // Shared with what the pool posts: cleared when the engine goes.
    std::shared_ptr<MailEngine*> alive_;
    bool listing_ = false;  // ListAccounts ran
    data::Subscription accountsFollowed_;
};

}  // namespace kestrel::mail
