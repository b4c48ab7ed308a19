#pragma once
// The files of a mail folder: writing a read message's parts into it, the usage of each file, and
// the text and HTML bodies that the mail view and the compose dialog read and write.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "data/Error.h"
#include "kestrel/mail/core/MailModel.h"

namespace kestrel::mail {

// Picture extensions, compared exactly.
bool IsPictureExtension(std::string_view ext);

// Writes the mail's parts into its folder (`dir`, sub-folders made as needed), pointing the HTML
// body's "cid:" references at the local files; releases each part's content and rebuilds the
// attachment list from the parts of the message itself (not of enclosed messages).
data::Status SaveFiles(Mail& mail);
// "text", "MIME", "inline" or "attachment" for a file (name and extension) of the mail folder.
std::string FileUsage(std::string_view mailDir, std::string_view name, std::string_view ext);
// The same with the folder's "email.html" read by `readHtml`, called only for a picture.
std::string FileUsage(std::string_view name, std::string_view ext,
                      const std::function<std::string()>& readHtml);
// Large mails count as having attachments without a look at the disk.
bool HasAttachments(const Mail& mail, std::int64_t bytesPerKB);
// The path of a file of the mail folder: the file of that name in any letter case when there is
// one, else that name as given.
std::string MailBodyPath(std::string_view mailDir, std::string_view fileName);
// The bodies "email.txt" and "email.html" of a mail folder; empty when missing.
std::string MailText(std::string_view mailDir);
std::string MailHtml(std::string_view mailDir);
data::Status SetMailText(std::string_view mailDir, std::string_view text);
data::Status SetMailHtml(std::string_view mailDir, std::string_view html);

}  // namespace kestrel::mail
