/*
 * Takes an edited booking type back into the books, or refuses it and restores what it was, and
 * builds the "ID# text" lists offered in its fields. The editor works on its own copy of the
 * transfer rows, with a blank one added at the end. Accept checks the rows first, then lets the
 * caller submit the other fields, and validates the type as a whole.
 */
#include "kestrel/books/core/BookingTypeEditor.h"

#include "data/Strings.h"
#include "kestrel/books/core/Account.h"
#include "kestrel/common/core/Ask.h"
#include "kestrel/common/core/Settings.h"

namespace kestrel {
namespace {

bool RefuseTransfer(Asker& asker, std::string_view warning) {
    asker.Note(warning);
    return false;
}

}  // namespace

// The percentage does not count, so the row the constructor adds with 100 percent is still blank.
bool IsBlankTransfer(const Transfer& row) {
    return row.DebitPostID.empty() && row.CreditPostID.empty();
}

bool TransferValidate(BookingType& type, std::vector<Transfer>& rows, const Account* books,
                      Asker& asker) {
    std::vector<Transfer> kept;
    for (Transfer& row : rows) {
        // The first blank row ends the list: of the rows A, blank, B only A is kept.
        if (IsBlankTransfer(row)) break;
        // Cuts the caller's rows in place, so they stay cut even when a later check refuses.
        data::StringDropExtra(row.CreditPostID);
        data::StringDropExtra(row.DebitPostID);
        if (!data::StringIsValidID(row.CreditPostID))
            return RefuseTransfer(asker, "!Invalid CreditPostID (single word, max 20 long)");
        if (!data::StringIsValidID(row.DebitPostID))
            return RefuseTransfer(asker, "!Invalid DebitPostID (single word, max 20 long)");
        // Without books only the form of the IDs can be checked.
        if (books && !books->PostByID(row.CreditPostID))
            return RefuseTransfer(asker, "!Invalid CreditPostID (unknown Post.ID)");
        if (books && !books->PostByID(row.DebitPostID))
            return RefuseTransfer(asker, "!Invalid DebitPostID (unknown Post.ID)");
        kept.push_back(row);
    }
    // Reached only when no row was refused, so a refusal leaves the type's transfers as they were.
    type.Transfers = data::List<Transfer>(std::move(kept));
    return true;
}

std::vector<std::string> ContactChoices(const Account* books) {
    std::vector<std::string> choices;
    if (!books) return choices;
    for (const auto& contact : books->Contacts) {
        if (contact) choices.push_back(contact->ID + "# " + contact->Text());
    }
    return choices;
}

std::vector<std::string> LabelChoices(const Account* books, KestrelSettings& settings) {
    std::vector<std::string> choices;
    const auto add = [&choices](const data::List<ColorLabel>& labels) {
        for (const ColorLabel& label : labels)
            choices.push_back(label.Text());
    };
    if (books) {
        add(books->Labels);
    } else {
        // The program's labels serve only when there are no books, and are read inside Exclusive.
        settings.Exclusive([&] { add(settings.Labels); });
    }
    return choices;
}

std::vector<std::string> PostChoices(const Account* books) {
    std::vector<std::string> choices;
    if (!books) return choices;
    for (const auto& post : books->Posts) {
        if (post) choices.push_back(post->ID + "# " + post->Title);
    }
    return choices;
}

BookingTypeEditor::BookingTypeEditor(BookingType& type, Account* books, Asker& asker)
    : type_(type), books_(books), asker_(asker), rows_(type.Transfers.Items()) {
    rows_.push_back(Transfer{.Percent = 100});
}

bool BookingTypeEditor::Accept(const std::function<void()>& submit) {
    // Needed because the transfers and the submitted fields are written into type_ before the last
    // check can still refuse. rows_ is not restored, so the user's edits remain.
    const BookingType kept = type_;
    if (!TransferValidate(type_, rows_, books_, asker_)) {
        type_ = kept;
        return false;
    }
    if (submit) submit();
    data::StringDropExtra(type_.ContactID);
    if (!ValidateBookingType(type_, books_, asker_)) {
        type_ = kept;
        return false;
    }
    // Comes after both checks, so a refused edit does not mark the books as changed.
    if (books_) books_->MarkChanged();
    return true;
}

}  // namespace kestrel
