#pragma once
// An account's filters: actions (if a mail passes the checks, change its flags and/or move it)
// and views (saved searches shown as virtual folders). The engine applies every unlocked action
// to each mail stored or changed, the user can run one over all stored mails, and a view counts
// its matches. The readable statements and the validation serve the filter editor.
//
// Loop guard: one mail takes at most ten actions within 600 seconds; the filter that tries the
// eleventh is locked (stored so, until the user clears it).
//
// Locks: a filter's Locked switch is read and set atomically; its other fields are read by the
// engine's tasks under the filter's shared lock and written by the editor under its exclusive
// one; a mail's action count and start time change under the mail's own lock.

#include <atomic>
#include <functional>
#include <memory>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "data/Error.h"
#include "data/Fields.h"
#include "kestrel/common/core/JsonNode.h"
#include "kestrel/mail/core/MailModel.h"
#include "kestrel/mail/core/MailRecordList.h"

namespace kestrel {
class Asker;
}  // namespace kestrel

namespace kestrel::mail {

// The switches that turn a check round.
struct MailFilterNot {
    bool From = false, To = false, Subject = false, Mailbox = false, OlderThan = false;
    static constexpr auto Fields() {
        using T = MailFilterNot;
        return std::tuple{data::Field("From", &T::From), data::Field("To", &T::To),
                          data::Field("Subject", &T::Subject), data::Field("Mailbox", &T::Mailbox),
                          data::Field("OlderThan", &T::OlderThan)};
    }
};

// Wildcard patterns, an age label and flag states ("ON", "OFF" or blank for no check).
struct MailFilterCheck {
    MailFilterNot Not;
    std::string From, To, Subject, Mailbox, OlderThan;
    std::string IsSeen, IsFlagged, IsAnswered, IsDeleted, IsJunk;
    static constexpr auto Fields() {
        using T = MailFilterCheck;
        return std::tuple{data::Field("Not", &T::Not),
                          data::Field("From", &T::From),
                          data::Field("To", &T::To),
                          data::Field("Subject", &T::Subject),
                          data::Field("Mailbox", &T::Mailbox),
                          data::Field("OlderThan", &T::OlderThan),
                          data::Field("IsSeen", &T::IsSeen),
                          data::Field("IsFlagged", &T::IsFlagged),
                          data::Field("IsAnswered", &T::IsAnswered),
                          data::Field("IsDeleted", &T::IsDeleted),
                          data::Field("IsJunk", &T::IsJunk)};
    }
};

// The target mailbox and flag changes ("ON", "OFF" or blank); the reply and forward texts are
// kept and shown but never applied.
struct MailFilterAction {
    std::string MoveToMailbox;
    std::string SetSeen, SetFlagged, SetAnswered, SetDeleted, SetJunk;
    std::string ForwardTo, ForwardSubject, ForwardText, ReplySubject, ReplyText;
    static constexpr auto Fields() {
        using T = MailFilterAction;
        return std::tuple{data::Field("MoveToMailbox", &T::MoveToMailbox),
                          data::Field("SetSeen", &T::SetSeen),
                          data::Field("SetFlagged", &T::SetFlagged),
                          data::Field("SetAnswered", &T::SetAnswered),
                          data::Field("SetDeleted", &T::SetDeleted),
                          data::Field("SetJunk", &T::SetJunk),
                          data::Field("ForwardTo", &T::ForwardTo),
                          data::Field("ForwardSubject", &T::ForwardSubject),
                          data::Field("ForwardText", &T::ForwardText),
                          data::Field("ReplySubject", &T::ReplySubject),
                          data::Field("ReplyText", &T::ReplyText)};
    }
};

// One filter as the settings file stores it inside its account.
struct MailFilterRecord {
    std::string ID, Title;
    bool Locked = false;
    MailFilterCheck Check;
    MailFilterAction Action;
    static constexpr auto Fields() {
        using T = MailFilterRecord;
        return std::tuple{data::Field("ID", &T::ID), data::Field("Title", &T::Title),
                          data::Field("Locked", &T::Locked), data::Field("Check", &T::Check),
                          data::Field("Action", &T::Action)};
    }
};

// The age labels of the filter editor: "0", then 1 to 10 of hour, day, week, month and year.
std::vector<std::string> MailOlderThanLabels();
// The three views a new account receives: NEW, TODO and DONE.
std::vector<MailFilterRecord> DefaultMailViews();

class MailFilter : public MailFilterRecord {
  public:
    MailFilter(MailProvider& account, MailFilterRecord record);

    MailProvider& provider;
    std::atomic<int> matches{0};  // the mails that passed the checks at the last count
    // Guards the fields the editor writes back while the engine's tasks read them.
    mutable std::shared_mutex fieldsMutex;

    bool IsLocked() const;
    void SetLocked(bool locked);

    // Whether the mail passes the checks; for an action, also whether applying it would change
    // the mail. A locked filter and a mail of a view folder never pass.
    bool DoCheck(const Mail& mail, bool isView) const;
    // Applies the flag changes and the move, unless the loop guard locks the filter instead and
    // tells `asker` (none: silently).
    void DoAction(const MailRef& mail, Asker* asker);
    // The account's mails that pass; a view's folder takes their number as its message count.
    Mails MatchingMails(bool isView);
    // "Matches 0 emails" or "Matches %d emails in mailbox (%s) from (%s)."
    std::string TestMails(bool isView);
    // Asks `asker`, then applies the action to every mail it would change, one background job
    // per mail; waits until the account's IMAP session is idle and then calls `refill` (the mail
    // list's refill on the GUI thread). Returns once the jobs are queued; the asker outlives them.
    void RunNow(std::function<void()> refill, Asker& asker);
    // Warns through `asker` (none: silently) and says no for a nameless filter, one without checks
    // or (an action) without actions; a valid view's target becomes its virtual folder.
    bool IsValid(bool isView, Asker* asker);

    std::string IfStatement() const;
    std::string ThenStatement() const;
    std::string Statement(bool isView) const;
};

// The filters of one account, built from its stored lists; the account's filter runner while
// they live.
class MailFilters : public MailFilterRunner {
  public:
    // The loop guard of a run tells `asker` (none: nothing is told), which outlives the filters.
    MailFilters(MailProvider& account, Asker* asker);
    ~MailFilters() override;
    MailFilters(const MailFilters&) = delete;
    MailFilters& operator=(const MailFilters&) = delete;

    // Queues the filters' run on the mail as a background job.
    void DoFilterActions(const MailRef& mail) override;
    // Runs every unlocked action that matches the mail, in list order, now.
    void RunFilterActions(const MailRef& mail);
    // Writes the filters (with their Locked switches) back into the account's stored lists.
    [[nodiscard]] data::Status StoreInto(MailAccount& account) const;
    // The account the filters belong to.
    MailProvider& Account() const { return account_; }

    // Published whole on every change: the engine's runs walk the list they started with.
    MailRecordList<MailFilter> actions, views;

  private:
    MailProvider& account_;
    Asker* asker_;
};

}  // namespace kestrel::mail
