/*
 * Works on a private copy of a filter, so that toggles, tests and trial runs leave the fields of
 * the engine's filter alone until Accept writes the copy back. Test, RunNow and Accept put the
 * copy through IsValid before they act, which for an unlocked view also sets the target folder
 * that the count then uses. MailFilterFields and WriteMailFilterFields carry the fields across
 * under the filter's locks. The free functions further down serve the filter list: its texts, a
 * filter drafted from a mail, sorting, and counting in queued tasks.
 */
#include "kestrel/mail/core/MailFilterEditor.h"

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <shared_mutex>
#include <utility>

#include "data/Path.h"
#include "data/Strings.h"
#include "kestrel/common/core/Ask.h"

namespace kestrel::mail {
namespace {

bool& FilterNegationSwitch(MailFilterNot& switches, MailFilterNegation which) {
    switch (which) {
        case MailFilterNegation::From:
            return switches.From;
        case MailFilterNegation::To:
            return switches.To;
        case MailFilterNegation::Subject:
            return switches.Subject;
        case MailFilterNegation::Mailbox:
            return switches.Mailbox;
        case MailFilterNegation::OlderThan:
            break;
    }
    return switches.OlderThan;
}

// The reports of the counting tasks: room for all of them, so no task ever waits to report.
class FilterCountReports {
  public:
    // The number must be that of the tasks that will report: with fewer reports the wait does not
    // end, with 0 expected it ends at once.
    explicit FilterCountReports(std::size_t expected) : left_(expected) {}
    void Report() {
        std::lock_guard lock(mutex_);
        --left_;
        // Notified under the lock: the waiting caller has this object on its stack and must not
        // wake up and destroy it before notify_all has returned.
        if (left_ == 0) allIn_.notify_all();
    }
    void WaitForAll() {
        std::unique_lock lock(mutex_);
        allIn_.wait(lock, [this] { return left_ == 0; });
    }

  private:
    std::mutex mutex_;
    std::condition_variable allIn_;
    std::size_t left_;
};

// Reports when the task ends, however it ends.
struct FilterCountReporter {
    FilterCountReports& reports;
    ~FilterCountReporter() { reports.Report(); }
};

}  // namespace

MailFilterRecord MailFilterFields(const MailFilter& filter) {
    // Locked is read atomically and the rest field by field under the shared lock, because a plain
    // copy of the record would read Locked without that care.
    MailFilterRecord record{.Locked = filter.IsLocked()};
    std::shared_lock fields(filter.fieldsMutex);
    record.ID = filter.ID;
    record.Title = filter.Title;
    record.Check = filter.Check;
    record.Action = filter.Action;
    return record;
}

void WriteMailFilterFields(MailFilter& filter, const MailFilterRecord& record) {
    {
        std::unique_lock fields(filter.fieldsMutex);
        filter.ID = record.ID;
        filter.Title = record.Title;
        filter.Check = record.Check;
        filter.Action = record.Action;
    }
    // Set last, so a filter that is being unlocked comes into play with its new fields in place.
    filter.SetLocked(record.Locked);
}

// ---- MailFilterEditor ----

MailFilterEditor::MailFilterEditor(MailFilter& filter, bool isView, Asker& asker)
    : filter_(filter),
      isView_(isView),
      asker_(asker),
      copy_(std::make_unique<MailFilter>(filter.provider, MailFilterFields(filter))),
      mailboxes_(filter.provider.MailboxNames()) {}

void MailFilterEditor::ToggleNegation(MailFilterNegation which) {
    bool& turned = FilterNegationSwitch(copy_->Check.Not, which);
    turned = !turned;
}

std::string_view MailFilterEditor::NegationIcon(MailFilterNegation which) const {
    return FilterNegationSwitch(copy_->Check.Not, which) ? "NotEqual" : "Equal";
}

std::string_view MailFilterEditor::LockIcon() const {
    return copy_->IsLocked() ? "Lock" : "Unlock";
}

bool MailFilterEditor::Test() {
    if (!copy_->IsValid(isView_, &asker_)) return false;
    asker_.Note(TestText());
    return true;
}

std::string MailFilterEditor::TestText() {
    return copy_->Statement(isView_) + "\r\n\r\n" + copy_->TestMails(isView_);
}

void MailFilterEditor::RunNow(std::function<void()> refill) {
    if (isView_ || !copy_->IsValid(false, &asker_)) return;
    MailFilterRecord fields = MailFilterFields(*copy_);
    if (fields.Locked) {
        if (!asker_.Confirm(data::JoinWords({"Run locked filter", fields.ID}))) return;
        fields.Locked = false;  // confirmed: this run goes ahead in spite of the lock
    }
    // The run has a filter of its own that its jobs keep alive: they may outlast the dialog.
    auto run = std::make_shared<MailFilter>(copy_->provider, std::move(fields));
    // The jobs hold a bare pointer to the filter, but each carries a copy of this callable, and
    // the captured run keeps the filter alive to the last job. If the loop guard strikes, it locks
    // this filter, not the one in the dialog.
    run->RunNow(
        [run, refill = std::move(refill)] {
            if (refill) refill();
        },
        asker_);
}

bool MailFilterEditor::Accept() {
    if (!copy_->IsValid(isView_, &asker_)) return false;
    (void)copy_->MatchingMails(true);
    // The count was made by the view rule even for an action, so it covers the mails that pass the
    // checks, whether or not they would change. The record has no place for that number, hence the
    // separate copy below.
    WriteMailFilterFields(filter_, MailFilterFields(*copy_));
    filter_.matches = copy_->matches.load();
    return true;
}

// ---- the list ----

std::string MailFilterCell(const MailFilter& filter, bool isView, int column) {
    // Held for the whole cell. IfStatement and ThenStatement rely on it and must not lock again: a
    // second lock of a shared_mutex by the same thread is undefined behaviour.
    std::shared_lock fields(filter.fieldsMutex);
    switch (column) {
        case kFilterColumnID:
            return filter.ID;
        case kFilterColumnTitle:
            return filter.Title;
        case kFilterColumnMatches:
            return std::to_string(filter.matches.load());
        case kFilterColumnIf:
            return filter.IfStatement();
        case kFilterColumnThen:
            if (!isView) return filter.ThenStatement();
            return data::JoinWords({"move to", "(", filter.Action.MoveToMailbox, ")"});
        default:
            return {};
    }
}

std::string_view MailFilterRowIcon(const MailFilter& filter) {
    return filter.IsLocked() ? "lock" : "unlock";
}

std::string MailFilterListTitle(bool isView, std::string_view account) {
    return data::JoinWords({"Mail", isView ? "Filter Views" : "Filters", std::string(account)});
}

std::string MailFilterDeleteQuestion(const MailFilter& filter) {
    return "Delete this mailFilter: " + MailFilterFields(filter).ID;
}

std::string_view MailFilterFromMailNote(bool isView) {
    if (isView)
        return "Adding mail view for current mail. Remove filter conditions that do not apply and "
               "add additional filter conditions for viewing all mails like this one.";
    return "Adding mail action for current mail. Remove filter conditions that do not apply and "
           "add additional filter conditions and action to perform for future mails like this "
           "one.";
}

MailFilterRecord MailFilterFromMail(const Mail& mail, bool isView) {
    MailFilterRecord record{.Title = isView ? "New mail view" : "New mail action"};
    // The ID comes from the sender's name alone: Ann gives "from Ann". Without a name it stays
    // blank, and IsValid refuses the filter until one is entered.
    if (mail.Who.From && !data::IsBlank(mail.Who.From->Name)) {
        record.Check.From = mail.Who.From->Name;
        record.ID = data::JoinWords({"from", record.Check.From});
    }
    if (!mail.Who.To.empty() && mail.Who.To.front()) record.Check.To = mail.Who.To.front()->Name;
    // The full mailbox name: the one the engine matches and the editor's list offers.
    if (const MailMap* folder = mail.Folder()) record.Check.Mailbox = folder->Mailbox;
    record.Check.Subject = mail.Subject;
    return record;
}

void SortMailFilters(MailRecordList<MailFilter>& filters) {
    // RunFilterActions applies the actions in list order, so sorting by ID can change which one
    // acts first; equal IDs keep their places.
    filters.StableSort([](const MailFilter& a, const MailFilter& b) {
        return data::StringCompare(a.ID, b.ID, true) < 0;
    });
}

void CountMailFilters(const data::Snapshot<MailFilter>& filters, data::Throttle& throttle,
                      const std::function<void()>& meanwhile) {
    FilterCountReports reports(filters.size());
    for (MailFilter* filter : filters) {
        // The tasks use the local reports by reference, so this function has to stay until the
        // last of them has reported.
        throttle.Queue([filter, &reports] {
            FilterCountReporter reporter{reports};
            (void)filter->MatchingMails(true);
        });
    }
    if (meanwhile) meanwhile();
    reports.WaitForAll();
}

MailMap* MailFilterFolder(MailFilter& filter, bool isView) {
    const MailFilterRecord fields = MailFilterFields(filter);
    if (data::IsBlank(fields.Action.MoveToMailbox)) {
        // Without a target, the folder named in the mailbox check is used instead.
        if (data::IsBlank(fields.Check.Mailbox)) return nullptr;
        return filter.provider.MapByName(fields.Check.Mailbox);
    }
    MailMap* folder = filter.provider.MapByName(fields.Action.MoveToMailbox);
    // From here on DoCheck refuses mails lying in this folder, and MatchingMails can write the
    // view's count to it.
    if (isView && folder) folder->IsView = true;
    return folder;
}

}  // namespace kestrel::mail
