#include "kestrel/mail/core/MailListSort.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>

#include "data/Strings.h"
#include "kestrel/mail/core/MailFolders.h"

namespace kestrel::mail {
namespace {

// What the Date and Size orders compare of a mail, taken once before the sort: the sort then
// reads only these (contiguous, small), never the mails themselves, which lie apart in memory.
struct MailSortKey {
    std::int64_t size = 0;
    data::Time date;
    std::uint32_t uid = 0;
    std::uint32_t seq = 0;  // read once: the mail's own lock guards it
};

std::vector<MailSortKey> KeysOf(const std::vector<MailRef>& rows) {
    std::vector<MailSortKey> keys(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Mail& mail = *rows[i];
        keys[i] = {.size = mail.Size, .date = mail.Date, .uid = mail.UID, .seq = mail.Seq()};
    }
    return keys;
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

// The Size order: the smaller size, then the earlier date, then the lower UID.
bool SizeBefore(const MailSortKey& a, const MailSortKey& b) {
    if (a.size != b.size) return a.size < b.size;
    if (!a.date.Equal(b.date)) return a.date < b.date;
    return a.uid < b.uid;
}

// The distinct values of one column, each numbered once as it comes and then ranked in the
// column's order, so that rows compare two numbers instead of two texts. Texts are copied: a mail
// that changes meanwhile changes nothing here.
template <class Value, class Stored>
class ValueRanks {
  public:
    // The value's number; equal values get one number.
    std::uint32_t Number(const Value& value) {
        if (const auto found = numbers_.find(value); found != numbers_.end()) return found->second;
        const auto number = static_cast<std::uint32_t>(values_.size());
        values_.push_back(numbers_.emplace(Stored(value), number).first->first);
        return number;
    }
    // The rank of each number in the order `before`: one rank for values neither of which goes
    // before the other.
    template <class Before>
    std::vector<std::uint32_t> Ranks(Before before) const {
        std::vector<std::uint32_t> order(values_.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = static_cast<std::uint32_t>(i);
        std::sort(order.begin(), order.end(), [this, &before](std::uint32_t a, std::uint32_t b) {
            return before(values_[a], values_[b]);
        });
        std::vector<std::uint32_t> ranks(values_.size());
        std::uint32_t rank = 0;
        for (std::size_t i = 0; i < order.size(); ++i) {
            if (i > 0 && before(values_[order[i - 1]], values_[order[i]])) ++rank;
            ranks[order[i]] = rank;
        }
        return ranks;
    }

  private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(const Value& value) const { return std::hash<Value>()(value); }
    };
    std::unordered_map<Stored, std::uint32_t, Hash, std::equal_to<>> numbers_;
    std::vector<Value> values_;  // by number; texts view the map's keys, which never move
};
using TextRanks = ValueRanks<std::string_view, std::string>;
using FolderRanks = ValueRanks<const MailMap*, const MailMap*>;

bool TextBefore(std::string_view a, std::string_view b) {
    return a < b;
}
bool NaturalBefore(std::string_view a, std::string_view b) {
    return data::StringCompare(a, b, true) < 0;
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

// A row of an order by ranks: what decides first, second, the UID, then the row itself, so that
// equal rows keep their order as a stable sort keeps it.
struct RankedRow {
    std::uint32_t first = 0, second = 0, uid = 0, row = 0;
    auto operator<=>(const RankedRow&) const = default;
};

std::string_view FromName(const Mail& mail) {
    return mail.Who.From ? std::string_view(mail.Who.From->Name) : std::string_view();
}
std::string_view FirstToName(const Mail& mail) {
    const MailContacts& to = mail.Who.To;
    return !to.empty() && to.front() ? std::string_view(to.front()->Name) : std::string_view();
}

constexpr std::size_t kMailsAhead = 8;

// The rows of a column that compares texts or folders, each with its ranks; descending turns
// every rank and the UID round, the row number stays.
std::vector<RankedRow> RankedRowsOf(const std::vector<MailRef>& rows, MailColumn column,
                                    bool descending) {
    std::vector<RankedRow> ranked(rows.size());
    TextRanks firsts, seconds;
    FolderRanks folders;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The mails lie apart in memory: ask for a later one while this one is read.
        if (i + kMailsAhead < rows.size()) __builtin_prefetch(rows[i + kMailsAhead].get());
        const Mail& mail = *rows[i];
        RankedRow& row = ranked[i];
        row.uid = mail.UID;
        row.row = static_cast<std::uint32_t>(i);
        switch (column) {
            case MailColumn::From:
                row.first = firsts.Number(FromName(mail));
                row.second = seconds.Number(MailSubjectView(mail.Subject));
                break;
            case MailColumn::To:
                row.first = firsts.Number(FirstToName(mail));
                row.second = seconds.Number(MailSubjectView(mail.Subject));
                break;
            case MailColumn::Subject:
                row.first = firsts.Number(MailSubjectView(mail.Subject));
                break;
            case MailColumn::Label:
                row.first = firsts.Number(mail.Label);
                break;
            case MailColumn::Map:
                row.first = folders.Number(mail.Folder());
                row.second = mail.Seq();
                break;
            case MailColumn::Date:
            case MailColumn::Size:
                break;
        }
    }
    const std::vector<std::uint32_t> firstRanks =
        column == MailColumn::Map ? folders.Ranks(FolderBefore) : firsts.Ranks(TextBefore);
    const std::vector<std::uint32_t> secondRanks =
        seconds.Ranks(column == MailColumn::From ? NaturalBefore : TextBefore);
    constexpr std::uint32_t kTop = std::numeric_limits<std::uint32_t>::max();
    for (RankedRow& row : ranked) {
        row.first = firstRanks[row.first];
        if (column != MailColumn::Map)
            row.second = secondRanks.empty() ? 0 : secondRanks[row.second];
        if (descending) {
            row.first = kTop - row.first;
            row.second = kTop - row.second;
            row.uid = kTop - row.uid;
        }
    }
    return ranked;
}

// The order of the rows as row numbers.
std::vector<std::uint32_t> SortedOrder(const std::vector<MailRef>& rows, MailColumn column,
                                       bool descending) {
    std::vector<std::uint32_t> order(rows.size());
    if (column == MailColumn::Date || column == MailColumn::Size) {
        const std::vector<MailSortKey> keys = KeysOf(rows);
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = static_cast<std::uint32_t>(i);
        if (column == MailColumn::Size) {
            std::stable_sort(
                order.begin(), order.end(), [&keys, descending](std::uint32_t a, std::uint32_t b) {
                    return descending ? SizeBefore(keys[b], keys[a]) : SizeBefore(keys[a], keys[b]);
                });
            return order;
        }
        // Descending is the ascending order of the reversed list, reversed: equal mails keep
        // their order as a stable sort with swapped arguments keeps it.
        if (descending) std::reverse(order.begin(), order.end());
        order = SortByDate(keys, order);
        if (descending) std::reverse(order.begin(), order.end());
        return order;
    }
    std::vector<RankedRow> ranked = RankedRowsOf(rows, column, descending);
    std::sort(ranked.begin(), ranked.end());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = ranked[i].row;
    return order;
}

}  // namespace

void SortMailRows(std::vector<MailRef>& rows, MailColumn column, bool descending) {
    const std::vector<std::uint32_t> order = SortedOrder(rows, column, descending);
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
