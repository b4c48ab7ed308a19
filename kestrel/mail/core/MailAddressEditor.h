#pragma once
// The address editor's rules: every contact of a mail's header in one table with its usage word
// ("From", "Sender", "Reply-To", "To", "CC", "BCC"), the senders first, a contact listed once per
// side (so one that is both sender and recipient has two rows). The editor works on copies of the
// header's lists; only Accept writes them back, and only for a header with a sender and a
// recipient. The contacts themselves are the shared records: the contact dialog edits them in
// place. GUI thread only.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/Error.h"
#include "kestrel/mail/core/MailContact.h"
#include "kestrel/mail/core/MailListRows.h"

namespace kestrel {
class Asker;
}  // namespace kestrel

namespace kestrel::mail {

// Usage, Name, Email, Label.
enum class MailAddressColumn { Usage, Name, Email, Label };
inline constexpr int kMailAddressColumnCount = 4;
const MailColumnLook& MailAddressColumnLookOf(int column);

// Grey name, address and label for a junk contact; else the label's colours (no background for a
// white label). The usage column keeps the table's look.
MailCellLook MailAddressCellLook(const MailContact& contact, int column,
                                 const MailLabelLookup& labels);

// Every usage word, senders first.
std::vector<std::string> AllContactUsages();
std::vector<std::string> SendUsages();
std::vector<std::string> ReceiveUsages();

// The contact finder as the editor runs it: the search, the proposed usage and the usages
// offered; the contact chosen (null for none) with the usage chosen.
struct FoundContact {
    ContactRef contact;
    std::string usage;
};
using FindContact = std::function<data::Result<FoundContact>(
    std::string_view name, std::string_view usage, const std::vector<std::string>& usages)>;

struct MailAddressEditorOptions {
    FindContact find;
    // Runs the contact dialog on the contact titled "Edit": true after OK.
    std::function<data::Result<bool>(MailContact& contact)> edit;
};

class MailAddressEditor {
  public:
    // Its questions and warnings go to `asker`, which outlives it.
    MailAddressEditor(const MailWho& who, MailAddressEditorOptions options, Asker& asker);

    // The rows from the header as it now stands.
    void Load();
    int RowCount() const { return static_cast<int>(contacts_.size()); }
    // The row's contact; null outside the rows.
    ContactRef At(int row) const;
    std::string UsageOf(int row) const;
    std::string Text(int row, int column) const;
    const MailWho& Who() const { return who_; }

    // Files a contact under the usage and lists the rows again; false for a null contact or an
    // unknown usage.
    bool File(const ContactRef& contact, std::string_view usage);

    // The commands; each true when the rows changed (Edit: when the contact did).
    // From and To: the finder offering the sender or the recipient usages.
    bool AddFrom();
    bool AddTo();
    // Insert: the finder offering every usage, "To" proposed.
    bool Insert();
    bool Edit(int row);
    // Delete: after "Remove: " and the name is confirmed, the row's contact leaves its usage.
    bool Delete(int row);

    // The header's problem ("[From] missing", "[To] missing") or empty.
    std::string Problem() const { return who_.Validate(); }
    // Without a problem, writes the senders and copies of the recipient lists into `who` and
    // gives true; otherwise shows the problem as a warning and gives false.
    bool Accept(MailWho& who) const;

  private:
    bool FindAndFile(std::string_view usage, const std::vector<std::string>& usages);

    MailWho who_;
    MailAddressEditorOptions options_;
    Asker& asker_;
    MailContacts contacts_;
    std::vector<std::string> usages_;
};

}  // namespace kestrel::mail
