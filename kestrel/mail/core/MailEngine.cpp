/*
 * Turns requests made on the owner thread into jobs on one pool and brings their outcome back
 * through `post`. Start has to come first, since it builds the accounts and their sessions, which
 * the listing, polling and server commands then work with. Posted work holds a shared pointer to
 * the engine's address and does nothing once the destructor has cleared it. Jobs on the pool use
 * the engine and its folders directly, which is why the destructor, the saving of caches and the
 * handing out of accounts wait for the pool.
 */
#include "kestrel/mail/core/MailEngine.h"

#include <utility>

#include "data/Log.h"
#include "kestrel/mail/core/MailListing.h"
#include "kestrel/mail/core/MailServerFolders.h"
#include "kestrel/mail/core/MailStartup.h"
#include "kestrel/mail/core/MailSync.h"

namespace kestrel::mail {

// The owner queues its work: the owner thread never waits for a free slot of the pool.
MailEngine::MailEngine(MailEngineOptions options)
    : options_(std::move(options)),
      pool_(data::Throttle::EffectiveMax(options_.poolSize, data::Throttle::Processors())),
      alive_(std::make_shared<MailEngine*>(this)) {}

// Nothing the pool still runs may meet a session, filter or flag server that went.
MailEngine::~MailEngine() {
    // Unsubscribing first keeps an account change from starting new sessions during the teardown.
    // Clearing the shared pointer next turns work already posted into no-ops; it is written here
    // and read in posted work, both on the owner thread, so it needs no lock.
    accountsFollowed_.Reset();
    *alive_ = nullptr;
    // The poller goes before the wait, because its polled hook uses this engine.
    poller_.reset();
    pool_.Wait();
    // The reverse of the order in which StartAccount builds them.
    flagServers_.clear();
    filters_.clear();
    sessions_.clear();
}

std::vector<std::string> MailEngine::Start(std::vector<MailAccount> accounts,
                                           const MailContacts& contacts) {
    std::vector<std::string> notes =
        InitMail(model_, std::move(accounts), contacts, options_.cache);
    // With mail disabled nothing is started and account changes are not followed; StartPolling
    // checks the same switch.
    if (!options_.cache.enabled) return notes;
    for (MailProvider* account : model_.Providers())
        StartAccount(*account);
    // An account the Settings tab adds works at once: it has no cache yet to read.
    accountsFollowed_ =
        model_.AccountsChanged().Subscribe([this](MailAccountChange change, MailProvider* account) {
            // An edited account's open sessions give way to sessions with its new settings.
            if (change == MailAccountChange::Edited && account && account->session)
                account->session->Reconnect();
            // Only an added account goes further, and a notice without an account is ignored.
            if (change != MailAccountChange::Added || !account) return;
            account->Myself =
                model_.contacts.Store(account->Myself, false, false, false, data::Now());
            StartAccount(*account);
            // Before ListAccounts has run, the new account is left to that call, which goes
            // through all providers of the model.
            if (listing_) ListAccount(*account);
        });
    return notes;
}

// Works on its own copy of the session options, since the pool and the hooks set here replace
// whatever the caller put there.
void MailEngine::StartAccount(MailProvider& account) {
    MailSessionOptions session = options_.session;
    session.pool = &pool_;
    // Captures `post` and the shared pointer rather than the engine, so the hook can be called on
    // any thread: the engine is touched only in the posted part, after the check.
    session.statusChanged = [post = options_.post, alive = alive_](MailProvider& changed) {
        post([alive, account = &changed] {
            if (MailEngine* engine = *alive) engine->sessionChanged_.Publish(account);
        });
    };
    // A list that a poll's counters brought in step shows without another refresh.
    session.listed = [this](MailMap& folder) { PostListed(&folder); };
    sessions_.push_back(std::make_unique<MailSession>(account, std::move(session)));
    filters_.push_back(std::make_unique<MailFilters>(account, options_.session.asker));
    // A view's folder holds what passes the view, so it is in the tree from the start.
    for (MailFilter* view : filters_.back()->views.Load())
        (void)view->IsValid(true, options_.session.asker);
    flagServers_.push_back(std::make_unique<MailServerFlags>(account));
}

void MailEngine::ListAccounts() {
    // Set before the loop, and from then on the account subscription lists added accounts by
    // itself.
    listing_ = true;
    for (MailProvider* account : model_.Providers())
        ListAccount(*account);
}

void MailEngine::ListAccount(MailProvider& account) {
    // A locked account is left untouched: it is not marked initialised and no FolderListed
    // follows.
    if (account.IsLocked()) return;
    MailProvider* listed = &account;
    pool_.Queue([this, listed] {
        // A failed listing is only logged. The account still becomes initialised and its root is
        // still announced, so listeners hear of the end either way.
        if (auto done = ListMailMaps(*listed); !done) {
            data::Log("MailEngine", listed->Name, "ERROR =", done.error());
        }
        listed->initialized = true;
        PostListed(&listed->TopMap());
    });
}

void MailEngine::StartPolling(MailPollerOptions options, std::string announcement) {
    // A second call while a poller exists changes nothing, and its options and announcement are
    // dropped.
    if (!options_.cache.enabled || poller_) return;
    // Without a speech object there is no announcement, but the poller still starts.
    if (Assist* speech = options_.session.speech) {
        pool_.Queue([this, speech, announcement = std::move(announcement)] {
            AnnounceUnseenMails(model_, announcement, *speech);
        });
    }
    // A speech object given by the caller wins over the one of the session options.
    if (!options.speech) options.speech = options_.session.speech;
    // Wraps the caller's hook instead of replacing it. That hook runs first and on the thread the
    // poller calls from; only the FolderListed notice is posted to the owner.
    options.polled = [this, polled = std::move(options.polled)](MailProvider& account) {
        if (polled) polled(account);
        PostListed(&account.TopMap());
    };
    poller_ = std::make_unique<MailPoller>(model_, std::move(options));
}

void MailEngine::ListFolder(MailMap& folder) {
    // A folder that cannot be selected is skipped without a FolderListed notice, so a caller must
    // not wait for one.
    if (!folder.IsSelectable()) return;
    MailMap* listed = &folder;
    pool_.Queue([this, listed] {
        ListMails(*listed, false, false, false);
        PostListed(listed);
    });
}

void MailEngine::RefreshFolder(MailMap& folder, MailCompletionOptions completion) {
    MailMap* listed = &folder;
    // Always the engine's own speech object; one set by the caller is overwritten.
    completion.speech = options_.session.speech;
    if (folder.IsRoot()) {
        // The owner shows each folder as its turn comes; the lists once the whole account is in.
        if (completion.show) {
            // The caller's function is moved into the wrapper before the wrapper is assigned back,
            // so reading from and writing to the same member works here.
            completion.show = [post = options_.post, alive = alive_,
                               show = std::move(completion.show)](MailMap& next) {
                post([alive, show, folder = &next] {
                    if (*alive) show(*folder);
                });
            };
        }
        // New mail first: the counters of every folder asked afresh start the listings they
        // call for (each tells of its folder when it ends).
        pool_.Queue([this, listed, completion = std::move(completion)] {
            // A failure is logged and the completion goes on with the folders already known.
            if (auto asked = ListMailMaps(*listed->provider); !asked)
                data::Log("MailEngine", listed->provider->Name, "ERROR =", asked.error());
            MakeComplete(*listed->provider, completion);
            PostListed(listed);
        });
        // For a root everything is done in the job above; the steps below are for a single folder
        // and do not use the completion.
        return;
    }
    if (!folder.IsSelectable()) return;
    pool_.Queue([this, listed] {
        RefreshMailMap(*listed);
        PostListed(listed);
    });
}

void MailEngine::RebuildFolder(MailMap& folder, MailCompletionOptions completion) {
    if (folder.IsRoot()) {
        // The completion options matter only here; for a single folder they are ignored.
        RefreshFolder(folder, std::move(completion));
        return;
    }
    if (!folder.IsSelectable()) return;
    MailMap* rebuilt = &folder;
    pool_.Queue([this, rebuilt] {
        // Unlike a refresh, which is always announced, a rebuild is announced only when it reports
        // success.
        if (RebuildMailMap(*rebuilt)) PostListed(rebuilt);
    });
}

void MailEngine::DownloadMail(const MailRef& mail, MailDownloadOptions options) {
    if (!mail) return;
    // The selection belongs to the owner thread, so the pool job must not ask for it.
    options.isSelected = nullptr;
    if (options.show) {
        options.show = [post = options_.post, alive = alive_,
                        show = std::move(options.show)](std::string_view path) {
            // The path is copied into a string, because the view may point to memory that is gone
            // by the time the posted work runs.
            post([alive, show, path = std::string(path)] {
                if (*alive) show(path);
            });
        };
    }
    pool_.Queue([mail, options = std::move(options)] {
        // The qualifier is needed: the plain name would find this member function. The parameter
        // `mail` does not get in the way, since a name before "::" is looked up only among
        // namespaces and types.
        if (auto done = mail::DownloadMail(mail, options); !done) {
            data::Log("MailEngine", "Download", "ERROR =", done.error());
        }
    });
}

void MailEngine::MoveMails(std::vector<MailRef> mails, MailMap& source, MailMap& target,
                           Done done) {
    MailMap* from = &source;
    MailMap* to = &target;
    // The lists follow inside the job itself, so by the time `done` runs on the owner thread the
    // move is complete or has failed.
    RunOnServer([mails = std::move(mails), from,
                 to]() -> data::Status { return MoveMailsFollowed(mails, *from, *to); },
                std::move(done));
}

// The list read again from the server: the sequence numbers behind an expunged message moved.
void MailEngine::ExpungeMails(MailMap& folder, std::vector<MailRef> candidates, Done done) {
    MailMap* expunged = &folder;
    RunOnServer(
        [expunged, candidates = std::move(candidates)]() -> data::Status {
            // Returning here leaves the list as it was, because the removals below come only after
            // the server's success.
            if (auto done = ExpungeIMAP(expunged); !done) return done;
            for (const MailRef& mail : candidates)
                (void)expunged->mails.Remove(mail);
            // With messages 1 to 5 and number 2 expunged, the former 3, 4 and 5 become 2, 3 and 4;
            // the numbers kept in the list would then name the wrong messages.
            ResequenceIMAP(*expunged, false);
            return {};
        },
        std::move(done));
}

void MailEngine::DeleteMail(const MailRef& mail, Done done) {
    RunOnServer(
        [mail]() -> data::Status {
            // Taken before the delete, so that finding the list does not depend on what the delete
            // leaves in the mail. The mail must not be null.
            MailMap* folder = mail->Folder();
            if (auto deleted = mail::DeleteIMAP(mail); !deleted) return deleted;
            // A mail in no folder has no list to bring in step; the delete still counts as done.
            if (!folder) return {};
            (void)folder->mails.Remove(mail);
            ResequenceIMAP(*folder, false);
            return {};
        },
        std::move(done));
}

void MailEngine::CreateFolder(MailMap& parent, std::string name, Created done) {
    MailMap* under = &parent;
    // RunOnServer carries only a status, so the new folder travels beside it in this shared
    // result. The job fills it before the owner's part is posted, so the two never use it at once.
    auto made = std::make_shared<data::Result<MailMap*>>(nullptr);
    RunOnServer(
        [under, name = std::move(name), made]() -> data::Status {
            *made = CreateMailMap(*under, name);
            // The error is also passed on as a status, so that RunOnServer logs it.
            if (!*made) return data::Fail(made->error());
            return {};
        },
        [made, done = std::move(done)](const data::Status&) {
            if (done) done(*made);
        });
}

namespace {

// Called inside the jobs rather than before queueing, so a refusal reaches `done` the same way as
// a failure of the server.
data::Status FolderOnServer(const MailMap& folder, std::string_view command) {
    if (folder.IsSelectable()) return {};
    return data::Fail("the folder ", folder.uniqueName, " cannot be ", command, " on the server");
}

}  // namespace

void MailEngine::RenameFolder(MailMap& folder, std::string name, Done done) {
    MailMap* renamed = &folder;
    // Worked out on the owner thread, before the job is queued; the job then needs only the
    // finished name.
    const std::string mailbox = RenamedMailbox(folder, name);
    RunOnServer(
        [renamed, mailbox]() -> data::Status {
            if (auto refused = FolderOnServer(*renamed, "renamed"); !refused) return refused;
            return RenameIMAP(renamed, mailbox);
        },
        [renamed, name = std::move(name), done = std::move(done)](const data::Status& status) {
            // Runs on the owner thread and before `done`, which therefore already sees the new
            // name.
            if (status) RenameMailMapNodes(*renamed, name);
            if (done) done(status);
        });
}

void MailEngine::MoveFolder(MailMap& folder, MailMap& target, Done done) {
    MailMap* moved = &folder;
    MailMap* under = &target;
    const std::string mailbox = MovedMailbox(folder, target);
    RunOnServer(
        [moved, under, mailbox]() -> data::Status {
            if (auto refused = FolderOnServer(*moved, "moved"); !refused) return refused;
            // Refuses a target in another account, the folder itself and a folder below it: moving
            // "Work" below its own "Work/2024" would cut the subtree off from the tree.
            if (under->provider != moved->provider || under == moved || under->IsChildOf(moved))
                return data::Fail("the folder ", moved->uniqueName, " cannot be moved below ",
                                  under->uniqueName);
            return RenameIMAP(moved, mailbox);
        },
        [moved, under, done = std::move(done)](const data::Status& status) {
            if (status) MoveMailMapNodes(*moved, *under);
            if (done) done(status);
        });
}

void MailEngine::DeleteFolder(MailMap& folder, Done done) {
    MailMap* deleted = &folder;
    RunOnServer(
        [deleted]() -> data::Status {
            if (auto refused = FolderOnServer(*deleted, "deleted"); !refused) return refused;
            return mail::DeleteIMAP(deleted);
        },
        [deleted, done = std::move(done)](const data::Status& status) {
            // The folder has left the tree when `done` runs, so `done` must not expect to find it
            // there.
            if (status) RemoveMailMap(*deleted);
            if (done) done(status);
        });
}

// The one path for server commands. `work` runs on the pool and must not touch what belongs to the
// owner thread; `done` may, and it can be empty.
void MailEngine::RunOnServer(std::function<data::Status()> work, Done done) {
    pool_.Queue([this, work = std::move(work), done = std::move(done)] {
        data::Status status = work();
        if (!status) data::Log("MailEngine", "ERROR =", status.error());
        // If the engine is gone by then, `done` is skipped, and with it the tree change that the
        // folder commands place there; the failure has been logged already.
        options_.post([alive = alive_, done, status] {
            if (*alive && done) done(status);
        });
    });
}

void MailEngine::PostListed(MailMap* folder) {
    options_.post([alive = alive_, folder] {
        if (MailEngine* engine = *alive) engine->listed_.Publish(folder);
    });
}

std::vector<const MailAccount*> MailEngine::StoredAccounts() {
    // Jobs still running could change the filters while they are written back.
    pool_.Wait();
    std::vector<const MailAccount*> stored;
    // Each account's filters go into that account: the account list may have been reordered,
    // grown or shrunk since the start.
    for (const std::unique_ptr<MailFilters>& filters : filters_) {
        MailProvider& account = filters->Account();
        // Held for one account at a time, only while its filters are written into it.
        std::lock_guard lock(account.mailMutex);
        if (auto written = filters->StoreInto(account); !written) {
            data::Log("MailEngine", account.Name, "ERROR =", written.error());
        }
    }
    // Every account is returned, also one whose filters could not be written. The pointers lead
    // into the model and are good only as long as it keeps those accounts.
    for (MailProvider* account : model_.Providers())
        stored.push_back(account);
    return stored;
}

std::vector<std::string> MailEngine::SaveCaches() {
    // Lets queued listings and moves finish, so that the caches hold their results and not a
    // half-changed list.
    pool_.Wait();
    return SaveAllMails(model_, options_.cache);
}

}  // namespace kestrel::mail
