/*
 * Keeps a mail's parts as files in the mail's directory and answers questions about them
 * afterwards. SaveFiles writes the parts and releases their content from memory, so body text,
 * HTML and attachment checks later go back to the disk. Whether a picture is inline is decided by
 * finding its file name in the saved HTML, which works because SaveFiles puts file names in place
 * of the cid references.
 */
#include "kestrel/mail/core/MailFiles.h"

#include <algorithm>

#include "data/FileOps.h"
#include "data/FileSystem.h"
#include "data/Log.h"
#include "data/Path.h"
#include "data/Strings.h"

namespace kestrel::mail {
namespace {

constexpr std::uint64_t kMaxBodySize = std::uint64_t{1} << 30;

// A failed read gives an empty string, so callers cannot tell a missing body from an empty one.
std::string ReadBody(std::string_view dir, std::string_view fileName) {
    auto bytes = data::ReadWholeFile(data::JoinPath(dir, fileName), kMaxBodySize);
    return bytes ? std::move(*bytes) : std::string();
}

// The empty check matters: all_of is true for empty text, and a file without extension would pass
// as numbered.
bool IsDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The body file of that name in any letter case, or the name itself when there is none.
std::string BodyFile(std::string_view dir, std::string_view fileName) {
    // If the directory cannot be listed the name is returned as given, so a writer still has a
    // target.
    auto entries = data::ListDirectory(dir);
    if (entries) {
        for (const auto& entry : *entries) {
            if (data::AsciiLower(entry.Name) == data::AsciiLower(fileName)) return entry.Name;
        }
    }
    return std::string(fileName);
}

}  // namespace

std::string MailBodyPath(std::string_view mailDir, std::string_view fileName) {
    return data::JoinPath(mailDir, BodyFile(mailDir, fileName));
}

// The comparison is exact: the extension has to come in lower case and without its dot.
bool IsPictureExtension(std::string_view ext) {
    for (std::string_view picture :
         {"bmp", "exif", "gif", "jpg", "jpeg", "webp", "png", "jpa", "tiff", "jfif"}) {
        if (ext == picture) return true;
    }
    return false;
}

// One failed file does not stop the others; the first error is returned at the end. The contents
// are used up, so a second call would write empty files.
data::Status SaveFiles(Mail& mail) {
    mail.attachments.clear();
    if (data::IsBlank(mail.dir)) return data::Fail("no mail folder");
    std::optional<data::Error> failure;
    for (MailFile& file : mail.files) {
        if (data::AsciiLower(file.ext) == "html" && !file.content.empty()) {
            for (const MailFile& other : mail.files) {
                if (&other == &file || data::IsBlank(other.id) || other.folder != file.folder)
                    continue;
                // With id "abc" and file logo.png, "cid:abc" becomes "logo.png". The bare name
                // resolves only beside the HTML, hence the same-folder condition above.
                file.content = data::ReplaceAll(file.content, "\"cid:" + other.id + "\"",
                                                "\"" + other.FileName() + "\"");
            }
        }
        const std::string folder =
            file.folder.empty() ? mail.dir : data::JoinPath(mail.dir, file.folder);
        (void)data::MakeDirs(folder);
        if (auto written =
                data::SetFileContent(data::JoinPath(folder, file.FileName()), file.content);
            !written) {
            data::Log("SaveFiles", file.FileName(), "ERROR =", written.error());
            if (!failure) failure = written.error();
            file.written = 0;
        } else {
            file.written = file.content.size();
        }
        // Swapping with a temporary frees the buffer, which clear() need not do; the size has to
        // be taken before this.
        std::string().swap(file.content);
        const std::string lower = data::AsciiLower(file.FileName());
        const bool body = lower == "mime.txt" || lower == "email.txt" || lower == "email.html" ||
                          lower == "message.txt";
        // A file that failed to write is still listed, with size 0.
        if (file.folder.empty() && !body && data::AsciiLower(file.disposition) != "inline")
            mail.attachments.push_back({file.name, file.ext, file.written, "attachment"});
    }
    if (failure) return data::Fail(*failure);
    return {};
}

std::string FileUsage(std::string_view mailDir, std::string_view name, std::string_view ext) {
    return FileUsage(name, ext, [mailDir] { return ReadBody(mailDir, "email.html"); });
}

std::string FileUsage(std::string_view name, std::string_view ext,
                      const std::function<std::string()>& readHtml) {
    if (name == "email" && (ext == "txt" || ext == "html")) return "text";
    if (name == "MIME" && ext == "txt") return "MIME";
    // HTML is fetched only for pictures and numbered extensions such as "image.001"; other files
    // never cost a read.
    if (IsPictureExtension(ext) || IsDigits(ext)) {
        const std::string html = readHtml();
        const std::string fileName =
            ext.empty() ? std::string(name) : std::string(name) + "." + std::string(ext);
        if (html.size() > 10 && html.find("=\"" + fileName + "\"") != std::string::npos)
            return "inline";
    }
    return "attachment";
}

bool HasAttachments(const Mail& mail, std::int64_t bytesPerKB) {
    // With 1024 bytes per KB, a mail of 1,048,576 bytes or more counts as having attachments
    // without a look at the disk.
    if (mail.Size >= bytesPerKB * bytesPerKB) return true;
    if (data::IsBlank(mail.dir)) return false;
    auto entries = data::ListDirectory(mail.dir);
    if (!entries) return false;
    for (const auto& entry : *entries) {
        if (entry.IsDir) continue;
        // The last dot splits the name: "report.v2.pdf" gives "report.v2" and "pdf".
        const std::size_t dot = entry.Name.rfind('.');
        const std::string base = dot == std::string::npos ? entry.Name : entry.Name.substr(0, dot);
        const std::string ext =
            dot == std::string::npos ? std::string() : entry.Name.substr(dot + 1);
        if (FileUsage(mail.dir, base, ext) == "attachment") return true;
    }
    return false;
}

std::string MailText(std::string_view mailDir) {
    return ReadBody(mailDir, BodyFile(mailDir, "email.txt"));
}

std::string MailHtml(std::string_view mailDir) {
    return ReadBody(mailDir, BodyFile(mailDir, "email.html"));
}

// The upper-case extension is used only for a new file; an existing "email.txt" is overwritten
// under its own name, so no second body appears beside it.
data::Status SetMailText(std::string_view mailDir, std::string_view text) {
    return data::SetFileContent(data::JoinPath(mailDir, BodyFile(mailDir, "email.TXT")), text);
}

data::Status SetMailHtml(std::string_view mailDir, std::string_view html) {
    return data::SetFileContent(data::JoinPath(mailDir, BodyFile(mailDir, "email.HTML")), html);
}

}  // namespace kestrel::mail
