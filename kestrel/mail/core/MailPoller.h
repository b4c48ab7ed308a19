#pragma once
// The mail engine keeps itself current: one background thread wakes at every full minute of the
// program's clock and polls each account whose check interval has run out. A poll lists the
// account's folders with their counters, runs the filters on the mails not yet through them and
// announces new unread mails; when it brought nothing, the session's idle moment queues the
// listing of one more block of an incompletely listed folder.
//
// Locks: LastSync, CheckInterval and the new mails are read and changed under the account's mail
// lock.

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "data/Dir.h"
#include "data/StoppableThread.h"
#include "data/Time.h"
#include "kestrel/mail/core/MailModel.h"

namespace kestrel {
class Assist;
}  // namespace kestrel

namespace kestrel::mail {

// Keeps the account's CheckInterval in 10..720 minutes (stored back); when the account is due at
// `now` (CheckInterval minutes since LastSync), moves LastSync onto the grid of polls and says
// yes: more than an hour away from now it first becomes the start of now's hour, then it advances
// by whole intervals while the next one is not after now.
bool TakeDuePoll(MailProvider& account, const data::Time& now);

// "%d new %s %s from %s": the number, the account's name (or nothing), "email" or "emails" and
// the senders.
std::string NewMailsText(const std::vector<MailRef>& mails, std::string_view accountName);

// The number of mails in the account's lists (view folders aside).
std::size_t CountRetrievedMails(MailProvider& account);

// Runs the filters on each mail not yet handled (every mail with again), marking it handled.
void HandleMails(MailProvider& account, bool again);

struct MailPollerOptions {
    std::string messageReceived = "zap1";  // the sound of new mails
    bool debug = false;
    // The mail section's switch: the poller ends once it is off.
    std::function<bool()> enabled;
    // The file model whose rules recycle: after each poll the account's mails folder is cleaned
    // up (once a run); none, no clean-up.
    data::DirTree* files = nullptr;
    // After each account's poll, on the poller's thread (the screens show the new lists).
    std::function<void(MailProvider&)> polled;
    // What announces new mails (none: nothing is said); it outlives the poller.
    Assist* speech = nullptr;
};

// One poll of the account: listing, filters, announcement (with `named` the account's name stands
// in it: the settings hold two or more accounts), the new mails emptied, the clean-up queued.
void PollAccount(MailProvider& account, const MailPollerOptions& options, bool named);

// The start-up announcement: for each account polled within the last hour, its unread stored
// mails by the sound `announcement` and a spoken sentence, through `speech`.
void AnnounceUnseenMails(MailModel& model, std::string_view announcement, Assist& speech);

struct MailCompletionOptions {
    std::string done = "boip";                       // the sound at the end
    data::Duration pause = std::chrono::seconds(1);  // between two blocks
    // The mail tree shows the folder being listed (on the GUI thread).
    std::function<void(MailMap&)> show;
    // What speaks the progress (none: nothing is said); it outlives the completion.
    Assist* speech = nullptr;
};

// Lists every incomplete folder of the account block by block (blocks of 100), with spoken
// progress; one completion at a time in the whole program. Ends early when the program ends or a
// block brings nothing.
void MakeComplete(MailProvider& account, const MailCompletionOptions& options);

// The poller thread over the model's accounts, stopped and joined when destroyed.
class MailPoller {
  public:
    MailPoller(MailModel& model, MailPollerOptions options);
    // Polls every unlocked account that is due now (the body of each minute).
    void PollDueAccounts();

  private:
    void Run(const data::StopToken& stop);

    MailModel& model_;
    MailPollerOptions options_;
    data::StoppableThread thread_;  // last: it starts once the rest is made
};

}  // namespace kestrel::mail
