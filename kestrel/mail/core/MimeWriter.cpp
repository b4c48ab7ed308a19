/*
 * Turns a draft mail and the files of its folder into the text of one Internet message, and builds
 * the quoted mail that a reply carries. ReadDraftFiles loads the folder and CheckDraft names what
 * stops a draft from being sent. BuildMessage then joins the header lines and the MIME parts with
 * CRLF, the two bodies recognised by file name and the other files encoded as attachments. For
 * replies, ReplyHTML and ReplyText make the quote, which HtmlWithBlock and AddTextQuote can place
 * into a page or into the draft's files. The functions share no state beyond constant tables.
 */
#include "kestrel/mail/core/MimeWriter.h"

#include <algorithm>
#include <cstdio>

#include "data/Base64.h"
#include "data/FileOps.h"
#include "data/FileSystem.h"
#include "data/Path.h"
#include "data/Strings.h"
#include "data/Template.h"

namespace kestrel::mail {
namespace {

constexpr std::string_view kBoundaryAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmnopqrstuvwxyz";
constexpr char kHex[] = "0123456789ABCDEF";
// The largest file a draft sends.
constexpr std::uint64_t kMaxDraftFileSize = std::uint64_t{1} << 30;

// The break stands between elements, not after the last. An empty element therefore shows as a
// blank line, which is how MimeFiles ends a block of header fields.
std::string JoinCrlf(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) text += "\r\n";
        text += lines[i];
    }
    return text;
}

// RFC 2047 words of UTF-8 text, each at most 75 characters, cut between characters.
std::string EncodedWords(std::string_view text) {
    constexpr std::size_t kChunk = 45;  // 45 bytes give 60 Base64 characters
    std::string words;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = std::min(text.size(), start + kChunk);
        // A byte of the form 10xxxxxx continues a UTF-8 character, so a cut before it would split
        // that character. With a two-byte character at 44 and 45 the end moves from 45 back to 44,
        // and the character opens the next word.
        while (end < text.size() && end > start &&
               (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            --end;
        // A long run of continuation bytes, which is not valid UTF-8, would pull the end back to
        // the start. The full chunk is taken then, since otherwise the loop would never advance.
        if (end == start) end = std::min(text.size(), start + kChunk);
        // Readers drop the blank between two neighbouring encoded words, so the decoded text joins
        // up without a gap.
        if (!words.empty()) words += ' ';
        words += "=?UTF-8?B?" + data::Base64(text.substr(start, end - start)) + "?=";
        start = end;
    }
    return words;
}

// Works in a single pass, so the "&" of a reference it has just written is not escaped again.
// Quotes are covered too, which lets the result stand inside an attribute value.
std::string EscapeHtml(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '\'':
                out += "&#39;";
                break;
            case '"':
                out += "&#34;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Empty for a missing contact. The result is raw text; ReplyHTML has to escape it, or the angle
// brackets would read as a tag.
std::string NameAndAddress(const ContactRef& contact) {
    return contact ? contact->Name + " <" + contact->Email + ">" : std::string();
}

// A message identifier as it may stand between angle brackets: printable ASCII, no brackets.
bool IsMessageID(std::string_view id) {
    if (data::IsBlank(id)) return false;
    for (char c : id) {
        const auto b = static_cast<unsigned char>(c);
        if (b <= 32 || b >= 127 || c == '<' || c == '>') return false;
    }
    return true;
}

// Where a text starts that is written in any letter case; npos when it is not there.
std::size_t FindNoCase(std::string_view text, std::string_view what, bool last = false) {
    // Only the text is lowered, so the word searched for must be given in lower case. Callers use
    // the position found in the copy as a position in the original text.
    const std::string lower = data::AsciiLower(text);
    return last ? lower.rfind(what) : lower.find(what);
}

// The content of an HTML page's body, without its head; the whole text when it has no body tag.
std::string_view HtmlBody(std::string_view html) {
    const std::size_t open = FindNoCase(html, "<body");
    // The tag may carry attributes, so the content begins after the next ">" and not directly
    // after "<body".
    const std::size_t start = open == std::string_view::npos ? open : html.find('>', open);
    if (start == std::string_view::npos) return html;
    const std::size_t end = FindNoCase(html, "</body", true);
    // Without a closing tag behind the opening one, everything after the opening tag counts as
    // body. The comparison also keeps the length computed below from wrapping around.
    if (end == std::string_view::npos || end <= start) return html.substr(start + 1);
    return html.substr(start + 1, end - start - 1);
}

// Removes blanks and control characters up to code 32. The unsigned cast keeps the bytes of UTF-8
// characters, which would be negative where char is signed.
std::string_view TrimmedEnd(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32)
        text.remove_suffix(1);
    return text;
}

// Plain text, escaped, with its line breaks kept.
std::string TextAsHtml(std::string_view text) {
    std::string html = "<div>";
    for (const std::string& line : data::SplitLines(TrimmedEnd(text)))
        html += EscapeHtml(line) + "<br>\r\n";
    return html + "</div>";
}

// The text an HTML page reads as: tags out, line breaks where blocks end, the common character
// references read.
std::string HtmlAsText(std::string_view html) {
    // Works in two passes: the first drops tags and reads references into one text, the second
    // trims the lines of that text and thins out the blank ones.
    html = HtmlBody(html);
    std::string text;
    std::size_t at = 0;
    while (at < html.size()) {
        const char c = html[at];
        if (c == '<') {
            const std::size_t end = html.find('>', at);
            // A "<" that is never closed ends the reading; the rest of the page is dropped.
            if (end == std::string_view::npos) break;
            const std::string tag = data::AsciiLower(html.substr(at + 1, end - at - 1));
            // The search starts at 1, so that the slash of a closing tag stays in the name: "br/"
            // gives "br", while "/p" stays "/p". The name is a view into tag and must not outlive
            // it.
            const std::string_view name =
                std::string_view(tag).substr(0, tag.find_first_of(" /\t\r\n", 1));
            // The content of these elements is code, not text. Reading resumes at the "<" of the
            // closing tag, which the next round handles like any other tag; without a closing tag
            // the rest is skipped.
            if (name == "style" || name == "script") {
                const std::size_t close = FindNoCase(html.substr(end), "</" + std::string(name));
                at = close == std::string_view::npos ? html.size() : end + close;
                continue;
            }
            if (name == "br" || name == "/p" || name == "/div" || name == "/tr" || name == "/li" ||
                name == "hr" || name == "/h1" || name == "/h2" || name == "/h3" || name == "/table")
                text += "\n";
            at = end + 1;
            continue;
        }
        if (c == '&') {
            const std::size_t end = html.find(';', at);
            // The limit keeps a lone "&" from pairing with a semicolon far behind it. A reference
            // that is too long or not in the table stays in the text as written, beginning with
            // its "&".
            if (end != std::string_view::npos && end - at <= 8) {
                const std::string name = data::AsciiLower(html.substr(at + 1, end - at - 1));
                static constexpr std::pair<std::string_view, std::string_view> kNamed[] = {
                    {"amp", "&"}, {"lt", "<"},   {"gt", ">"},   {"quot", "\""},
                    {"#39", "'"}, {"apos", "'"}, {"nbsp", " "}, {"#34", "\""}};
                bool read = false;
                for (const auto& [key, value] : kNamed) {
                    if (name == key) {
                        text += value;
                        read = true;
                    }
                }
                if (read) {
                    at = end + 1;
                    continue;
                }
            }
        }
        // Line breaks of the source are blanks on the page.
        text += c == '\r' || c == '\n' ? ' ' : c;
        ++at;
    }
    std::string lines;
    for (const std::string& line : data::SplitLines(text)) {
        const std::string_view trimmed = data::TrimSpace(line);
        // Leading blank lines go, and a run of them shrinks to one. After "a" the text ends in one
        // line break, so the first blank line is kept; then it ends in two, and the next is
        // skipped.
        if (trimmed.empty() && (lines.empty() || lines.ends_with("\n\n"))) continue;
        lines += std::string(trimmed) + "\n";
    }
    return lines;
}

}  // namespace

// Fails only when the folder cannot be listed. Sub-folders are passed over, and a name is split at
// its last dot: "a.tar.gz" becomes "a.tar" and "gz".
data::Result<std::vector<DraftFile>> ReadDraftFiles(std::string_view dir) {
    auto entries = data::ListDirectory(dir);
    if (!entries) return data::Fail(entries.error());
    std::vector<DraftFile> files;
    for (const data::DirEntry& entry : *entries) {
        if (entry.IsDir) continue;
        const std::size_t dot = entry.Name.rfind('.');
        DraftFile file;
        file.name = dot == std::string::npos ? entry.Name : entry.Name.substr(0, dot);
        file.ext = dot == std::string::npos ? std::string() : entry.Name.substr(dot + 1);
        // A file that cannot be read is sent as an empty part.
        auto bytes = data::ReadWholeFile(data::JoinPath(dir, entry.Name), kMaxDraftFileSize);
        if (bytes) file.bytes = std::move(*bytes);
        files.push_back(std::move(file));
    }
    // MimeFiles writes attachments in the order it is given, so sorting makes that order
    // independent of how the folder was listed.
    std::sort(files.begin(), files.end(), [](const DraftFile& a, const DraftFile& b) {
        return data::StringLT(a.FileName(), b.FileName());
    });
    return files;
}

// Gives the message of the first test that fails, or an empty text when the draft can go out. The
// order of the tests therefore decides which of several problems the user hears of. A draft
// without a provider passes the lock test.
std::string CheckDraft(const Mail& draft, bool hasFiles) {
    if (data::IsBlank(draft.dir)) return "!mail directory does not exist";
    if (!hasFiles) return "!mail does not contain text or documents";
    if (draft.SEQ != 0 || draft.UID != 0) return "!mail not suitable for sending";
    if (const MailProvider* account = draft.Provider(); account && account->IsLocked())
        return "!mail provider is locked";
    if (data::IsBlank(draft.Subject)) return "!mail subject is missing";
    if (!draft.Who.From) return "!mail from contact is missing";
    if (draft.Who.To.empty()) return "!mail to contact is missing";
    return {};
}

// Day and month names come from fixed English tables, because the header format does not follow
// the user's language.
std::string HeaderDate(const data::Time& date) {
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const data::CivilTime c = date.Civil();
    const int offset = date.Offset() / 60;
    // The sign is split off first, since division and remainder of a negative number would both be
    // negative. An offset of -12600 seconds is -210 minutes, so magnitude 210 prints as "-0330".
    const int magnitude = offset < 0 ? -offset : offset;
    char text[64];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d %c%02d%02d",
                  kDays[date.Weekday()], c.day, kMonths[c.month - 1], c.year, c.hour, c.minute,
                  c.second, offset < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
    return text;
}

// Control characters become blanks, so a line break inside a subject or name cannot start a header
// line of its own. Text with any byte from 128 up is written as encoded words, other text as it
// is.
std::string HeaderText(std::string_view text) {
    std::string plain;
    bool ascii = true;
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 32 || b == 127) {
            plain += ' ';
        } else {
            ascii = ascii && b < 128;
            plain += c;
        }
    }
    plain = data::JoinWords({plain});
    return ascii ? plain : EncodedWords(plain);
}

std::string HeaderAddress(const MailContact& contact) {
    const std::string address = "<" + HeaderText(contact.Email) + ">";
    const std::string name = HeaderText(contact.Name);
    if (name.empty()) return address;
    // Encoded words must stay outside quotes, because readers do not decode them inside a quoted
    // string.
    const bool encoded = name.starts_with("=?");
    // These characters have a meaning of their own in an address list. An unquoted name such as
    // "Sales, North" would be read as two entries at its comma.
    const bool special = name.find_first_of("()<>[]:;@\\,.\"") != std::string::npos;
    if (encoded || !special) return name + " " + address;
    std::string quoted = "\"";
    for (char c : name) {
        // Inside quotes these two would end the string or escape the next character, so each gets
        // a backslash.
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + "\" " + address;
}

std::vector<std::string> HeaderLines(const Mail& draft) {
    const auto list = [](const MailContacts& contacts) {
        std::string text;
        for (const ContactRef& contact : contacts) {
            // An empty reference is skipped before the separator is added, so it leaves no stray
            // comma.
            if (!contact) continue;
            if (!text.empty()) text += ", ";
            text += HeaderAddress(*contact);
        }
        return text;
    };
    std::vector<std::string> lines;
    lines.push_back(data::JoinWords({"Date:", HeaderDate(draft.Date)}));
    lines.push_back(
        data::JoinWords({"From:", draft.Who.From ? HeaderAddress(*draft.Who.From) : ""}));
    lines.push_back(data::JoinWords({"To:", list(draft.Who.To)}));
    if (!draft.Who.CC.empty()) lines.push_back(data::JoinWords({"Cc:", list(draft.Who.CC)}));
    lines.push_back(data::JoinWords({"Subject:", HeaderText(draft.Subject)}));
    lines.push_back(data::JoinWords({"Message-ID:", "<" + HeaderText(draft.ID) + ">"}));
    // A reply names the mail it answers, so that the recipient's program threads it.
    if (IsMessageID(draft.RID)) {
        lines.push_back("In-Reply-To: <" + draft.RID + ">");
        lines.push_back("References: <" + draft.RID + ">");
    }
    return lines;
}

// Gives the MIME header fields, a blank line, then the parts up to the closing boundary. An
// element can hold several lines, as the encoded contents do, so the count of elements is not the
// count of lines.
std::vector<std::string> MimeFiles(const std::vector<DraftFile>& files, std::string boundary) {
    // Quoted-printable text leaves "-", "|", letters and digits as they are, so a body line equal
    // to the delimiter would end its part early. The random middle makes that unlikely; a caller
    // who passes a fixed boundary must see to it.
    if (boundary.empty()) boundary = "|" + data::UniqueString(20, kBoundaryAlphabet) + "|";
    std::vector<std::string> lines{
        "MIME-Version: 1.0", "Content-Type: multipart/alternative; boundary=\"" + boundary + "\"",
        ""};
    const auto named = [&](std::string_view name) {
        return std::find_if(files.begin(), files.end(), [&](const DraftFile& file) {
            return data::StringEQ(file.FileName(), name);
        });
    };
    const auto text = named("email.txt"), html = named("email.html"), mime = named("MIME.txt");
    // Plain text goes before HTML, because in multipart/alternative the later part is the
    // preferred one. A body without a file is left out.
    for (const auto& [body, type] : {std::pair{text, "text/plain"}, std::pair{html, "text/html"}}) {
        if (body == files.end()) continue;
        lines.push_back("--" + boundary);
        lines.push_back(std::string("Content-Type: ") + type + "; charset=utf-8");
        lines.push_back("Content-Transfer-Encoding: quoted-printable");
        lines.push_back("");
        lines.push_back(MimeEncodeQuotedPrintable(body->bytes));
    }
    for (auto file = files.begin(); file != files.end(); ++file) {
        // The bodies have been written above, and "MIME.txt" is where the reader keeps a message's
        // raw bytes, so none of the three goes out as an attachment.
        if (file == text || file == html || file == mime) continue;
        const std::string& ext = file->ext;
        const std::string name = HeaderText(file->FileName());
        std::string type;
        if (ext == "jpg" || ext == "png" || ext == "bmp" || ext == "gif" || ext == "exif" ||
            ext == "jpeg" || ext == "tiff") {
            type = "Content-Type: image/" + ext + "; name=\"" + name + "\"";
        } else if (ext == "txt") {
            type = "Content-Type: text/plain; charset=utf-8";
        } else if (ext == "htm" || ext == "html") {
            type = "Content-Type: text/html; charset=utf-8";
        } else {
            // Unlike the listed image types, this extension can be any text from a file name, so
            // it passes through HeaderText first.
            type = "Content-Type: application/" + HeaderText(ext) + "; name=\"" + name + "\"";
        }
        lines.push_back("--" + boundary);
        lines.push_back(type);
        lines.push_back("Content-Disposition: attachment; filename=\"" + name + "\"");
        lines.push_back("Content-Transfer-Encoding: base64");
        lines.push_back("");
        lines.push_back(MimeEncodeBase64(file->bytes));
    }
    // The two hyphens after the boundary mark the end of the last part.
    lines.push_back("--" + boundary + "--");
    return lines;
}

std::string BuildMessage(const Mail& draft, const std::vector<DraftFile>& files,
                         std::string boundary) {
    // The MIME lines open with further header fields, so they follow the mail's own header with no
    // blank line between. The empty element inside MimeFiles is what ends the header.
    std::vector<std::string> elements = HeaderLines(draft);
    elements.push_back(JoinCrlf(MimeFiles(files, std::move(boundary))));
    return JoinCrlf(elements);
}

// Collects one output line at a time in line and moves it to out when it is full or the source
// line ends.
std::string MimeEncodeQuotedPrintable(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    std::string line;
    // A hard end writes a line break of the text itself. The final call passes false, so a text
    // without a closing break does not gain one.
    const auto endLine = [&](bool hard) {
        // A blank or tab that ends a line is written encoded.
        if (!line.empty() && (line.back() == ' ' || line.back() == '\t')) {
            const auto b = static_cast<unsigned char>(line.back());
            line.pop_back();
            const std::string escaped{'=', kHex[b >> 4], kHex[b & 15]};
            // A full line of 75 characters keeps 74 after its blank is taken off, and 74 + 3 is
            // 77, over the limit of 76. The escape then moves to a new line behind a soft break.
            if (line.size() + 3 > 76) {
                out += line + "=\r\n";
                line.clear();
            }
            line += escaped;
        }
        out += line;
        if (hard) out += "\r\n";
        line.clear();
    };
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b == '\r' || b == '\n') {
            // CRLF, a lone CR and a lone LF all give one CRLF; skipping the LF of a pair keeps it
            // from counting twice.
            if (b == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
            endLine(true);
            continue;
        }
        std::string piece;
        if (b == '=' || ((b < 32 || b > 126) && b != ' ' && b != '\t')) {
            piece = {'=', kHex[b >> 4], kHex[b & 15]};
        } else {
            piece = std::string(1, static_cast<char>(b));
        }
        // 75 leaves room for the "=" of a soft break within the 76 characters allowed. A piece is
        // added whole, so an escape such as "=3D" is never split over two lines.
        if (line.size() + piece.size() > 75) {
            out += line + "=\r\n";
            line.clear();
        }
        line += piece;
    }
    endLine(false);
    return out;
}

std::string MimeEncodeBase64(std::string_view bytes) {
    const std::string encoded = data::Base64(bytes);
    std::string out;
    out.reserve(encoded.size() + encoded.size() / 38);
    for (std::size_t at = 0; at < encoded.size(); at += 76) {
        // The break precedes each piece but the first, so none trails at the end. 60 bytes give 80
        // characters, written as 76, a break and 4.
        if (at) out += "\r\n";
        out.append(encoded, at, 76);
    }
    return out;
}

// Prefers the HTML and falls back to the plain text when the HTML is blank. The header values are
// escaped here before either layout uses them, while the content is already HTML and must not be
// escaped again.
std::string ReplyHTML(const Mail& mail, std::string_view html, std::string_view text,
                      std::string_view headerTemplate) {
    // Text is escaped and keeps its lines; of a whole page only its body can stand in another.
    const std::string content(data::IsBlank(html) ? TextAsHtml(text) : HtmlBody(html));
    const std::string from = EscapeHtml(NameAndAddress(mail.Who.From));
    const std::string to =
        EscapeHtml(mail.Who.To.empty() ? "" : NameAndAddress(mail.Who.To.front()));
    const std::string date = EscapeHtml(HeaderDate(mail.Date));
    const std::string subject = EscapeHtml(mail.Subject);
    if (!headerTemplate.empty()) {
        return data::SetTemplate(
            headerTemplate,
            {{"from", from}, {"to", to}, {"date", date}, {"subject", subject}, {"", content}});
    }
    return "<hr><div><b>From:</b> " + from + "<br><b>To:</b> " + to + "<br><b>Date:</b> " + date +
           "<br><b>Subject:</b> " + subject + "<br></div>" + content;
}

// Inserts before the last closing body tag, failing that before the last closing html tag, so the
// block stays inside the page. A fragment with neither gets it at the end.
std::string HtmlWithBlock(std::string_view page, std::string_view block) {
    std::size_t at = FindNoCase(page, "</body", true);
    if (at == std::string_view::npos) at = FindNoCase(page, "</html", true);
    if (at == std::string_view::npos) return std::string(page) + std::string(block);
    return std::string(page.substr(0, at)) + std::string(block) + std::string(page.substr(at));
}

// The counterpart of ReplyHTML for plain text, with the preference reversed: the HTML is converted
// only when there is no text.
std::string ReplyText(const Mail& mail, std::string_view html, std::string_view text) {
    std::string quoted = data::IsBlank(text) ? HtmlAsText(html) : std::string(text);
    // Trailing blank lines are cut off, as each would otherwise become a lone ">" at the end of
    // the quote.
    quoted.resize(TrimmedEnd(quoted).size());
    std::string reply =
        "\r\n\r\n-----\r\nFrom: " + NameAndAddress(mail.Who.From) +
        "\r\nTo: " + (mail.Who.To.empty() ? "" : NameAndAddress(mail.Who.To.front())) +
        "\r\nDate: " + HeaderDate(mail.Date) + "\r\nSubject: " + mail.Subject + "\r\n";
    for (const std::string& line : data::SplitLines(quoted))
        reply += "\r\n>" + (line.empty() ? "" : " " + line);
    return reply;
}

void AddTextQuote(std::vector<DraftFile>& files, std::string_view quote) {
    if (quote.empty()) return;
    for (DraftFile& file : files) {
        if (data::StringEQ(file.FileName(), "email.txt")) {
            file.bytes += quote;
            return;
        }
    }
    // The quote from ReplyText opens with empty lines that set it off from the writer's own text.
    // In a new file nothing stands above it, so they are trimmed. Adding the file at the end is
    // fine, since MimeFiles finds the bodies by name.
    const std::string_view lead = data::TrimSpace(quote);
    files.push_back({"email", "txt", std::string(lead)});
}

}  // namespace kestrel::mail
