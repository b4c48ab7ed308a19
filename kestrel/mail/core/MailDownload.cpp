/*
 * Fetches a mail's whole message over IMAP into a folder of its own and shows the most suitable
 * file from it. DownloadMail makes the folder, claims the mail, reads the body, writes the files
 * and leaves the choice of what to show to QuickView. A folder that holds files counts as
 * downloaded unless rebuild is set; RebuildMail sets that flag and hands the download to the
 * session. The mail's downloading and rebuild flags are claimed by compare-exchange, so two
 * callers cannot both take the same work.
 */
#include "kestrel/mail/core/MailDownload.h"

#include "data/FileOps.h"
#include "data/FileSystem.h"
#include "data/Log.h"
#include "data/Path.h"
#include "data/Strings.h"
#include "kestrel/mail/core/MailFiles.h"
#include "kestrel/mail/core/MailFolders.h"
#include "kestrel/mail/core/MailSession.h"
#include "kestrel/mail/core/Mime.h"

namespace kestrel::mail {
namespace {

// An empty path means there is nothing to show. The selection is tested at this moment, since the
// user may have moved to another mail during a download.
void Show(const Mail& mail, const MailDownloadOptions& options, std::string_view path) {
    if (!options.show) return;
    if (options.isSelected && !options.isSelected(mail)) return;
    options.show(path);
}

// A directory that cannot be listed gives an empty result, the same as an empty one.
std::vector<data::DirEntry> Files(std::string_view dir) {
    std::vector<data::DirEntry> files;
    if (auto entries = data::ListDirectory(dir)) {
        for (data::DirEntry& entry : *entries) {
            if (!entry.IsDir) files.push_back(std::move(entry));
        }
    }
    return files;
}

// "offer.PDF" gives "PDF" with its case kept; a name without a dot, or ending in one, gives an
// empty string.
std::string Extension(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot + 1));
}

// Clears `downloading` on every way out of a download that set it.
class Downloading {
  public:
    // Does not set the flag: the caller must already have claimed it, or the destructor would
    // clear another download's claim.
    explicit Downloading(Mail& mail) : mail_(mail) {}
    ~Downloading() { mail_.downloading = false; }
    Downloading(const Downloading&) = delete;
    Downloading& operator=(const Downloading&) = delete;

  private:
    Mail& mail_;
};

bool ShownInside(std::string_view ext, const MailDownloadOptions& options) {
    const std::string lower = data::AsciiLower(ext);
    return IsPictureExtension(lower) ||
           (options.viewsInside && !lower.empty() && options.viewsInside(lower));
}

}  // namespace

// Tries the HTML body, then the text body, then attachments that can be shown inside, and stops at
// the first file that exists.
void QuickView(const Mail& mail, const MailDownloadOptions& options) {
    if (!options.quickView) return;
    if (mail.FlaggedJunk() || data::IsBlank(mail.dir)) return Show(mail, options, "");
    for (const char* body : {"email.html", "email.txt"}) {
        const std::string path = data::JoinPath(mail.dir, body);
        if (data::PathExists(path)) return Show(mail, options, path);
    }
    for (const MailFile& file : mail.files) {
        if (file.disposition != "attachment" || !ShownInside(file.ext, options)) continue;
        const std::string path = data::JoinPath(mail.dir, file.folder, file.FileName());
        if (data::PathExists(path)) return Show(mail, options, path);
    }
    // The directory itself is searched last, which also finds files that mail.files does not list.
    for (const data::DirEntry& entry : Files(mail.dir)) {
        if (ShownInside(Extension(entry.Name), options))
            return Show(mail, options, data::JoinPath(mail.dir, entry.Name));
    }
    Show(mail, options, "");
}

data::Status DownloadMail(const MailRef& mail, const MailDownloadOptions& options) {
    if (!mail) return {};
    MailMap* folder = mail->Folder();
    MailProvider* account = mail->Provider();
    MailSession* session = account ? account->session : nullptr;
    // Nothing to fetch: shown as nothing, and no folder of its own (the mails folder is none).
    if (!account || !session || account->IsLocked() || mail->FlaggedJunk() || !folder ||
        folder->IsRoot() || data::IsBlank(folder->Mailbox)) {
        Show(*mail, options, "");
        return {};
    }
    const std::string dir = MailDirName(*mail);
    if (dir.empty()) return data::Fail("Mail.Download: the account has no mails folder");
    if (auto made = data::MakeDirs(dir); !made) return made;
    mail->dir = dir;
    // Taken in one step, so that of two downloads at once one fetches and the other shows.
    bool idle = false;
    // The folder is tested first, so the flag is claimed only when a fetch follows. This branch
    // returns before the guard exists and could not release a claim.
    if ((!Files(dir).empty() && !mail->rebuild) ||
        !mail->downloading.compare_exchange_strong(idle, true)) {
        if (!options.saveMIME) (void)data::RemoveFile(data::JoinPath(dir, "MIME.txt"));
        QuickView(*mail, options);
        return {};
    }
    const Downloading downloading(*mail);
    mail->rebuild = false;
    std::string body;
    bool fetched = false;
    auto done = session->DoIMAP([&](ImapClient& client) -> data::Status {
        data::Log("Mail.Download(", account->Name, folder->Name, mail->Seq(), ")", mail->Subject);
        // Comes before the fetch because a UID or sequence number has meaning only within one
        // mailbox.
        if (auto used = session->Use(client, *folder, true); !used) return used;
        // UID 42 gives "UID FETCH 42"; without a UID the sequence number is used.
        const std::string command = mail->UID != 0 ? "UID FETCH " + std::to_string(mail->UID)
                                                   : "FETCH " + std::to_string(mail->Seq());
        auto result = client.Run(command + " (FLAGS UID BODY[])", [&](ImapReply& reply) {
            // Only the first body is kept; other replies are passed over without an error.
            if (reply.Word() != "FETCH" || fetched) return data::Status{};
            if (const ImapValue* value = FetchItem(reply, "BODY[]")) {
                body = value->text;
                fetched = true;
            }
            return data::Status{};
        });
        if (!result) {
            data::Log("Mail.Download", "ERROR =", result.error());
            return data::Fail(result.error());
        }
        if (!fetched) data::Log("Server didn't return message body");
        return {};
    });
    // A message cut off writes nothing: the next selection fetches it whole.
    if (!done) return done;
    // A reply without a body counts as success, but nothing is written or shown.
    if (!fetched) return {};
    ReadMail(*mail, body, MimeOptions{.saveMIME = options.saveMIME});
    // The status is held back so that whatever was written is still shown; the caller gets it at
    // the end.
    auto saved = SaveFiles(*mail);
    QuickView(*mail, options);
    // Shown first: the pictures come from the web afterwards, which may take a while.
    if (saved && options.fetchImages) (void)FetchImages(*mail, options.images);
    return saved;
}

}  // namespace kestrel::mail

namespace kestrel::mail {

// True means only that the work was handed over; a later failure is just logged.
bool RebuildMail(const MailRef& mail, const MailDownloadOptions& options) {
    if (!mail || mail->downloading) return false;
    bool pending = false;
    if (!mail->rebuild.compare_exchange_strong(pending, true)) return false;
    const MailProvider* account = mail->Provider();
    MailSession* session = account ? account->session : nullptr;
    if (!session) {
        // Withdraws the claim, so that a later call can succeed once there is a session.
        mail->rebuild = false;
        return false;
    }
    // Captured by value: the work may outlast this call, and the reference keeps the mail alive.
    session->Go([mail, options] {
        if (auto done = DownloadMail(mail, options); !done)
            data::Log("Mail.Rebuild", mail->Subject, "ERROR =", done.error());
    });
    return true;
}

}  // namespace kestrel::mail
