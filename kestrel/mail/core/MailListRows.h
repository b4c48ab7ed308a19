#pragma once
// The mail list's rows: the search typed above the list, the mails a folder shows, and each
// cell's text, colours and icon. The rows hold shared references to the engine's mails, so a mail
// that leaves its folder stays readable while a row names it.
//
// Threads: everything here runs on the GUI thread, except that building the rows takes the
// model's mail-list lock for each list it copies.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/Time.h"
#include "data/WildCardIC.h"
#include "kestrel/mail/core/MailModel.h"

namespace kestrel::mail {

class MailFilters;

// The two patterns of the search field: one for the correspondents and the subject, one for the
// mail's stored text. An empty pattern leaves its part of the search off.
struct MailSearch {
    std::string header, content;
    data::WildcardIC headerMatch;  // the header pattern, folded once by Parse

    // "word" searches the headers, "[word]" the stored texts, "word[other]" both; a pattern
    // without "*" matches anywhere.
    static MailSearch Parse(std::string_view text);
    bool IsActive() const { return !header.empty() || !content.empty(); }
    // Whether the mail passes both parts; reads the stored text only for a content pattern.
    bool Passes(const Mail& mail) const;
    bool PassesHeader(const Mail& mail) const;
};

// The stored HTML page of the mail, else its stored plain text.
std::string MailContent(const Mail& mail);

// The mails a folder shows as rows, each once: an account root gathers the non-junk mails and the
// drafts of its selectable ordinary folders (and takes their number as its message count), a
// folder or a view known to the server shows its own mails and drafts, a view of this program
// alone the mails its view filters (`views`, may be null) find for it.
std::vector<MailRef> MailListRows(MailMap& folder, const MailSearch& search,
                                  const MailFilters* views);

// Counts the mails the account's root lists without a search into its message count, so that a
// root not chosen yet reads its number too.
void CountRootMails(MailMap& root);

enum class MailColumn { From, To, Subject, Date, Size, Label, Map };
inline constexpr int kMailColumnCount = 7;

struct MailColumnLook {
    std::string_view title;
    int width;  // pixels at 96 DPI; 0: the table's own
    enum class Align { Left, Right, Centre } align;
};
const MailColumnLook& MailColumnLookOf(MailColumn column);

// The text of a cell: brief senders and recipients, "?" for a blank subject or a zero date, the
// size in memory units, label and flag words, folder and number.
std::string MailCellText(const Mail& mail, MailColumn column);

// Colours as Windows colour values (0x00BBGGRR).
inline constexpr std::uint32_t MailRgb(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    return red | (green << 8) | (blue << 16);
}
inline constexpr std::uint32_t kMailGrey = MailRgb(128, 128, 128);
inline constexpr std::uint32_t kMailLightGrey = MailRgb(180, 180, 180);
inline constexpr std::uint32_t kMailBlue = MailRgb(0, 0, 200);
inline constexpr std::uint32_t kMailGreen = MailRgb(0, 100, 0);
inline constexpr std::uint32_t kMailRed = MailRgb(200, 0, 0);
inline constexpr std::uint32_t kMailYellow = MailRgb(255, 255, 128);
inline constexpr std::uint32_t kMailLightYellow = MailRgb(255, 255, 180);
inline constexpr std::uint32_t kMailWhite = MailRgb(255, 255, 255);

// What a colour label (the part of a contact's label before "#") paints.
struct MailLabelColours {
    std::uint32_t text = 0, background = kMailWhite;
};
using MailLabelLookup = std::function<std::optional<MailLabelColours>(std::string_view id)>;

struct MailCellLook {
    std::optional<std::uint32_t> text, background;
    std::string_view icon;     // empty: none
    bool programFont = false;  // the settings' font
    bool operator==(const MailCellLook&) const = default;
};

// What a cell looks like. `folder` is the folder the list shows (its account's own contact greys
// the mails it sent), `now` decides what is recent, `labels` finds the colour labels (may be
// empty), `attachments` whether the mail has attachments (asked for the Size column only).
MailCellLook MailCellStyle(const Mail& mail, MailColumn column, const MailMap* folder,
                           const data::Time& now, const MailLabelLookup& labels,
                           const std::function<bool(const Mail&)>& attachments);

// The row's icon: deleted, junk, answered, flagged, draft, forwarded; empty for none.
std::string_view MailRowIcon(const Mail& mail);

// The search field's tint after a search: light grey with white text while rows remain, red with
// yellow text when none does; nothing without a search.
struct MailSearchTint {
    std::uint32_t background, text;
};
std::optional<MailSearchTint> SearchTint(const MailSearch& search, std::size_t rows);

}  // namespace kestrel::mail
