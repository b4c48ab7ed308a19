/*
 * Turns the stored correspondents into searchable, sorted rows, gives each cell its text and
 * colours, and carries out the edit, insert and delete commands. ResetRows makes a pattern of the
 * search and picks the rows, then SortRows puts them in the current order: through the stored list
 * itself when the pattern is empty, otherwise on a separate copy. The row commands fetch their
 * contact with At, which gives null outside the rows, so a row number out of range does nothing.
 * Row numbers hold only until the next sort or listing.
 */
#include "kestrel/mail/core/MailContactTable.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

#include "data/Log.h"
#include "data/Path.h"
#include "data/Strings.h"
#include "data/WildCard.h"
#include "kestrel/mail/core/MailFolders.h"

namespace kestrel::mail {
namespace {

constexpr std::array kMailContactColumnLooks{
    MailColumnLook{"Name", 0, MailColumnLook::Align::Left},
    MailColumnLook{"Email", 0, MailColumnLook::Align::Left},
    MailColumnLook{"Since", 0, MailColumnLook::Align::Left},
    MailColumnLook{"LastSent", 0, MailColumnLook::Align::Left},
    MailColumnLook{"LastRecv", 0, MailColumnLook::Align::Left},
    MailColumnLook{"Sent", 40, MailColumnLook::Align::Right},
    MailColumnLook{"Recv", 40, MailColumnLook::Align::Right},
    MailColumnLook{"Label", 40, MailColumnLook::Align::Left},
};

// An address as its sort key: one "@" makes (0, domain, local part); any other text (1, text).
struct ContactAddressKey {
    // Must stay the first member: the defaulted comparison goes in declaration order, which puts
    // every one-"@" address before any other text, whatever their letters.
    int kind;
    std::string_view major, minor;
    auto operator<=>(const ContactAddressKey&) const = default;
};

ContactAddressKey ContactAddressKeyOf(std::string_view email) {
    const auto at = email.find('@');
    if (at == std::string_view::npos || email.find('@', at + 1) != std::string_view::npos)
        return {1, email, {}};
    return {0, email.substr(at + 1), email.substr(0, at)};
}

bool ContactAddressBefore(const MailContact& a, const MailContact& b) {
    return ContactAddressKeyOf(a.Email) < ContactAddressKeyOf(b.Email);
}

// Knows the ascending order only; MailContactBefore gets the descending one by swapping the
// contacts.
bool ContactAscending(MailContactColumn column, const MailContact& a, const MailContact& b) {
    switch (column) {
        case MailContactColumn::Name:
            // Names compare byte-wise here, so "Ann10" goes before "Ann2" and "Bob" before "ann";
            // the Label column below orders names naturally instead.
            if (a.Name == b.Name) return ContactAddressBefore(a, b);
            return a.Name < b.Name;
        case MailContactColumn::Email:
            return ContactAddressBefore(a, b);
        case MailContactColumn::Since:
            return a.Since < b.Since;
        case MailContactColumn::LastSent:
            return a.LastSent < b.LastSent;
        case MailContactColumn::LastRecv:
            return a.LastRecv < b.LastRecv;
        case MailContactColumn::Sent:
            return a.Sent < b.Sent;
        case MailContactColumn::Recv:
            return a.Recv < b.Recv;
        case MailContactColumn::Label: {
            const int labels = data::StringCompare(a.Label, b.Label, true);
            if (labels != 0) return labels < 0;
            return data::StringCompare(a.Name, b.Name, true) < 0;
        }
    }
    return false;
}

std::string ContactStamp(const data::Time& time) {
    if (time.IsZero()) return {};
    const data::CivilTime c = time.Civil();
    char stamp[40];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d", c.year, c.month, c.day,
                  c.hour, c.minute, c.second);
    return stamp;
}

bool IsContactColumn(int column) {
    return column >= 0 && column < kMailContactColumnCount;
}

}  // namespace

// An index out of range gets the nearest column's look, -1 that of Name and 8 that of Label, so
// the reference is valid for any argument.
const MailColumnLook& MailContactColumnLookOf(int column) {
    return kMailContactColumnLooks[static_cast<std::size_t>(
        std::clamp(column, 0, kMailContactColumnCount - 1))];
}

bool MailContactBefore(int column, data::SortOrder order, const MailContact& a,
                       const MailContact& b) {
    if (!IsContactColumn(column)) return false;
    const auto which = static_cast<MailContactColumn>(column);
    // Swapping the arguments keeps equal contacts equal in both directions. Negating the result
    // instead would put each of two equal contacts before the other, which std::stable_sort does
    // not allow.
    return order == data::SortDescending ? ContactAscending(which, b, a)
                                         : ContactAscending(which, a, b);
}

std::string MailContactSearchPattern(std::string_view text) {
    if (data::IsBlank(text)) return {};
    // A star typed by the user turns off the surrounding ones: "Smi" becomes "*Smi*" and matches
    // anywhere, while "Sm*" stays tied to the start of the text.
    if (text.find('*') != std::string_view::npos) return std::string(text);
    return "*" + std::string(text) + "*";
}

std::string MailContactCellText(const MailContact& contact, int column) {
    if (!IsContactColumn(column)) return {};
    switch (static_cast<MailContactColumn>(column)) {
        case MailContactColumn::Name:
            return contact.Name;
        case MailContactColumn::Email:
            return contact.Email;
        case MailContactColumn::Since:
            return ContactStamp(contact.Since);
        case MailContactColumn::LastSent:
            return ContactStamp(contact.LastSent);
        case MailContactColumn::LastRecv:
            return ContactStamp(contact.LastRecv);
        case MailContactColumn::Sent:
            return std::to_string(contact.Sent);
        case MailContactColumn::Recv:
            return std::to_string(contact.Recv);
        case MailContactColumn::Label:
            return contact.Label;
    }
    return {};
}

MailCellLook MailContactCellStyle(const MailContact& contact, int column,
                                  const MailLabelLookup& labels) {
    MailCellLook look;
    if (!IsContactColumn(column)) return look;
    switch (static_cast<MailContactColumn>(column)) {
        case MailContactColumn::Name:
        case MailContactColumn::Email:
            if (contact.Junk) look.text = kMailGrey;
            break;
        case MailContactColumn::Sent:
            if (contact.Sent == 0) look.text = kMailGrey;
            break;
        case MailContactColumn::Recv:
            if (contact.Recv == 0) look.text = kMailGrey;
            break;
        case MailContactColumn::Label:
            if (!labels) break;
            // The colours are looked up by the first part of the split label; a label the lookup
            // does not know keeps the default look.
            if (auto colours = labels(data::SplitID(contact.Label).first)) {
                look.text = colours->text;
                if (colours->background != kMailWhite) look.background = colours->background;
            }
            break;
        default:
            break;
    }
    return look;
}

// The rows begin as the stored list in its stored order; nothing is sorted until the first
// ResetRows or Sort.
MailContactTable::MailContactTable(MailContactTableOptions options)
    : options_(std::move(options)), rows_(options_.list.Load()) {}

// Keeps the raw search too, because Insert and Delete pass it back in to list the rows again.
void MailContactTable::ResetRows(std::string_view search) {
    search_ = std::string(search);
    pattern_ = MailContactSearchPattern(search);
    if (pattern_.empty()) {
        rows_ = options_.list.Load();
    } else {
        MailContacts found;
        for (const ContactRef& contact : *options_.list.Load()) {
            // Null entries are dropped here, which is what lets the sort of the found rows
            // dereference each of them unchecked.
            if (contact && (data::IsWildcard(contact->Name, pattern_) ||
                            data::IsWildcard(contact->Email, pattern_)))
                found.push_back(contact);
        }
        rows_ = std::make_shared<const MailContacts>(std::move(found));
    }
    SortRows();
}

ContactRef MailContactTable::At(int row) const {
    if (row < 0 || row >= RowCount()) return nullptr;
    return (*rows_)[static_cast<std::size_t>(row)];
}

std::string MailContactTable::Text(int row, int column) const {
    const ContactRef contact = At(row);
    return contact ? MailContactCellText(*contact, column) : std::string();
}

MailCellLook MailContactTable::Look(int row, int column, const MailLabelLookup& labels) const {
    const ContactRef contact = At(row);
    return contact ? MailContactCellStyle(*contact, column, labels) : MailCellLook{};
}

// Chooses its way by pattern_, so ResetRows must set the pattern and the rows before calling this.
void MailContactTable::SortRows() {
    const auto less = [column = column_, order = order_](const MailContact& a,
                                                         const MailContact& b) {
        return MailContactBefore(column, order, a, b);
    };
    if (pattern_.empty()) {
        // The rows are the stored list: its new order is published whole.
        rows_ = options_.list.StableSort(less);
        return;
    }
    // The rows are held as a const list, so they are sorted in a copy that then replaces them.
    MailContacts sorted = *rows_;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&less](const ContactRef& a, const ContactRef& b) { return less(*a, *b); });
    rows_ = std::make_shared<const MailContacts>(std::move(sorted));
}

int MailContactTable::Sort(int column, data::SortOrder order, int currentRow) {
    // Taken before the sort, since currentRow counts in the old order.
    const ContactRef current = At(currentRow);
    const std::string name = current ? current->Name : std::string();
    // An unknown column keeps the previous column and direction, and the rows are still sorted by
    // those.
    if (IsContactColumn(column)) {
        column_ = column;
        order_ = order;
    }
    SortRows();
    if (!current) return -1;
    const auto& rows = *rows_;
    // The row is found again by name, not by identity: of two contacts named "Al" the first in the
    // new order is returned, whichever was current.
    const auto found = std::find_if(rows.begin(), rows.end(), [&name](const ContactRef& contact) {
        return contact && contact->Name == name;
    });
    return found == rows.end() ? -1 : static_cast<int>(found - rows.begin());
}

bool MailContactTable::Edit(int row) {
    const ContactRef contact = At(row);
    if (!contact || !options_.dialog) return false;
    // The dialog works on a copy, so Cancel or a failure leaves the shared contact as it was.
    MailContact edited = *contact;
    auto result = options_.dialog(edited, "Edit");
    // Two answers are nested here: an error means the dialog could not run and is logged, while a
    // false value is a plain Cancel.
    if (!result) {
        data::Log("MailContactTable", "ERROR =", result.error().Text());
        return false;
    }
    if (!*result) return false;
    // What the dialog edits; the counts stay the engine's, which may have moved meanwhile.
    contact->Name = std::move(edited.Name);
    contact->Email = std::move(edited.Email);
    contact->Since = edited.Since;
    contact->LastSent = edited.LastSent;
    contact->LastRecv = edited.LastRecv;
    contact->Label = std::move(edited.Label);
    contact->Protect = edited.Protect;
    contact->Junk = edited.Junk;
    contact->Ignore = edited.Ignore;
    return true;
}

bool MailContactTable::Insert() {
    if (!options_.dialog) return false;
    // Read before the dialog opens, so the new contact shows this time as its Since and the
    // registration below uses the same one.
    const data::Time now = options_.now ? options_.now() : data::Now();
    auto contact = std::make_shared<MailContact>(MailContact{.Since = now});
    auto result = options_.dialog(*contact, "New");
    if (!result) {
        data::Log("MailContactTable", "ERROR =", result.error().Text());
        return false;
    }
    if (!*result) return false;
    // A listed address adds nothing, and leaves the registered record's marks alone; a new one
    // keeps the junk mark chosen in the dialog, which the registry sets from what it is given.
    if (options_.list.Add(contact))
        (void)options_.registry.Store(contact, false, false, contact->Junk, now);
    // Reached after every OK, even for an address already listed. A new contact that does not
    // match the last search is stored but gets no row.
    ResetRows(search_);
    return true;
}

bool MailContactTable::Delete(int row) {
    const ContactRef contact = At(row);
    if (!contact) return false;
    // Without a confirm callback the contact is deleted unasked.
    if (options_.confirm && !options_.confirm("Delete this mailContact: " + contact->Email))
        return false;
    (void)options_.list.Remove(contact);
    ResetRows(search_);
    return true;
}

std::string MailContactTable::DirOf(int row) const {
    const ContactRef contact = At(row);
    if (!contact || !options_.model) return {};
    return ContactDirName(*options_.model, *contact);
}

// Works on the rows shown, so a correspondent hidden by the search gives -1.
int MailContactTable::RowOfDir(std::string_view dir) const {
    if (!options_.model || data::IsBlank(dir)) return -1;
    const MailFolderRules rules(*options_.model);
    std::string folder(dir);
    // A mail's own folder is first replaced by the folder holding it. Trailing separators go after
    // that, because the result is compared as whole text with what DirOf gives.
    if (rules.IsMailMessageFolder(folder)) folder = data::SplitPath(folder).Folder;
    while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/'))
        folder.pop_back();
    if (!rules.IsInMailsFolder(folder)) return -1;
    for (int row = 0; row < RowCount(); ++row) {
        if (DirOf(row) == folder) return row;
    }
    return -1;
}

}  // namespace kestrel::mail
