#pragma once
// What the Contacts tab's "Email" table does with the stored correspondents: the rows (the stored
// list, or those whose name or address matches the search), their cells and colours, the sort,
// the commands (edit, insert, delete through the contact dialog) and the correspondent folder of
// a row, both ways. Without a search the rows are the stored list itself, so a sort reorders it:
// the new order is published whole under the list's guard, which the engine's tasks take to walk
// it. GUI thread only.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "data/Error.h"
#include "data/Time.h"
#include "data/Value.h"
#include "kestrel/mail/core/MailContactList.h"
#include "kestrel/mail/core/MailContactRegistry.h"
#include "kestrel/mail/core/MailListRows.h"
#include "kestrel/mail/core/MailModel.h"

namespace kestrel::mail {

// Name, Email, Since, LastSent, LastRecv, Sent, Recv, Label.
enum class MailContactColumn { Name, Email, Since, LastSent, LastRecv, Sent, Recv, Label };
inline constexpr int kMailContactColumnCount = 8;
const MailColumnLook& MailContactColumnLookOf(int column);

// Whether contact `a` goes before `b` sorted by the column; descending swaps the two. Each column
// is a strict weak order: names tie-broken by the addresses, labels (natural order, letter case
// ignored) by the names in that order; addresses of the form local part "@" domain order by
// domain, then local part, before any other text, which orders byte-wise.
bool MailContactBefore(int column, data::SortOrder order, const MailContact& a,
                       const MailContact& b);

// The search's pattern: empty for a blank text (no search), the text itself when it holds "*",
// else the text between two "*". Letter case counts.
std::string MailContactSearchPattern(std::string_view text);

// The text of a cell: the times as "2024-03-05 14:07:09" in their own zone (empty when unset).
std::string MailContactCellText(const MailContact& contact, int column);
// Grey name and address for a junk contact, grey counts of zero, the label's colours.
MailCellLook MailContactCellStyle(const MailContact& contact, int column,
                                  const MailLabelLookup& labels);

struct MailContactTableOptions {
    MailContactList& list;
    MailContactRegistry& registry;
    // The accounts whose mails folders hold the correspondent folders; null: none.
    const MailModel* model = nullptr;
    // Runs the contact dialog on the contact with the usage word heading its title: true after
    // OK (the contact then holds the edits), false otherwise; an error when it cannot open.
    std::function<data::Result<bool>(MailContact& contact, std::string_view usage)> dialog;
    // Asks a question; true for Yes.
    std::function<bool(std::string_view question)> confirm;
    std::function<data::Time()> now;
};

class MailContactTable {
  public:
    explicit MailContactTable(MailContactTableOptions options);
    MailContactTable(const MailContactTable&) = delete;
    MailContactTable& operator=(const MailContactTable&) = delete;

    // Lists the contacts that match the search (all for a blank one) in the current sort; Insert
    // and Delete list them again with the last search.
    void ResetRows(std::string_view search);
    int RowCount() const { return static_cast<int>(rows_->size()); }
    // The contact of a row; null outside the rows.
    ContactRef At(int row) const;
    std::string Text(int row, int column) const;
    MailCellLook Look(int row, int column, const MailLabelLookup& labels) const;

    // Sorts the rows (and without a search the stored list); gives the first row whose contact
    // has the name of the one in `currentRow`, -1 when there was none.
    int Sort(int column, data::SortOrder order, int currentRow);
    int SortedColumn() const { return column_; }
    data::SortOrder SortOrder() const { return order_; }

    // The commands on a row. Edit: true when OK changed the contact. Insert and Delete: true
    // when the rows were listed again.
    bool Edit(int row);
    bool Insert();
    bool Delete(int row);

    // The row's correspondent folder; empty when it has none.
    std::string DirOf(int row) const;
    // The first row whose correspondent folder is the directory, or is the one holding it as a
    // mail folder; -1 when none or the directory is no correspondent folder.
    int RowOfDir(std::string_view dir) const;

  private:
    void SortRows();

    MailContactTableOptions options_;
    std::string search_, pattern_;
    std::shared_ptr<const MailContacts> rows_;
    int column_ = 0;
    data::SortOrder order_ = data::SortAscending;
};

}  // namespace kestrel::mail
