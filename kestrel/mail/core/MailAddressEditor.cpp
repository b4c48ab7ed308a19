/*
 * Keeps a private copy of a mail header and shows its contacts as table rows. Load flattens the
 * header's sender and recipient lists into two parallel vectors, contacts_ and usages_, and the
 * row accessors index both with the same number. Adding and deleting change who_ first and then
 * call Load, so the rows are rebuilt from the header and never patched. Accept copies who_ out
 * once Problem finds nothing. The free functions supply column looks, cell colours and the usage
 * words that File accepts.
 */
#include "kestrel/mail/core/MailAddressEditor.h"

#include <algorithm>
#include <array>
#include <utility>

#include "data/Strings.h"
#include "kestrel/common/core/Ask.h"

namespace kestrel::mail {
namespace {

// Indexed by the number of a MailAddressColumn, so the entries must stay in that enum's order.
constexpr std::array kMailAddressColumnLooks{
    MailColumnLook{"Usage", 40, MailColumnLook::Align::Left},
    MailColumnLook{"Name", 100, MailColumnLook::Align::Left},
    MailColumnLook{"Email", 200, MailColumnLook::Align::Left},
    MailColumnLook{"Label", 40, MailColumnLook::Align::Left},
};

template <std::size_t N>
std::vector<std::string> UsageWords(const std::string_view (&words)[N]) {
    // A pointer to string_view doesn't convert to std::string, so the braces pick the
    // iterator-range constructor, which builds one string per word.
    return {std::begin(words), std::end(words)};
}

}  // namespace

const MailColumnLook& MailAddressColumnLookOf(int column) {
    // Out-of-range columns get the nearest look: -1 gives Usage and 9 gives Label.
    return kMailAddressColumnLooks[static_cast<std::size_t>(
        std::clamp(column, 0, kMailAddressColumnCount - 1))];
}

MailCellLook MailAddressCellLook(const MailContact& contact, int column,
                                 const MailLabelLookup& labels) {
    MailCellLook look;
    // Unlike the column look, a column outside the table isn't clamped here but gets the default
    // look.
    if (column <= static_cast<int>(MailAddressColumn::Usage) || column >= kMailAddressColumnCount)
        return look;
    // Junk is tested before the label, so a junk contact is grey even when its label has colours.
    if (contact.Junk) {
        look.text = kMailGrey;
        return look;
    }
    if (!labels) return look;
    // Only the first part of the split label is the lookup key; " red # Family" is looked up as
    // "red".
    if (auto colours = labels(data::SplitID(contact.Label).first)) {
        look.text = colours->text;
        if (colours->background != kMailWhite) look.background = colours->background;
    }
    return look;
}

std::vector<std::string> SendUsages() {
    return UsageWords(kContactSendTypes);
}

std::vector<std::string> ReceiveUsages() {
    return UsageWords(kContactRecvTypes);
}

std::vector<std::string> AllContactUsages() {
    std::vector<std::string> words = SendUsages();
    for (std::string& word : ReceiveUsages())
        words.push_back(std::move(word));
    return words;
}

MailAddressEditor::MailAddressEditor(const MailWho& who, MailAddressEditorOptions options,
                                     Asker& asker)
    : who_(who), options_(std::move(options)), asker_(asker) {
    Load();
}

void MailAddressEditor::Load() {
    auto [senders, sendUsages] = who_.FromContacts();
    auto [recipients, receiveUsages] = who_.ToContacts();
    contacts_ = std::move(senders);
    usages_ = std::move(sendUsages);
    // Recipients go behind the senders in both vectors alike; two senders and three recipients
    // give rows 0-1 and 2-4.
    contacts_.insert(contacts_.end(), recipients.begin(), recipients.end());
    usages_.insert(usages_.end(), receiveUsages.begin(), receiveUsages.end());
}

ContactRef MailAddressEditor::At(int row) const {
    if (row < 0 || row >= RowCount()) return nullptr;
    return contacts_[static_cast<std::size_t>(row)];
}

std::string MailAddressEditor::UsageOf(int row) const {
    if (row < 0 || row >= RowCount()) return {};
    return usages_[static_cast<std::size_t>(row)];
}

std::string MailAddressEditor::Text(int row, int column) const {
    const ContactRef contact = At(row);
    if (!contact) return {};
    switch (static_cast<MailAddressColumn>(column)) {
        case MailAddressColumn::Usage:
            return UsageOf(row);
        case MailAddressColumn::Name:
            return contact->Name;
        case MailAddressColumn::Email:
            return contact->Email;
        case MailAddressColumn::Label:
            return contact->Label;
    }
    // Reached for a column number that matches no enumerator.
    return {};
}

bool MailAddressEditor::File(const ContactRef& contact, std::string_view usage) {
    if (!contact) return false;
    const std::vector<std::string> words = AllContactUsages();
    if (std::find(words.begin(), words.end(), usage) == words.end()) return false;
    (void)who_.AddContact(contact, usage);
    Load();
    return true;
}

bool MailAddressEditor::FindAndFile(std::string_view usage,
                                    const std::vector<std::string>& usages) {
    if (!options_.find) return false;
    const data::Result<FoundContact> found = options_.find("", usage, usages);
    // A failed search and a search that ended without a contact both leave the header as it was.
    if (!found || !found->contact) return false;
    // The usage chosen in the finder counts, not the one proposed.
    return File(found->contact, found->usage);
}

bool MailAddressEditor::AddFrom() {
    return FindAndFile("From", SendUsages());
}

bool MailAddressEditor::AddTo() {
    return FindAndFile("To", ReceiveUsages());
}

bool MailAddressEditor::Insert() {
    return FindAndFile("To", AllContactUsages());
}

bool MailAddressEditor::Edit(int row) {
    const ContactRef contact = At(row);
    if (!contact || !options_.edit) return false;
    const data::Result<bool> accepted = options_.edit(*contact);
    // Text reads the shared record on each call, so an accepted edit shows without a Load.
    return accepted && *accepted;
}

bool MailAddressEditor::Delete(int row) {
    const ContactRef contact = At(row);
    if (!contact) return false;
    if (!asker_.Confirm("Remove: " + contact->Name)) return false;
    (void)who_.RemoveContact(contact, UsageOf(row));
    // Row numbers may shift here, so the contact and its usage are taken from the row before this
    // call.
    Load();
    return true;
}

bool MailAddressEditor::Accept(MailWho& who) const {
    if (const std::string problem = Problem(); !problem.empty()) {
        asker_.Note("!" + problem);
        return false;
    }
    who = who_;
    return true;
}

}  // namespace kestrel::mail
