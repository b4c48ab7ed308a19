#include "kestrel/mail/core/MailListSort.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "data/Strings.h"
#include "kestrel/mail/core/MailFolders.h"

namespace kestrel::mail {
namespace {

// What one column compares of a mail, taken once before the sort: the sort then reads only these
// (contiguous, small), never the mails themselves, which lie apart in memory. The texts live in
// the sort's own list and are reached by views.
struct MailSortKey {
    std::string_view name, subject, label;
    const MailMap* folder = nullptr;
    std::int64_t size = 0;
    data::Time date;
    std::uint32_t uid = 0;
    std::uint32_t seq = 0;  // read once: the mail's own lock guards it
};

std::string FirstToName(const Mail& mail) {
    const MailContacts& to = mail.Who.To;
    return !to.empty() && to.front() ? to.front()->Name : std::string();
}

// The keys of every row; `texts` holds the texts they view and is never grown afterwards.
std::vector<MailSortKey> KeysOf(const std::vector<MailRef>& rows, MailColumn column,
                                std::vector<std::string>& texts) {
    texts.clear();
    texts.reserve(rows.size() * 2);
    const auto kept = [&texts](std::string text) -> std::string_view {
        return texts.emplace_back(std::move(text));
    };
    std::vector<MailSortKey> keys(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Mail& mail = *rows[i];
        MailSortKey& key = keys[i];
        key.uid = mail.UID;
        switch (column) {
            case MailColumn::From:
                key.name = kept(mail.Who.From ? mail.Who.From->Name : std::string());
                key.subject = kept(MailSubject(mail.Subject));
                break;
            case MailColumn::To:
                key.name = kept(FirstToName(mail));
                key.subject = kept(MailSubject(mail.Subject));
                break;
            case MailColumn::Subject:
                key.subject = kept(MailSubject(mail.Subject));
                break;
            case MailColumn::Label:
                key.label = kept(mail.Label);
                break;
            case MailColumn::Map:
                key.folder = mail.Folder();
                key.seq = mail.Seq();
                break;
            case MailColumn::Date:
                key.date = mail.Date;
                key.seq = mail.Seq();
                break;
            case MailColumn::Size:
                key.size = mail.Size;
                key.date = mail.Date;
                break;
        }
    }
    return keys;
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
            if (a.size != b.size) return a.size < b.size;
            if (!a.date.Equal(b.date)) return a.date < b.date;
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
    return a.uid < b.uid;
}

// The Date order of the rows `order` lists, ascending and stable: the dated mails by date (then
// UID), and each undated mail, in sequence order, before the first dated mail of a higher
// sequence number.
std::vector<std::uint32_t> SortByDate(const std::vector<MailSortKey>& keys,
                                      const std::vector<std::uint32_t>& order) {
    std::vector<std::uint32_t> dated, undated;
    for (std::uint32_t row : order)
        (keys[row].date.IsZero() ? undated : dated).push_back(row);
    std::stable_sort(dated.begin(), dated.end(), [&keys](std::uint32_t a, std::uint32_t b) {
        const MailSortKey& ka = keys[a];
        const MailSortKey& kb = keys[b];
        if (!ka.date.Equal(kb.date)) return ka.date < kb.date;
        return ka.uid < kb.uid;
    });
    std::stable_sort(undated.begin(), undated.end(), [&keys](std::uint32_t a, std::uint32_t b) {
        return keys[a].seq < keys[b].seq;
    });
    std::vector<std::uint32_t> sorted;
    sorted.reserve(dated.size() + undated.size());
    std::size_t next = 0;
    for (std::uint32_t row : dated) {
        const std::uint32_t seq = keys[row].seq;
        while (next < undated.size() && keys[undated[next]].seq < seq)
            sorted.push_back(undated[next++]);
        sorted.push_back(row);
    }
    while (next < undated.size())
        sorted.push_back(undated[next++]);
    return sorted;
}

}  // namespace

void SortMailRows(std::vector<MailRef>& rows, MailColumn column, bool descending) {
    std::vector<std::string> texts;
    const std::vector<MailSortKey> keys = KeysOf(rows, column, texts);
    std::vector<std::uint32_t> order(rows.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<std::uint32_t>(i);
    if (column == MailColumn::Date) {
        // Descending is the ascending order of the reversed list, reversed: equal mails keep
        // their order as a stable sort with swapped arguments keeps it.
        if (descending) std::reverse(order.begin(), order.end());
        order = SortByDate(keys, order);
        if (descending) std::reverse(order.begin(), order.end());
    } else {
        std::stable_sort(order.begin(), order.end(),
                         [&keys, column, descending](std::uint32_t a, std::uint32_t b) {
                             return descending ? KeyBefore(keys[b], keys[a], column)
                                               : KeyBefore(keys[a], keys[b], column);
                         });
    }
    std::vector<MailRef> sorted;
    sorted.reserve(rows.size());
    for (std::uint32_t row : order)
        sorted.push_back(std::move(rows[row]));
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
