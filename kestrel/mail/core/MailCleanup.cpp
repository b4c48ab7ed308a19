/*
 * Finds which folders under a mails folder are still in use and recycles the mail folders that are
 * not. DoCleanup first gathers the accounts that share the mails folder, then marks the paths
 * their mails and drafts use, and only then walks the disk. The marks are lower-cased paths held
 * in one set, and they must be complete before the first removal, because a folder without a mark
 * counts as unused.
 */
#include "kestrel/mail/core/MailCleanup.h"

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "data/Log.h"
#include "data/Path.h"
#include "data/Strings.h"
#include "kestrel/mail/core/MailFolders.h"

namespace kestrel::mail {
namespace {

// Marks and lookups both go through this key, so paths that differ only in the case of ASCII
// letters match.
std::string PathKey(std::string_view path) {
    return data::AsciiLower(path);
}

// The path without its last level.
std::string_view ParentPath(std::string_view path) {
    // The extra 1 is the separator: "m/Ann/Gone" has 10 characters and its name 4, which leaves
    // the first 5, "m/Ann". A path of one level gives an empty view. The result points into the
    // caller's string.
    const std::size_t name = data::PathName(path).size();
    return path.substr(0, path.size() > name ? path.size() - name - 1 : 0);
}

// The user's profile folder, which is never cleaned as a whole.
bool IsProfileFolder(std::string_view path) {
    for (const char* name : {"USERPROFILE", "HOME"}) {
        const char* value = std::getenv(name);
        if (value && *value && data::PathEqualID(path, value)) return true;
    }
    return false;
}

bool IsSpared(const data::Dir& dir) {
    return data::StringEndsWith(data::AsciiLower(dir.Title.Str()), "style");
}

// Recycles the folder, with its log line.
void Remove(data::Dir& dir) {
    data::Log("Delete unused mail directory (", dir.Title.Str(), ")");
    // A failure is logged and not returned, so the sweep goes on with the next folder.
    if (data::Status trashed = dir.Trash(); !trashed)
        data::Log("DoCleanup", dir.Title.Str(), "ERROR =", trashed.error());
}

bool HoldsNothing(data::Dir& dir) {
    (void)dir.Refresh(0);
    // A listed entry may be gone from disk, such as the mail folder just recycled, so each one is
    // asked whether it exists.
    for (const data::Dir* sub : dir.SubDirs()) {
        if (sub->Exists()) return false;
    }
    for (const data::File* file : dir.Files()) {
        if (file->Exists()) return false;
    }
    return true;
}

}  // namespace

void DoCleanup(MailProvider& account, data::DirTree& tree) {
    if (account.doneCleanup || data::IsBlank(account.MailsDirName)) return;
    std::vector<MailProvider*> group;
    for (MailProvider* member : account.model.Providers()) {
        if (data::PathEqualID(member->MailsDirName, account.MailsDirName)) group.push_back(member);
    }
    // Accounts ahead of the first unready one are already marked as done here. The unready one is
    // not, so its own later call gets through and cleans for the whole group.
    for (MailProvider* member : group) {
        if (member->IsLocked() || !member->IsComplete()) return;
        member->doneCleanup = true;
    }
    data::Dir* mails = tree.ExistingDir(account.MailsDirName);
    if (!mails) return;
    if (!mails->Parent || IsProfileFolder(mails->Title.View())) {
        data::Log("DoCleanup", mails->Title.Str(), "is a drive root or the profile folder: kept");
        return;
    }
    (void)mails->Open(3);
    // The search reaches below the mails folder itself: books in a subfolder such as "Notes" also
    // stop the clean-up.
    if (mails->FindFile("Accounting", "Bookings.kst", true)) {
        data::Log("DoCleanup", mails->Title.Str(), "holds books: kept");
        return;
    }
    std::set<std::string> used;
    const auto use = [&used](const MailRef& mail) {
        const std::string dir = MailDirName(*mail);
        // Marks the correspondent folder along with the mail folder, so it stays as long as one
        // mail lies in it.
        used.insert(PathKey(dir));
        used.insert(PathKey(ParentPath(dir)));
        return true;
    };
    for (MailProvider* member : group) {
        (void)member->ScanMails(use);
        // Drafts, and sent mails kept where they were written, are in use as much as listed ones.
        member->TopMap().Walk([&use](MailMap& folder) {
            for (const MailRef& draft : folder.drafts.Snapshot())
                (void)use(draft);
            return true;
        });
    }
    const auto unused = [&used](const data::Dir& dir) {
        return dir.Exists() && !used.contains(PathKey(dir.Title.View())) && !IsSpared(dir);
    };
    for (data::Dir* correspondent : mails->FindDirs("", false)) {
        if (data::PathEqualID(correspondent->ID.View(), kDraftsFolder) ||
            !correspondent->Exists() || IsSpared(*correspondent))
            continue;
        // A correspondent folder is considered only after a mail folder in it was up for removal,
        // so an empty folder the user made stays. HoldsNothing then keeps it if the recycling
        // failed or other files remain.
        bool removed = false;
        for (data::Dir* folder : correspondent->FindDirs("", false)) {
            if (!IsMailFolderName(folder->ID.View()) || !unused(*folder)) continue;
            Remove(*folder);
            removed = true;
        }
        if (removed && unused(*correspondent) && HoldsNothing(*correspondent))
            Remove(*correspondent);
    }
}

}  // namespace kestrel::mail
