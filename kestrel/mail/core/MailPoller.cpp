/*
 * Decides when an account is polled, carries out the poll and speaks the results. The thread in
 * Run wakes each minute and calls PollDueAccounts, which asks TakeDuePoll and then runs
 * PollAccount: listing, filters, announcement, clean-up. Listing and clean-up go through the
 * account's session, so PollAccount waits for it to be idle before it reads what arrived.
 * MakeComplete works apart from the thread and is guarded by a flag in the model.
 */
#include "kestrel/mail/core/MailPoller.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "data/Diagnostics.h"
#include "data/Interval.h"
#include "data/Log.h"
#include "data/ScopeExit.h"
#include "data/TimeHelpers.h"
#include "kestrel/common/core/Assist.h"
#include "kestrel/common/core/ProgramState.h"
#include "kestrel/mail/core/MailCleanup.h"
#include "kestrel/mail/core/MailListing.h"
#include "kestrel/mail/core/MailSession.h"
#include "kestrel/mail/core/MailSync.h"

namespace kestrel::mail {
namespace {

constexpr std::int64_t kMinInterval = 10, kMaxInterval = 720;

}  // namespace

bool TakeDuePoll(MailProvider& account, const data::Time& now) {
    std::lock_guard lock(account.mailMutex);
    account.CheckInterval = std::clamp(account.CheckInterval, kMinInterval, kMaxInterval);
    const data::Duration interval = std::chrono::minutes(account.CheckInterval);
    if (now.Sub(account.LastSync) < interval) return false;
    const data::Duration apart = now.Sub(account.LastSync);
    // With an interval of 15 minutes, LastSync 8:50 and now 11:40, LastSync first becomes 11:00
    // and the loop takes it to 11:30, since 11:45 is after now. Starting from the hour spares the
    // loop a long walk from a very old time.
    if (apart > std::chrono::hours(1) || apart < -std::chrono::hours(1))
        account.LastSync = data::TimeRange(now, data::trHour).start;
    // LastSync becomes a point on the grid, not now, so a late wake-up does not shift later polls:
    // with 10 minutes, 10:00 and a poll at 10:11 it becomes 10:10.
    while (!(now < account.LastSync.Add(interval)))
        account.LastSync = account.LastSync.Add(interval);
    return true;
}

std::string NewMailsText(const std::vector<MailRef>& mails, std::string_view accountName) {
    // Declared before the list, which uses it, so it is destroyed after it. The list serves to
    // name the senders; the number comes from the vector.
    std::mutex listLock;  // the list is this function's own
    Mails list(listLock);
    for (const MailRef& mail : mails)
        list.Add(mail);
    return std::to_string(mails.size()) + " new " + std::string(accountName) + " " +
           (mails.size() == 1 ? "email" : "emails") + " from " + list.SummarizeFrom();
}

std::size_t CountRetrievedMails(MailProvider& account) {
    std::size_t count = 0;
    (void)account.ScanMails([&count](const MailRef&) {
        ++count;
        return true;
    });
    return count;
}

void HandleMails(MailProvider& account, bool again) {
    if (!account.filters) return;
    (void)account.ScanMails([&](const MailRef& mail) {
        bool run = again;
        {
            // Reading and setting handled under one lock keeps two passes from both taking the
            // mail as new. The filters run after the lock is released.
            std::lock_guard lock(mail->mutex);
            run = run || !mail->handled;
            mail->handled = true;
        }
        if (run) account.filters->DoFilterActions(mail);
        return true;
    });
}

void PollAccount(MailProvider& account, const MailPollerOptions& options, bool named) {
    MailSession* session = account.session;
    if (!session) return;
    if (options.debug) data::Log("checkForNewMails(", account.Name, ")");
    // Counted before the listing, so the idle callback can tell whether mails came in: 40 before
    // and 43 after means no extra block is queued.
    const std::size_t before = CountRetrievedMails(account);
    session->WaitForIdle();
    // Runs under the session gate's lock: it only queues the listing, never entering the session.
    session->OnIdle([&account, session, before] {
        if (CountRetrievedMails(account) != before) return;  // the poll brought mails
        if (MailMap* folder = account.IncompleteMap())
            session->Queue([folder] { ListMails(*folder, true, true, false); });
    });
    (void)ListMailMaps(account);
    session->WaitForIdle();
    // Filters go first, so a mail that a filter marks as seen is not announced.
    HandleMails(account, false);
    std::vector<MailRef> unseen;
    for (const MailRef& mail : account.TakeNewMails()) {
        if (!mail->Flagged("seen")) unseen.push_back(mail);
    }
    // A full block or more stays silent: with a BlockSize of 10, nine unseen mails are announced
    // and ten are not. They have left the new list either way.
    if (!unseen.empty() && static_cast<std::int64_t>(unseen.size()) < account.BlockSize &&
        account.Speech && options.speech) {
        options.speech->SoundAssist(options.messageReceived);
        options.speech->SpeakAssist(NewMailsText(unseen, named ? account.Name : std::string()));
    }
    if (data::DirTree* files = options.files)
        session->Queue([&account, files] { DoCleanup(account, *files); });
}

void AnnounceUnseenMails(MailModel& model, std::string_view announcement, Assist& speech) {
    const std::vector<MailProvider*> accounts = model.Providers();
    const data::Time now = data::Now();
    for (MailProvider* account : accounts) {
        data::Time lastSync;
        {
            // Held just long enough to copy LastSync; the search and the speech run without it.
            std::lock_guard lock(account->mailMutex);
            lastSync = account->LastSync;
        }
        if (lastSync.IsZero() || now.Sub(lastSync) > std::chrono::hours(1)) continue;
        const std::vector<MailRef> unseen =
            account->TopMap().MessagesFlagged("seen", true, false, true).Snapshot();
        if (unseen.empty() || !account->Speech) continue;
        speech.SoundAssist(announcement);
        speech.SpeakAssist(
            NewMailsText(unseen, accounts.size() >= 2 ? account->Name : std::string()));
    }
}

void MakeComplete(MailProvider& account, const MailCompletionOptions& options) {
    const auto say = [&options](std::string_view words) {
        if (options.speech) options.speech->SpeakAssist(words);
    };
    std::atomic<bool>& completing = account.model.completing;
    // The exchange tests and sets in one step. It comes before the restore guard, so a refused
    // second call does not clear the flag of the running one.
    if (completing.exchange(true)) {
        say("Already active");
        return;
    }
    const std::int64_t blockSize = account.BlockSize;
    account.BlockSize = 100;
    // Puts the block size back and frees the flag on every way out, including the early return
    // below.
    const data::ScopeExit restore([&] {
        account.BlockSize = blockSize;
        completing = false;
    });
    if (account.IsComplete()) {
        say("already complete");
        return;
    }
    say("rebuild starting");
    // The folder is looked up afresh after each listing, so one with several blocks missing comes
    // back until it is complete.
    while (MailMap* folder = account.IncompleteMap()) {
        if (ProgramIsEnding()) break;
        data::TakeItEasy(50);
        if (options.show) options.show(*folder);
        std::this_thread::sleep_for(options.pause);
        const std::size_t listed = folder->mails.Size();
        ListMails(*folder, true, true, false);
        // A block that brings nothing (the server refused it) would be asked for again forever.
        if (folder->mails.Size() == listed) break;
    }
    if (options.speech) options.speech->SoundAssist(options.done);
    say("rebuild done");
}

MailPoller::MailPoller(MailModel& model, MailPollerOptions options)
    : model_(model),
      options_(std::move(options)),
      thread_([this](const data::StopToken& stop) { Run(stop); }) {}

void MailPoller::PollDueAccounts() {
    const std::vector<MailProvider*> accounts = model_.Providers();
    for (MailProvider* account : accounts) {
        if (ProgramIsEnding()) return;
        // The lock is tested first: a locked account keeps its LastSync and stays due for when it
        // is unlocked.
        if (account->IsLocked() || !TakeDuePoll(*account, data::Now())) continue;
        PollAccount(*account, options_, accounts.size() >= 2);
        if (options_.polled) options_.polled(*account);
    }
}

void MailPoller::Run(const data::StopToken& stop) {
    // The switch is read once a minute, before the wait; without a function it counts as on. A
    // stop request ends the wait and the thread without another poll.
    while (!ProgramIsEnding() && (!options_.enabled || options_.enabled())) {
        if (!data::WaitForInterval(std::chrono::minutes(1), stop)) return;
        PollDueAccounts();
    }
}

}  // namespace kestrel::mail
