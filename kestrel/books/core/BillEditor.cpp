/*
 * Repairs and stores the dates entered for a bill, and hands out its invoice or payment booking
 * for editing.
 */
#include "kestrel/books/core/BillEditor.h"

#include "kestrel/books/core/Account.h"

namespace kestrel {
BillDates SettledBillDates(BillDates entered) {
    if (entered.due < entered.billed) entered.due = entered.billed.AddDate(0, 0, kBillDueDays);
    if (entered.done < entered.billed) entered.done = {};
    return entered;
}

// Both are kept as references, so the bill and the books must outlive the editor.
BillEditor::BillEditor(Bill& bill, Account& books) : bill_(bill), books_(books) {}

Booking& BillEditor::Shown(BillLink link) {
    if (link == BillLink::Invoice) return bill_.invoice ? *bill_.invoice : noInvoice_;
    return bill_.payment ? *bill_.payment : noPayment_;
}

bool BillEditor::Has(BillLink link) const {
    return (link == BillLink::Invoice ? bill_.invoice : bill_.payment) != nullptr;
}

void BillEditor::Accept(BillDates entered) {
    const BillDates settled = SettledBillDates(entered);
    bill_.Billed = settled.billed;
    bill_.Due = settled.due;
    bill_.Done = settled.done;
    books_.MarkChanged();
}

}  // namespace kestrel
