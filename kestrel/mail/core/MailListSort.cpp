#include "kestrel/mail/core/MailListSort.h"

#include <algorithm>
#include <functional>
#include <string>

#include "data/Strings.h"
#include "kestrel/mail/core/MailFolders.h"

namespace kestrel::mail {
namespace {

// What one column compares of a mail, taken once before the sort.
struct MailSortKey {
    const Mail* mail = nullptr;
    std::size_t row = 0;
    std::string name, subject, label;
    const MailMap* folder = nullptr;
    std::uint32_t seq = 0;  // read once: the mail's own lock guards it
};

std::string FirstToName(const Mail& mail) {
    const MailContacts& to = mail.Who.To;
    return !to.empty() && to.front() ? to.front()->Name : std::string();
}

MailSortKey KeyOf(const MailRef& mail, std::size_t row, MailColumn column) {
    MailSortKey key{mail.get(), row};
    switch (column) {
        case MailColumn::From:
            key.name = mail->Who.From ? mail->Who.From->Name : std::string();
            key.subject = MailSubject(mail->Subject);
            break;
        case MailColumn::To:
            key.name = FirstToName(*mail);
            key.subject = MailSubject(mail->Subject);
            break;
        case MailColumn::Subject:
            key.subject = MailSubject(mail->Subject);
            break;
        case MailColumn::Label:
            key.label = mail->Label;
            break;
        case MailColumn::Map:
            key.folder = mail->Folder();
            key.seq = mail->Seq();
            break;
        case MailColumn::Date:
            key.seq = mail->Seq();
            break;
        case MailColumn::Size:
            break;
    }
    return key;
}

// The folders' order in the Map column: unique names in the natural order, and for equal names
// something that still tells two folders apart, so that each folder's mails stay together.
bool FolderBefore(const MailMap* a, const MailMap* b) {
    const std::string_view nameA = a ? std::string_view(a->uniqueName) : std::string_view();
    const std::string_view nameB = b ? std::string_view(b->uniqueName) : std::string_view();
    if (int c = data::StringCompare(nameA, nameB, true); c != 0) return c < 0;
    if (nameA != nameB) return nameA < nameB;
    return std::less<const MailMap*>()(a, b);
}

// Ascending: whether a goes before b in the column's order (never for Date, sorted apart).
bool KeyBefore(const MailSortKey& a, const MailSortKey& b, MailColumn column) {
    const Mail& ma = *a.mail;
    const Mail& mb = *b.mail;
    switch (column) {
        case MailColumn::From:
            if (a.name != b.name) return a.name < b.name;
            if (int c = data::StringCompare(a.subject, b.subject, true); c != 0) return c < 0;
            break;
        case MailColumn::To:
            if (a.name != b.name) return a.name < b.name;
            if (a.subject != b.subject) return a.subject < b.subject;
            break;
        case MailColumn::Subject:
            if (a.subject != b.subject) return a.subject < b.subject;
            break;
        case MailColumn::Size:
            if (ma.Size != mb.Size) return ma.Size < mb.Size;
            if (!ma.Date.Equal(mb.Date)) return ma.Date < mb.Date;
            break;
        case MailColumn::Label:
            if (a.label != b.label) return a.label < b.label;
            break;
        case MailColumn::Map:
            if (a.folder != b.folder) return FolderBefore(a.folder, b.folder);
            if (a.seq != b.seq) return a.seq < b.seq;
            break;
        case MailColumn::Date:
            break;
    }
    return ma.UID < mb.UID;
}

// The Date order, ascending and stable: the dated mails by date (then UID), and each undated
// mail, in sequence order, before the first dated mail of a higher sequence number.
std::vector<MailSortKey> SortByDate(std::vector<MailSortKey> keys) {
    std::vector<MailSortKey> dated, undated;
    for (MailSortKey& key : keys)
        (key.mail->Date.IsZero() ? undated : dated).push_back(std::move(key));
    std::stable_sort(dated.begin(), dated.end(), [](const MailSortKey& a, const MailSortKey& b) {
        if (!a.mail->Date.Equal(b.mail->Date)) return a.mail->Date < b.mail->Date;
        return a.mail->UID < b.mail->UID;
    });
    std::vector<std::uint32_t> undatedSeq;
    undatedSeq.reserve(undated.size());
    for (const MailSortKey& key : undated)
        undatedSeq.push_back(key.seq);
    std::vector<std::size_t> order(undated.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return undatedSeq[a] < undatedSeq[b]; });
    std::vector<MailSortKey> sorted;
    sorted.reserve(dated.size() + undated.size());
    std::size_t next = 0;
    for (MailSortKey& key : dated) {
        const std::uint32_t seq = key.seq;
        while (next < order.size() && undatedSeq[order[next]] < seq)
            sorted.push_back(std::move(undated[order[next++]]));
        sorted.push_back(std::move(key));
    }
    while (next < order.size())
        sorted.push_back(std::move(undated[order[next++]]));
    return sorted;
}

}  // namespace

void SortMailRows(std::vector<MailRef>& rows, MailColumn column, bool descending) {
    std::vector<MailSortKey> keys;
    keys.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        keys.push_back(KeyOf(rows[i], i, column));
    if (column == MailColumn::Date) {
        // Descending is the ascending order of the reversed list, reversed: equal mails keep
        // their order as a stable sort with swapped arguments keeps it.
        if (descending) std::reverse(keys.begin(), keys.end());
        keys = SortByDate(std::move(keys));
        if (descending) std::reverse(keys.begin(), keys.end());
    } else {
        std::stable_sort(keys.begin(), keys.end(),
                         [column, descending](const MailSortKey& a, const MailSortKey& b) {
                             return descending ? KeyBefore(b, a, column) : KeyBefore(a, b, column);
                         });
    }
    std::vector<MailRef> sorted;
    sorted.reserve(rows.size());
    for (const MailSortKey& key : keys)
        sorted.push_back(std::move(rows[key.row]));
    rows = std::move(sorted);
}

bool IsLastUsedMail(const Mail& mail, const MailLastUsed& lastUsed) {
    const MailMap* folder = mail.Folder();
    const MailProvider* account = mail.Provider();
    if (!folder || !account) return false;
    if (account->Name != lastUsed.Provider || folder->Mailbox != lastUsed.Mailbox) return false;
    return MailDirName(mail) == lastUsed.Mail;
}

MailLastUsed LastUsedOf(const Mail& mail) {
    const MailMap* folder = mail.Folder();
    const MailProvider* account = mail.Provider();
    return MailLastUsed{.Provider = account ? account->Name : std::string(),
                        .Mailbox = folder ? folder->Mailbox : std::string(),
                        .Mail = MailDirName(mail)};
}

std::optional<std::size_t> CurrentRowAfterSort(const std::vector<MailRef>& rows,
                                               const MailRef& remembered,
                                               const MailLastUsed& lastUsed) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if ((remembered && rows[i] == remembered) || IsLastUsedMail(*rows[i], lastUsed)) return i;
    }
    return std::nullopt;
}

std::optional<std::size_t> RowOfMail(const std::vector<MailRef>& rows, const Mail& mail) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].get() == &mail || rows[i]->ID == mail.ID) return i;
    }
    return std::nullopt;
}

bool WantsNextBlock(MailColumn column, bool descending, std::size_t row, std::size_t rows,
                    const MailMap& folder, const data::Time& now) {
    if (column != MailColumn::Date && column != MailColumn::Size) return false;
    if (!descending || rows == 0 || row + 1 != rows) return false;
    return now.Sub(folder.Synced) > std::chrono::seconds(2);
}

}  // namespace kestrel::mail
