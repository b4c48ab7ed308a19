#pragma once
// The mail list's order and its current row: the seven column orders, the row that is current
// again after a sort, and when choosing a row asks the server for the next block.
//
// Every order is a strict weak order whatever the mails hold (no sender, no recipient, zero or
// equal dates); descending swaps the arguments of every comparison, the tie-break included. Mails
// without a date keep their place by sequence number among the dated ones: each goes before the
// first dated mail (in date order) of a higher sequence number.

#include <cstddef>
#include <optional>
#include <vector>

#include "data/Time.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/mail/core/MailListRows.h"

namespace kestrel::mail {

// Sorts the rows stably by the column (keys are taken once per mail).
void SortMailRows(std::vector<MailRef>& rows, MailColumn column, bool descending);

// Whether the mail is the settings' last-used mail: its account, its folder's mailbox and its
// mail folder path.
bool IsLastUsedMail(const Mail& mail, const MailLastUsed& lastUsed);
// The last-used values of a chosen mail.
MailLastUsed LastUsedOf(const Mail& mail);

// The row that becomes current after a sort: the first that holds the remembered mail or the
// last-used mail; none leaves the current row alone.
std::optional<std::size_t> CurrentRowAfterSort(const std::vector<MailRef>& rows,
                                               const MailRef& remembered,
                                               const MailLastUsed& lastUsed);
// The first row of the mail or of a mail with the same message ID.
std::optional<std::size_t> RowOfMail(const std::vector<MailRef>& rows, const Mail& mail);

// Choosing the last row of a list sorted newest first (by Date or Size) fetches the folder's next
// block when its last synchronisation is more than 2 seconds old.
bool WantsNextBlock(MailColumn column, bool descending, std::size_t row, std::size_t rows,
                    const MailMap& folder, const data::Time& now);

}  // namespace kestrel::mail
