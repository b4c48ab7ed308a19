/*
 * Builds the disk paths of mail, draft and contact folders and, in the other direction, judges
 * from a path's text whether it belongs to a mail. FolderStamp writes the date form that
 * IsMailFolderName later parses, so the two must change together. MailFolderRules splits paths
 * into levels and counts how far they lie below an account's mails folder: one level down is a
 * correspondent, two a single mail or draft.
 */
#include "kestrel/mail/core/MailFolders.h"

#include <cstdio>

#include "data/FileOps.h"
#include "data/Path.h"
#include "data/Strings.h"
#include "kestrel/mail/core/MailModel.h"

namespace kestrel::mail {
namespace {

// Splits at either slash and drops empty parts, so "C:/Mails" and "C:\Mails\" both give "C:" and
// "Mails".
std::vector<std::string> Levels(std::string_view path) {
    std::string normal(path);
    for (char& c : normal) {
        if (c == '/') c = '\\';
    }
    std::vector<std::string> levels;
    std::size_t start = 0;
    // After a trailing separator start equals the size; that last round finds an empty level and
    // ends the loop.
    while (start <= normal.size()) {
        const std::size_t at = normal.find('\\', start);
        std::string level =
            normal.substr(start, at == std::string::npos ? std::string::npos : at - start);
        if (!level.empty()) levels.push_back(std::move(level));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return levels;
}

}  // namespace

std::string FolderStamp(const data::Time& time) {
    const data::CivilTime c = time.Civil();
    char stamp[48];
    // Dots part the clock fields because Windows file names cannot hold colons, and the zero
    // padding makes names sort by time.
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d.%02d.%02d", c.year, c.month, c.day,
                  c.hour, c.minute, c.second);
    return stamp;
}

std::string MailFolderName(const Mail& mail) {
    std::string name = FolderStamp(mail.Date) + " " + data::PathID(mail.Subject);
    // Mails without a date or subject would easily share a name, so the UID tells them apart. The
    // blank after the stamp stays even when PathID leaves nothing, since IsMailFolderName looks
    // for it.
    if (mail.Date.IsZero() || data::IsBlank(mail.Subject))
        name += " [" + std::to_string(mail.UID) + "]";
    return name;
}

std::string MailDirName(const Mail& mail) {
    const MailProvider* account = mail.Provider();
    if (!account || data::IsBlank(account->MailsDirName)) return {};
    const MailWho& who = mail.Who;
    std::string correspondent;
    // Own mail without a usable first recipient falls through to the next branch and is filed
    // under the owner.
    if (who.From && who.From == account->Myself && !who.To.empty() && who.To.front()) {
        correspondent = data::PathID(who.To.front()->Name);
    } else if (who.From) {
        correspondent = data::PathID(who.From->Name);
    } else {
        correspondent = kUnknownSenderFolder;
    }
    return data::JoinPath(account->MailsDirName, correspondent, MailFolderName(mail));
}

std::string DraftDirName(const Mail& draft) {
    const MailProvider* account = draft.Provider();
    if (!account || data::IsBlank(account->MailsDirName)) return {};
    const std::string subject = data::PathID(draft.Subject);
    return data::JoinPath(account->MailsDirName, kDraftsFolder,
                          subject.empty() ? FolderStamp(draft.Date) : subject);
}

std::string ContactDirName(const MailModel& model, const MailContact& contact) {
    const std::string name = data::PathID(contact.Name);
    if (name.empty()) return {};
    for (const MailProvider* account : model.Providers()) {
        if (data::IsBlank(account->MailsDirName)) continue;
        std::string path = data::JoinPath(account->MailsDirName, name);
        if (data::DirExists(path)) return path;
    }
    return {};
}

data::Result<std::string> DirForNewMail(const MailProvider& account, std::string_view subject) {
    if (data::IsBlank(account.MailsDirName))
        return data::Fail("no mails folder for ", account.Name);
    const std::string name =
        data::IsBlank(subject) ? FolderStamp(data::Now()) : data::PathID(subject);
    const std::string path = data::JoinPath(account.MailsDirName, kDraftsFolder, name);
    // The folder has to exist before the files are written into it; an error in either step is
    // returned to the caller.
    if (auto made = data::MakeDirs(path); !made) return data::Fail(made.error());
    for (const char* file : {"email.txt", "email.html"}) {
        if (auto written = data::SetFileContent(data::JoinPath(path, file), ""); !written)
            return data::Fail(written.error());
    }
    return path;
}

bool IsMailFolderName(std::string_view name) {
    // year-month-day hours.minutes.seconds, each field up to its separator.
    const char separators[] = {'-', '-', ' ', '.', '.', ' '};
    std::int64_t fields[6];
    std::size_t start = 0;
    // "2024-03-07 09.05.00 Re" is cut at positions 4, 7, 10, 13, 16 and 19 into 2024, 3, 7, 9, 5
    // and 0. The last separator is a blank, so a bare stamp with nothing after it is refused.
    for (int i = 0; i < 6; ++i) {
        const std::size_t at = name.find(separators[i], start);
        if (at == std::string_view::npos) return false;
        fields[i] = data::StringAsInt(name.substr(start, at - start));
        start = at + 1;
    }
    return fields[0] >= 1900 && fields[0] <= 2100 && fields[1] >= 1 && fields[1] <= 12 &&
           fields[2] >= 1 && fields[2] <= 31 && fields[3] >= 0 && fields[3] <= 23 &&
           fields[4] >= 0 && fields[4] <= 59 && fields[5] >= 0 && fields[5] <= 59;
}

bool IsMailDirName(std::string_view path) {
    // Only a backslash counts here, unlike in Levels, and a name without a path is refused even if
    // it has the right form.
    const std::size_t at = path.rfind('\\');
    if (at == std::string_view::npos) return false;
    return IsMailFolderName(path.substr(at + 1));
}

std::string MailSubject(std::string_view subject) {
    return std::string(MailSubjectView(subject));
}

std::string_view MailSubjectView(std::string_view subject) {
    std::string_view text = subject;
    while (true) {
        const std::size_t colon = text.find(':');
        // A marker is recognised by its shape: two to ten letters or underscores before the first
        // colon. "Re: Fwd: Offer" becomes "Fwd: Offer", then "Offer", which has no colon and is
        // returned.
        if (colon == std::string_view::npos || colon < 2 || colon > 10) return text;
        for (std::size_t i = 0; i < colon; ++i) {
            const char c = text[i];
            if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_')) return text;
        }
        // Blanks are trimmed only once a marker has gone. A bare "Re:" leaves an empty text, which
        // the next round returns.
        const std::size_t first = text.find_first_not_of(' ', colon + 1);
        const std::size_t last = text.find_last_not_of(' ');
        text = first == std::string_view::npos ? std::string_view()
                                               : text.substr(first, last - first + 1);
    }
}

int MailFolderRules::LevelBelowMails(std::string_view path, std::string* first) const {
    const std::vector<std::string> levels = Levels(path);
    for (const MailProvider* account : model_.Providers()) {
        if (data::IsBlank(account->MailsDirName)) continue;
        const std::vector<std::string> mails = Levels(account->MailsDirName);
        if (mails.empty() || levels.size() < mails.size()) continue;
        bool below = true;
        // Comparing whole levels keeps "C:\MailsOld" from counting as part of "C:\Mails".
        for (std::size_t i = 0; i < mails.size() && below; ++i)
            below = data::PathEqualID(mails[i], levels[i]);
        if (!below) continue;
        // For mails in "C:\Data\Mails", the path "C:\Data\Mails\Ann\x" has five levels against
        // three: the result is 2 and first is "Ann". At level 0 first stays untouched.
        if (first && levels.size() > mails.size()) *first = levels[mails.size()];
        return static_cast<int>(levels.size() - mails.size());
    }
    return -1;
}

bool MailFolderRules::IsMailFolder(std::string_view path) const {
    std::string first;
    const int level = LevelBelowMails(path, &first);
    if (level == 0 || level == 1) return true;
    if (level != 2) return false;
    // Drafts are named after their subject and may carry no stamp, so below the drafts folder any
    // name will do.
    return data::PathEqualID(first, kDraftsFolder) || IsMailFolderName(Levels(path).back());
}

bool MailFolderRules::IsMailMessageFolder(std::string_view path) const {
    // The level test must come first: it ensures that Levels has a last element for back(). A
    // draft named "Offer" fails here although IsMailFolder accepts it.
    return LevelBelowMails(path, nullptr) == 2 && IsMailFolderName(Levels(path).back());
}

bool MailFolderRules::IsInMailsFolder(std::string_view path) const {
    return LevelBelowMails(path, nullptr) == 1;
}

}  // namespace kestrel::mail
