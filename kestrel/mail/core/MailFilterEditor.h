#pragma once
// The editing of one mail filter as the filter editor does it, and the filter list's rules. The
// editor works on a copy of the filter (its account link included); Test and Run now use the copy
// as it stands, and OK writes it back field by field under the filter's lock, so the record the
// account's list holds keeps its identity. The list sorts its filters by name, recounts them all
// in parallel when it opens, starts a filter from a mail and finds the folder a filter shows.
// GUI thread only, but for the counting tasks.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/Throttle.h"
#include "kestrel/mail/core/MailFilter.h"

namespace kestrel::mail {

// The five conditions with a negation switch, in the order of the editor's rows.
enum class MailFilterNegation { From, To, Subject, Mailbox, OlderThan };
inline constexpr std::array kMailFilterNegations{
    MailFilterNegation::From, MailFilterNegation::To, MailFilterNegation::Subject,
    MailFilterNegation::Mailbox, MailFilterNegation::OlderThan};

class MailFilterEditor {
  public:
    // The copy of the filter, and the account's mailbox names, taken once. Its warnings, notes and
    // questions go to `asker`, which outlives the editor and the runs it starts.
    MailFilterEditor(MailFilter& filter, bool isView, Asker& asker);

    MailFilter& Copy() { return *copy_; }
    bool IsView() const { return isView_; }
    const std::vector<std::string>& Mailboxes() const { return mailboxes_; }

    // Flips the switch on the copy; no widget is read.
    void ToggleNegation(MailFilterNegation which);
    // "NotEqual" while the copy's switch is set, else "Equal".
    std::string_view NegationIcon(MailFilterNegation which) const;
    // "Lock" or "Unlock" by the copy's Locked.
    std::string_view LockIcon() const;

    // Test: warns and answers false for an invalid copy (a view's folder is made then); else
    // notes the sentence, an empty line and the count, joined by CR LF.
    bool Test();
    // The text Test notes for a valid copy.
    std::string TestText();
    // Run now: the copy's actions over the account's mails, asked for first; a locked copy is
    // asked for once more ("Run locked filter <ID>") and then run in spite of its lock. `refill`
    // refreshes the mail list once the work is done.
    void RunNow(std::function<void()> refill);
    // OK: false for an invalid copy (warned, nothing written); else the copy is recounted and
    // written into the filter, and true.
    bool Accept();

  private:
    MailFilter& filter_;
    const bool isView_;
    Asker& asker_;
    std::unique_ptr<MailFilter> copy_;
    std::vector<std::string> mailboxes_;
};

// The editor's copy of a record (fields and lock, not the count), read under the filter's lock.
MailFilterRecord MailFilterFields(const MailFilter& filter);
// Writes the record's fields into the filter under its lock; Locked through its switch.
void WriteMailFilterFields(MailFilter& filter, const MailFilterRecord& record);

// The list's columns: "Filter", "Description", "Mails", "IF" and "THEN".
enum MailFilterColumn : int {
    kFilterColumnID = 0,
    kFilterColumnTitle = 1,
    kFilterColumnMatches = 2,
    kFilterColumnIf = 3,
    kFilterColumnThen = 4,
};
// A cell's text of the filter's row; a view's "THEN" is the move to its own folder; empty for
// any other column.
std::string MailFilterCell(const MailFilter& filter, bool isView, int column);
// The row icon: "lock" for a locked filter, else "unlock".
std::string_view MailFilterRowIcon(const MailFilter& filter);

// The list's window title: "Mail Filters <account>" or "Mail Filter Views <account>".
std::string MailFilterListTitle(bool isView, std::string_view account);
// "Delete this mailFilter: <ID>".
std::string MailFilterDeleteQuestion(const MailFilter& filter);
// The note shown before a filter is started from a mail.
std::string_view MailFilterFromMailNote(bool isView);
// A new filter from a mail: its sender's name as From (and "from <name>" as ID), its first
// recipient's name as To, its folder's full mailbox name and its subject; nothing else.
MailFilterRecord MailFilterFromMail(const Mail& mail, bool isView);

// The rows' order when the list opens: by ID, naturally, ASCII letters without case; ties keep
// their order.
void SortMailFilters(MailRecordList<MailFilter>& filters);
// Recounts every filter, one task each on `throttle`, while `meanwhile` runs on this thread;
// returns when every count has reported. Each count is the filter's matches over the account's
// mails (the conditions only; a locked filter counts 0), and a view folder it moves to takes it.
void CountMailFilters(const data::Snapshot<MailFilter>& filters, data::Throttle& throttle,
                      const std::function<void()>& meanwhile);
// The folder a current filter row shows: its move target's (marked a view folder in the view
// list), else its mailbox condition's; made when missing; null when both are blank.
MailMap* MailFilterFolder(MailFilter& filter, bool isView);

}  // namespace kestrel::mail
