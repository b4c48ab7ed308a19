/*
 * Decides which mails a folder lists and how their cells read and look. MailSearch::Parse turns
 * the typed text into a header and a content pattern; MailListRows gathers the folder's mails
 * through MailSearch::Passes, and the cell functions then work on one mail at a time. For an
 * account root, listing also writes the root's message count, which CountRootMails relies on.
 * Colours and icons follow fixed priorities, where the first state that applies decides.
 */
#include "kestrel/mail/core/MailListRows.h"

#include <array>
#include <cstdio>

#include "data/Format.h"
#include "data/Path.h"
#include "data/Strings.h"
#include "data/WildCard.h"
#include "kestrel/mail/core/MailFiles.h"
#include "kestrel/mail/core/MailFilter.h"
#include "kestrel/mail/core/MailFolders.h"

namespace kestrel::mail {
namespace {

// Trimmed; a pattern without a star matches anywhere in the text.
std::string SearchPattern(std::string_view text) {
    // "smith" becomes "*smith*", while "smi*" stays as typed and so has to match from the start of
    // the text. Blank text gives an empty pattern, which switches that part of the search off.
    const std::string_view trimmed = data::TrimSpace(text);
    if (trimmed.empty()) return {};
    if (trimmed.find('*') != std::string_view::npos) return std::string(trimmed);
    return "*" + std::string(trimmed) + "*";
}

// A missing contact matches nothing, whatever the pattern.
bool ContactMatches(const ContactRef& contact, const data::WildcardIC& pattern) {
    return contact && (pattern.Matches(contact->Email) || pattern.Matches(contact->Name));
}

bool AnyContactMatches(const MailContacts& contacts, const data::WildcardIC& pattern) {
    for (const ContactRef& contact : contacts) {
        if (ContactMatches(contact, pattern)) return true;
    }
    return false;
}

// Blank addresses are never the same, so a mail without a sender address is not taken for the
// account's own.
bool SameAddress(std::string_view a, std::string_view b) {
    return !data::IsBlank(a) && data::AsciiLower(a) == data::AsciiLower(b);
}

// The colours of a correspondent's label, else grey for the account's own address.
MailCellLook CorrespondentLook(const ContactRef& contact, const MailMap* folder,
                               const MailLabelLookup& labels) {
    MailCellLook look;
    if (!contact) return look;
    // The lookup gets the part before "#": "vip" for "vip#Very important". A label it does not
    // know falls through to the check for the account's own address.
    if (labels && !data::IsBlank(contact->Label)) {
        if (auto colours = labels(data::SplitID(contact->Label).first)) {
            look.text = colours->text;
            // White counts as no background and stays unset, so the cell keeps whatever the list
            // paints there.
            if (colours->background != kMailWhite) look.background = colours->background;
            return look;
        }
    }
    const MailProvider* account = folder ? folder->provider : nullptr;
    if (account && account->Myself && SameAddress(contact->Email, account->Myself->Email))
        look.text = kMailGrey;
    return look;
}

// Widths at 96 DPI, scaled with the screen's: Date holds "2026-12-17 17:13:00", Size "123.45 Kb"
// and Label a label with two flag words, so that a first start cuts none of them.
constexpr std::array kMailColumnLooks{
    MailColumnLook{"From", 100, MailColumnLook::Align::Left},
    MailColumnLook{"To", 100, MailColumnLook::Align::Left},
    MailColumnLook{"Subject", 200, MailColumnLook::Align::Left},
    MailColumnLook{"Date", 125, MailColumnLook::Align::Right},
    MailColumnLook{"Size", 70, MailColumnLook::Align::Right},
    MailColumnLook{"Label", 110, MailColumnLook::Align::Left},
    MailColumnLook{"Map", 40, MailColumnLook::Align::Centre},
};

}  // namespace

MailSearch MailSearch::Parse(std::string_view text) {
    MailSearch search;
    std::string_view header = text, content;
    const std::size_t open = text.find('[');
    // The search for ']' starts behind the '['. Without a complete pair the whole text is the
    // header pattern, brackets included: "open[" gives "*open[*".
    const std::size_t close = open == std::string_view::npos ? open : text.find(']', open + 1);
    if (close != std::string_view::npos) {
        // Text behind the ']' is dropped: "acme [ paid ] later" gives "*acme*" and "*paid*".
        header = text.substr(0, open);
        content = text.substr(open + 1, close - open - 1);
    }
    search.header = SearchPattern(header);
    // Folded once here, because PassesHeader uses it for every mail. Code that sets `header` by
    // hand must set this too.
    search.headerMatch = data::WildcardIC(search.header);
    search.content = SearchPattern(content);
    return search;
}

bool MailSearch::PassesHeader(const Mail& mail) const {
    if (header.empty()) return true;
    const MailWho& who = mail.Who;
    const MailProvider* account = mail.Provider();
    // In a mail from the account itself the sender says nothing, so the recipients are searched
    // instead. The subject counts in both cases.
    if (who.From && account && who.From == account->Myself) {
        if (AnyContactMatches(who.To, headerMatch) || AnyContactMatches(who.CC, headerMatch) ||
            AnyContactMatches(who.BCC, headerMatch))
            return true;
    } else {
        if (ContactMatches(who.From, headerMatch)) return true;
        // Sender and reply address are tried only where they differ from From, which has just
        // failed to match.
        if (who.Sender != who.From && ContactMatches(who.Sender, headerMatch)) return true;
        if (who.ReplyTo != who.From && ContactMatches(who.ReplyTo, headerMatch)) return true;
    }
    return headerMatch.Matches(mail.Subject);
}

bool MailSearch::Passes(const Mail& mail) const {
    // The header goes first because it needs no stored text; the content part may have to read the
    // mail's files.
    if (!PassesHeader(mail)) return false;
    if (content.empty()) return true;
    return data::IsWildcardIC(MailContent(mail), content);
}

std::string MailContent(const Mail& mail) {
    // A mail without a folder path of its own falls back to the one MailDirName gives.
    const std::string dir = data::IsBlank(mail.dir) ? MailDirName(mail) : mail.dir;
    if (data::IsBlank(dir)) return {};
    std::string html = MailHtml(dir);
    return data::IsBlank(html) ? MailText(dir) : html;
}

std::vector<MailRef> MailListRows(MailMap& folder, const MailSearch& search,
                                  const MailFilters* views) {
    MailProvider* account = folder.provider;
    // The list below needs the account's lock, so a folder without an account has no rows.
    if (!account) return {};
    Mails rows(account->model.listLock);
    const auto add = [&](const Mails& list, bool skipJunk) {
        // Goes through a snapshot, not the live list. A mail must pass the junk test, where asked
        // for, and then the search.
        for (const MailRef& mail : list.Snapshot()) {
            if (skipJunk && mail->FlaggedJunk()) continue;
            if (search.Passes(*mail)) rows.Add(mail);
        }
    };
    if (folder.IsRoot()) {
        bool listed = false;
        folder.Walk([&](MailMap& node) {
            // Views are left out, since a root gathers from the ordinary folders. Drafts are added
            // without the junk test.
            if (node.IsSelectable() && !node.IsView) {
                listed = true;
                add(node.mails, true);
                add(node.drafts, false);
            }
            return true;
        });
        // Before the start's listing no folder is selectable: the total kept from the last run
        // stands until then.
        if (listed) folder.Count.Messages = static_cast<std::uint32_t>(rows.Size());
    } else if (!folder.IsView || folder.exists.load()) {
        add(folder.mails, false);
        add(folder.drafts, false);
    } else if (views) {
        for (MailFilter* view : views->views.Load()) {
            // Several filters may feed the same view; a locked one, or one that moves to another
            // mailbox, adds nothing.
            if (view->IsLocked() || view->Action.MoveToMailbox != folder.Mailbox) continue;
            add(view->MatchingMails(true), false);
        }
    }
    return rows.Snapshot();
}

// Builds the rows just for the count that MailListRows stores in the root, and drops them. Another
// folder is left alone.
void CountRootMails(MailMap& root) {
    if (root.IsRoot()) (void)MailListRows(root, {}, nullptr);
}

const MailColumnLook& MailColumnLookOf(MailColumn column) {
    // The table is indexed by the enum's value, so its entries must stay in the order of
    // MailColumn.
    return kMailColumnLooks[static_cast<std::size_t>(column)];
}

std::string MailCellText(const Mail& mail, MailColumn column) {
    switch (column) {
        case MailColumn::From:
            return mail.Who.Froms(true);
        case MailColumn::To:
            return mail.Who.Tos(true);
        case MailColumn::Subject:
            return data::IsBlank(mail.Subject) ? "?" : mail.Subject;
        case MailColumn::Date: {
            // Tested before the conversion, so that a missing date does not show as a real one.
            if (mail.Date.IsZero()) return "?";
            // The user's clock, whatever zone the sender wrote the date in.
            const data::CivilTime c = mail.Date.InLocal().Civil();
            char stamp[40];
            std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d", c.year, c.month,
                          c.day, c.hour, c.minute, c.second);
            return stamp;
        }
        case MailColumn::Size:
            return data::MemSizeString(mail.Size);
        case MailColumn::Label:
            return data::JoinWords({mail.Label, mail.Flags()});
        case MailColumn::Map:
            return mail.MapSeq();
    }
    return {};
}

MailCellLook MailCellStyle(const Mail& mail, MailColumn column, const MailMap* folder,
                           const data::Time& now, const MailLabelLookup& labels,
                           const std::function<bool(const Mail&)>& attachments) {
    MailCellLook look;
    // Comes before the columns, so a deleted mail is grey in all of them and loses label colours,
    // icons and the Size column's font.
    if (mail.Flagged("deleted")) {
        look.text = kMailGrey;
        return look;
    }
    const bool seen = mail.Flagged("seen");
    const bool answered = mail.Flagged("answered");
    switch (column) {
        case MailColumn::From:
            return CorrespondentLook(mail.Who.From, folder, labels);
        case MailColumn::To:
            // Checked because front() on an empty list is undefined.
            if (mail.Who.To.empty()) return look;
            return CorrespondentLook(mail.Who.To.front(), folder, labels);
        case MailColumn::Subject:
            // Unseen wins over answered, and answered over flagged: a mail both answered and
            // flagged has a blue subject.
            if (!seen)
                look.icon = "eye";
            else if (answered)
                look.text = kMailBlue;
            else if (mail.Flagged("flagged"))
                look.text = kMailRed;
            return look;
        case MailColumn::Date:
            if (!seen)
                look.text = kMailRed;
            else if (answered)
                look.text = kMailGreen;
            else if (mail.IsRecent(now))
                look.text = kMailBlue;
            return look;
        case MailColumn::Size:
            look.programFont = true;
            // The function may be empty; it is asked here alone, so other columns never cause a
            // look for attachments.
            if (attachments && attachments(mail)) {
                look.background = kMailLightYellow;
                look.icon = "list";
            }
            return look;
        case MailColumn::Label:
        case MailColumn::Map:
            return look;
    }
    return look;
}

// The order is the priority, as a row has one icon: "answered flagged" gives "OK", not the star.
std::string_view MailRowIcon(const Mail& mail) {
    if (mail.FlaggedDeleted()) return "delete";
    if (mail.FlaggedJunk()) return "no-entry";
    if (mail.Flagged("answered")) return "OK";
    if (mail.Flagged("flagged")) return "yellow star";
    if (mail.Flagged("draft")) return "work";
    if (mail.Flagged("forwarded")) return "undo";
    return {};
}

std::optional<MailSearchTint> SearchTint(const MailSearch& search, std::size_t rows) {
    // No search means no tint even with 0 rows, so an empty folder does not look like a failed
    // search.
    if (!search.IsActive()) return std::nullopt;
    if (rows > 0) return MailSearchTint{kMailLightGrey, kMailWhite};
    return MailSearchTint{kMailRed, kMailYellow};
}

}  // namespace kestrel::mail
