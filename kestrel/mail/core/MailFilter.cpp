/*
 * Matches mails against an account's rules and carries out what they ask: flag changes at once,
 * folder moves through the session's queue when there is one. A stored or changed mail enters at
 * DoFilterActions, which hands it to RunFilterActions; there DoCheck decides and DoAction applies,
 * filter after filter. The user's own run and the counting of views go through MatchingMails,
 * which puts the same DoCheck to the stored mails. The count behind the loop guard sits on the
 * mail, so the filters that act on a mail share it.
 */
#include "kestrel/mail/core/MailFilter.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <shared_mutex>

#include "data/Log.h"
#include "data/Path.h"
#include "data/Strings.h"
#include "data/TimeHelpers.h"
#include "data/WildCard.h"
#include "kestrel/common/core/Ask.h"
#include "kestrel/common/core/ProgramState.h"
#include "kestrel/mail/core/MailServerMails.h"
#include "kestrel/mail/core/MailSession.h"
#include "kestrel/mail/core/MailSettings.h"
#include "kestrel/mail/core/MailSync.h"

namespace kestrel::mail {
namespace {

// One mail takes at most this many actions within the quiet time before the guard steps in.
constexpr int kMaxActions = 10;
// Measured from the first action of the count, not from the latest. With ten actions counted since
// 12:00:00, an eleventh at 12:10:00 still locks the filter, while one at 12:10:01 starts a new
// count.
constexpr std::chrono::seconds kActionQuiet{600};

// A flag's check and action fields, its flag word and its word in the statements.
struct FlagField {
    std::string MailFilterCheck::*check;
    std::string MailFilterAction::*action;
    std::string_view word, said;
};
constexpr FlagField kFlagFields[] = {
    {&MailFilterCheck::IsSeen, &MailFilterAction::SetSeen, "seen", "seen"},
    {&MailFilterCheck::IsFlagged, &MailFilterAction::SetFlagged, "flagged", "todo"},
    {&MailFilterCheck::IsAnswered, &MailFilterAction::SetAnswered, "answered", "done"},
    {&MailFilterCheck::IsDeleted, &MailFilterAction::SetDeleted, "deleted", "deleted"},
    {&MailFilterCheck::IsJunk, &MailFilterAction::SetJunk, "junk", "junk"},
};

bool Contains(std::string_view text, std::string_view word) {
    return text.find(word) != std::string_view::npos;
}

// Whether a pattern check fails: the value's match equals the switch that turns it round.
bool PatternFails(std::string_view pattern, bool turned, const std::string* value) {
    if (data::IsBlank(pattern)) return false;
    // A missing value counts as not matched: a mail without a sender fails the plain pattern
    // (false == false) and passes the turned one (false != true). A blank pattern has already
    // passed, whichever way the switch stands.
    const bool matched = value && data::IsWildcard(*value, pattern).has_value();
    return matched == turned;
}

// A contact's address when the pattern holds an at sign, else its name.
const std::string* ContactPart(const ContactRef& contact, std::string_view pattern) {
    if (!contact) return nullptr;
    return Contains(pattern, "@") ? &contact->Email : &contact->Name;
}

// "from ( pattern )" or "not from ( pattern )"; nothing for a blank pattern or the given `all`.
void AddCheckText(std::vector<std::string>& parts, std::string_view said, std::string_view notSaid,
                  bool turned, std::string_view value, std::string_view all) {
    if (data::IsBlank(value) || value == all) return;
    parts.push_back(
        data::JoinWords({std::string(turned ? notSaid : said), "(", std::string(value), ")"}));
}

std::string Joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string text;
    for (const std::string& part : parts) {
        if (!text.empty()) text += separator;
        text += part;
    }
    return text;
}

bool IsProtected(const Mail& mail) {
    return mail.Who.From && mail.Who.From->Protect;
}

}  // namespace

std::vector<std::string> MailOlderThanLabels() {
    std::vector<std::string> labels{"0"};
    for (const char* unit : {"hour", "day", "week", "month", "year"}) {
        for (int count = 1; count <= 10; ++count)
            labels.push_back(std::to_string(count) + " " + unit);
    }
    return labels;
}

std::vector<MailFilterRecord> DefaultMailViews() {
    MailFilterRecord fresh{.ID = "NEW", .Title = "New mails"};
    fresh.Check.IsSeen = fresh.Check.IsDeleted = fresh.Check.IsJunk = "OFF";
    MailFilterRecord todo{.ID = "TODO", .Title = "unfinished"};
    todo.Check.IsFlagged = "ON";
    todo.Check.IsAnswered = "OFF";
    MailFilterRecord done{.ID = "DONE", .Title = "finished"};
    done.Check.IsAnswered = "ON";
    std::vector<MailFilterRecord> views{fresh, todo, done};
    for (MailFilterRecord& view : views)
        view.Action.MoveToMailbox = view.ID;
    return views;
}

// ---- MailFilter ----

MailFilter::MailFilter(MailProvider& account, MailFilterRecord record)
    : MailFilterRecord(std::move(record)), provider(account) {}

bool MailFilter::IsLocked() const {
    // Locked is a plain bool so that it can be stored like the other fields. atomic_ref needs a
    // non-const object, hence the cast, although this does no more than load.
    return std::atomic_ref(const_cast<bool&>(Locked)).load();
}

void MailFilter::SetLocked(bool locked) {
    std::atomic_ref(Locked).store(locked);
}

// Stops at the first check that fails. The shared lock is held to the end, so a caller must not
// hold fieldsMutex itself.
bool MailFilter::DoCheck(const Mail& mail, bool isView) const {
    const MailMap* folder = mail.Folder();
    if (IsLocked() || (folder && folder->IsView)) return false;
    std::shared_lock fields(fieldsMutex);
    const MailFilterCheck& c = Check;
    if (PatternFails(c.From, c.Not.From, ContactPart(mail.Who.From, c.From))) return false;
    // The first recipient alone is compared; the others have no say.
    const ContactRef to = mail.Who.To.empty() ? nullptr : mail.Who.To.front();
    if (PatternFails(c.To, c.Not.To, ContactPart(to, c.To))) return false;
    if (PatternFails(c.Subject, c.Not.Subject, &mail.Subject)) return false;
    const std::string mailbox = folder ? folder->Mailbox : std::string();
    if (PatternFails(c.Mailbox, c.Not.Mailbox, &mailbox)) return false;
    // Same rule as in PatternFails: a result equal to the switch means failed. For "1 week", a
    // mail three days old gives false, which fails with the switch off and passes with it on.
    if (!data::IsBlank(c.OlderThan) &&
        data::IsOlderThan(mail.Date, data::Now(), c.OlderThan) == c.Not.OlderThan)
        return false;
    const std::string flags = mail.Flags();
    for (const FlagField& field : kFlagFields) {
        const std::string& state = c.*field.check;
        if (state == "ON" && !Contains(flags, field.word)) return false;
        if (state == "OFF" && Contains(flags, field.word)) return false;
    }
    if (isView) return true;
    // An action passes only if it would alter something, or it would fire again on its own change.
    // Once SetSeen ON has taken effect the mail holds "seen", and it passes again only if another
    // flag or the mailbox still differs.
    for (const FlagField& field : kFlagFields) {
        const std::string& change = Action.*field.action;
        if (change == "ON" && !Contains(flags, field.word)) return true;
        if (change == "OFF" && Contains(flags, field.word)) return true;
    }
    return !data::IsBlank(Action.MoveToMailbox) &&
           data::StringCompare(Action.MoveToMailbox, mailbox, true) != 0;
}

// Does not look at Locked or the checks itself; its callers have done so through DoCheck. Flags
// are changed first, the move comes last.
void MailFilter::DoAction(const MailRef& mail, Asker* asker) {
    if (!mail) return;
    {
        std::unique_lock lock(mail->mutex);
        const data::Time now = data::Now();
        if (mail->countActions == 0) mail->startActions = now;
        if (mail->countActions >= kMaxActions) {
            if (now.Sub(mail->startActions) <= kActionQuiet) {
                // Let go before the asker is told, so the mail is not held for as long as a
                // message takes.
                lock.unlock();
                SetLocked(true);
                if (asker)
                    asker->Note("!Disabled mail filter ( " + ID +
                                " ) because of circular loop with mail ( " + mail->Title() + " )");
                return;
            }
            mail->countActions = 0;
            mail->startActions = now;
        }
        // One call counts once, however many flags it changes, and also when the move below turns
        // out to be impossible.
        ++mail->countActions;
    }
    // A copy, so that one consistent set of changes is applied and the lock is free again during
    // the work on flags and folders.
    const MailFilterAction action = [this] {
        std::shared_lock fields(fieldsMutex);
        return Action;
    }();
    for (const FlagField& field : kFlagFields) {
        const std::string& change = action.*field.action;
        // For a protected sender, setting deleted or junk is skipped; clearing them, the other
        // flags and the move go ahead.
        const bool guarded = field.word == "deleted" || field.word == "junk";
        if (change == "ON" && !(guarded && IsProtected(*mail))) {
            provider.SetFlagged(mail, field.word, true, false);
        } else if (change == "OFF") {
            provider.SetFlagged(mail, field.word, false, false);
        }
    }
    if (data::IsBlank(action.MoveToMailbox)) return;
    MailMap* target = provider.MapByName(action.MoveToMailbox);
    MailMap* source = mail->Folder();
    if (!source || !target || source == target || !source->IsSelectable() ||
        !target->IsSelectable())
        return;
    {
        // The scope ends before the move starts: without a session the move runs on this very
        // thread, and the mail's lock is not held then.
        std::lock_guard lock(mail->mutex);
        mail->handled = false;
    }
    // The lists follow the server: the mail moves in them only once the server moved it, and
    // both folders then take their counts and sequence numbers from the server.
    auto move = [mail, source, target] {
        // A failed move is logged and nothing more; the flag changes made before it stay.
        if (auto moved = MoveMailsFollowed({mail}, *source, *target); !moved)
            data::Log("MailFilter", "move", mail->Title(), "ERROR =", moved.error());
    };
    if (provider.session) {
        provider.session->Queue(std::move(move));
    } else {
        move();
    }
}

// For an action these are the mails it would change, for a view those that pass the checks.
// DoCheck refuses for a locked filter, so a locked view counts 0.
Mails MailFilter::MatchingMails(bool isView) {
    Mails found(provider.model.listLock);
    provider.ScanMails([&](const MailRef& mail) {
        if (DoCheck(*mail, isView)) found.Add(mail);
        return true;
    });
    if (isView) {
        matches = static_cast<int>(found.Size());
        const std::string target = [this] {
            std::shared_lock fields(fieldsMutex);
            return Action.MoveToMailbox;
        }();
        // A count only looks: a target the account lacks is not made for it.
        if (MailMap* folder = provider.FindMapByName(target); folder && folder->IsView)
            folder->Count.Messages = static_cast<std::uint32_t>(matches);
    }
    return found;
}

std::string MailFilter::TestMails(bool isView) {
    const Mails found = MatchingMails(isView);
    if (found.IsEmpty()) return "Matches " + CountedEmails(0);
    return "Matches " + CountedEmails(found.Size()) + " in mailbox (" + found.SummarizeMailbox() +
           ") from (" + found.SummarizeFrom() + ").";
}

void MailFilter::RunNow(std::function<void()> refill, Asker& asker) {
    const Mails found = MatchingMails(false);
    if (found.IsEmpty()) {
        asker.Note("Matches " + CountedEmails(0));
        return;
    }
    if (!asker.Confirm(ThenStatement() + " for " + CountedEmails(found.Size()) + " in mailbox ( " +
                       found.SummarizeMailbox() + " ) from ( " + found.SummarizeFrom() + " ). "))
        return;
    MailSession* session = provider.session;
    const std::vector<MailRef> mails = found.Snapshot();
    // The last job to finish waits for the session to fall idle and has the list refilled; no
    // job ever waits for another that is only queued.
    auto left = std::make_shared<std::atomic<std::size_t>>(mails.size());
    for (const MailRef& mail : mails) {
        // The job holds a bare pointer to the filter, so whoever starts the run has to keep the
        // filter alive until the last job is done.
        auto job = [this, mail, left, session, refill, &asker] {
            DoAction(mail, &asker);
            // fetch_sub returns the value before the subtraction: three jobs get 3, 2 and 1, and
            // the one that gets 1 is the last.
            if (left->fetch_sub(1) != 1) return;
            // DoAction may have queued moves behind the jobs, and a refill before those are done
            // would show mails in their old folders.
            if (session) session->WaitForIdle();
            if (refill) refill();
        };
        if (session) {
            session->Queue(std::move(job));
        } else {
            job();
        }
    }
}

// Reads the fields, and for a view writes the target, without fieldsMutex, so it belongs on a copy
// that no engine task uses, such as the editor's.
bool MailFilter::IsValid(bool isView, Asker* asker) {
    const auto warn = [asker](std::string_view warning) {
        if (asker) asker->Note(warning);
    };
    if (data::IsBlank(ID)) {
        warn("!Filter name is empty");
        return false;
    }
    // A locked filter needs no more than a name, so an incomplete one can be kept; a locked view's
    // target is left as it is.
    if (IsLocked()) return true;
    const MailFilterCheck& c = Check;
    bool checks = false;
    for (const std::string* text : {&c.From, &c.To, &c.Subject, &c.Mailbox})
        checks = checks || !data::IsBlank(*text);
    for (const FlagField& field : kFlagFields)
        checks = checks || !data::IsBlank(c.*field.check);
    if (!checks) {
        warn("!Filter does no checks");
        return false;
    }
    if (isView) {
        Action.MoveToMailbox = provider.MapByName(ID)->Mailbox;
        return true;
    }
    const MailFilterAction& a = Action;
    // A reply subject or forward address is enough to be valid, but DoCheck does not see them as a
    // change, so a filter with nothing else does not get as far as DoAction.
    bool actions = !data::IsBlank(a.MoveToMailbox) || !data::IsBlank(a.ReplySubject) ||
                   !data::IsBlank(a.ForwardTo);
    for (const FlagField& field : kFlagFields)
        actions = actions || !data::IsBlank(a.*field.action);
    if (!actions) {
        warn("!Filter does no actions");
        return false;
    }
    return true;
}

// Takes no lock: the caller holds fieldsMutex or has the filter to itself. Mailbox INBOX with
// IsSeen OFF reads "in ( INBOX ) and is not seen".
std::string MailFilter::IfStatement() const {
    const MailFilterCheck& c = Check;
    std::vector<std::string> parts;
    AddCheckText(parts, "in", "not in", c.Not.Mailbox, c.Mailbox, "*");
    AddCheckText(parts, "older than", "not older than", c.Not.OlderThan, c.OlderThan, "0");
    AddCheckText(parts, "from", "not from", c.Not.From, c.From, "*");
    AddCheckText(parts, "to", "not to", c.Not.To, c.To, "*");
    AddCheckText(parts, "subject like", "subject not like", c.Not.Subject, c.Subject, "*");
    for (const FlagField& field : kFlagFields) {
        const std::string& state = c.*field.check;
        if (state == "ON") parts.push_back("is " + std::string(field.said));
        if (state == "OFF") parts.push_back("is not " + std::string(field.said));
    }
    return Joined(parts, " and ");
}

std::string MailFilter::ThenStatement() const {
    const MailFilterAction& a = Action;
    std::vector<std::string> parts;
    if (!data::IsBlank(a.MoveToMailbox))
        parts.push_back(data::JoinWords({"move to", "(", a.MoveToMailbox, ")"}));
    for (const FlagField& field : kFlagFields) {
        const std::string& change = a.*field.action;
        if (!data::IsBlank(change))
            parts.push_back(data::JoinWords({"set", std::string(field.said), change}));
    }
    if (!data::IsBlank(a.ReplySubject)) parts.push_back("reply to sender");
    if (!data::IsBlank(a.ForwardTo))
        parts.push_back(data::JoinWords({"forward to", "(", a.ForwardTo, ")"}));
    return Joined(parts, " and ");
}

std::string MailFilter::Statement(bool isView) const {
    if (isView) return data::JoinWords({"If", IfStatement()}) + ".";
    return data::JoinWords({"If", IfStatement(), "then", ThenStatement()}) + ".";
}

// ---- MailFilters ----

MailFilters::MailFilters(MailProvider& account, Asker* asker) : account_(account), asker_(asker) {
    // A list that cannot be read is logged and stays empty; the other one is still built.
    const auto build = [&](const JsonNode& stored, MailRecordList<MailFilter>& into,
                           std::string_view list) {
        auto records = ReadMailFilters(stored);
        if (!records) {
            data::Log("MailFilters", account.Name, list, "ERROR =", records.error());
            return;
        }
        for (MailFilterRecord& record : *records)
            into.Append(std::make_unique<MailFilter>(account, std::move(record)));
    };
    build(account.Actions, actions, "Actions");
    build(account.Views, views, "Views");
    // Registered last, so a run started through the account does not meet half-filled lists.
    account_.filters = this;
}

MailFilters::~MailFilters() {
    // Newer filters may have registered for the account in the meantime; their entry must stay.
    if (account_.filters == this) account_.filters = nullptr;
}

void MailFilters::DoFilterActions(const MailRef& mail) {
    if (!mail) return;
    if (account_.session) {
        // The job has its own reference to the mail but a bare pointer to the filters, which must
        // outlive what is queued.
        account_.session->Queue([this, mail] { RunFilterActions(mail); });
    } else {
        RunFilterActions(mail);
    }
}

void MailFilters::RunFilterActions(const MailRef& mail) {
    const MailMap* folder = mail ? mail->Folder() : nullptr;
    if (!mail || ProgramIsEnding() || (folder && folder->IsView)) return;
    // Cleared before the actions run, so their checks judge the mail without the junk flag.
    if (IsProtected(*mail) && mail->Flagged("junk"))
        account_.SetFlagged(mail, "junk", false, false);
    const bool debug = account_.session && account_.session->Options().debug;
    for (MailFilter* action : actions.Load()) {
        // Checked anew for each filter, since an earlier one may have changed the flags. An
        // earlier filter's move may still wait in the queue, so the folder seen here can be the
        // old one.
        if (action->IsLocked() || !action->DoCheck(*mail, false)) continue;
        if (debug) data::Log("DoFilterAction", action->ID, "-->", mail->Title());
        action->DoAction(mail, asker_);
    }
}

data::Status MailFilters::StoreInto(MailAccount& account) const {
    const auto write = [](const MailRecordList<MailFilter>& filters,
                          JsonNode& into) -> data::Status {
        std::vector<MailFilterRecord> records;
        for (const MailFilter* filter : filters.Load()) {
            std::shared_lock fields(filter->fieldsMutex);
            // Copies just the record part of the filter. Locked is then read atomically, because
            // fieldsMutex does not guard it.
            records.push_back(*filter);
            records.back().Locked = filter->IsLocked();
        }
        std::vector<const MailFilterRecord*> pointers;
        // Pointers are taken after the last record is in; growth of the vector would have left
        // earlier ones dangling.
        for (const MailFilterRecord& record : records)
            pointers.push_back(&record);
        auto written = WriteMailFilters(pointers);
        if (!written) return data::Fail(written.error());
        into = std::move(*written);
        return {};
    };
    // If the actions fail, the account's lists are untouched; if the views fail, the new actions
    // are already in it.
    if (auto stored = write(actions, account.Actions); !stored) return stored;
    return write(views, account.Views);
}

}  // namespace kestrel::mail
