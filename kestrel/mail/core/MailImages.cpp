/*
 * Moves the pictures that a mail's HTML links to on the web into the mail folder. FetchImages
 * splits the HTML at its image addresses, completes relative ones with the address from TakeBase,
 * checks the host, downloads, and lets PictureFormat judge the bytes before a file is written. A
 * picture that fails a step keeps its link, and the loop goes on with the next one. The HTML is
 * saved last, joined from the same pieces, so a run that stores no picture leaves the stored page
 * as it was.
 */
#include "kestrel/mail/core/MailImages.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>

#include "data/FileOps.h"
#include "data/FileSystem.h"
#include "data/HTTP.h"
#include "data/Log.h"
#include "data/Markup.h"
#include "data/NetAddress.h"
#include "data/Path.h"
#include "data/PngImage.h"
#include "data/Strings.h"
#include "kestrel/mail/core/MailFiles.h"

namespace kestrel::mail {
namespace {

// -1 marks a character that is no hex digit; QueryUnescaped tests for it before it combines two
// digits.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A query component decoded: percent escapes, '+' as a blank.
std::string QueryUnescaped(std::string_view text) {
    std::string out;
    // A percent sign without two hex digits after it is copied as it stands: "%41" gives "A", but
    // "%4" and "%zz" stay whole.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
                   HexDigit(text[i + 2]) >= 0) {
            out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The host of an http(s) address ("" for none); brackets of an IPv6 host dropped.
std::string HostOf(std::string_view url) {
    const std::size_t scheme = url.find("://");
    if (scheme == std::string_view::npos) return {};
    std::string_view rest = url.substr(scheme + 3);
    // Cut at the path first, so that an '@' or ':' further on is not taken for a part of the host.
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (const std::size_t at = rest.rfind('@'); at != std::string_view::npos)
        rest = rest.substr(at + 1);
    // An IPv6 host has colons of its own, so it is cut at its bracket before the search for a
    // port: "[::1]:80" gives "::1".
    if (rest.starts_with('[')) {
        const std::size_t close = rest.find(']');
        return close == std::string_view::npos ? std::string()
                                               : std::string(rest.substr(1, close - 1));
    }
    return std::string(rest.substr(0, rest.find(':')));
}

// "inline001", and " name" when the address's last element has an extension and a name that is
// a valid file name already; the extension a picture's, else "jpg".
std::pair<std::string, std::string> InlineName(std::string_view url, int number) {
    // Room for any int, so that no number is cut.
    char base[24];
    std::snprintf(base, sizeof base, "inline%03d", number);
    std::string name = base, ext = "jpg";
    std::string_view path = url.substr(0, url.find('?'));
    const std::string last = QueryUnescaped(path.substr(path.rfind('/') + 1));
    if (const std::size_t dot = last.rfind('.'); dot != std::string::npos) {
        const std::string stem = last.substr(0, dot);
        if (!stem.empty() && data::IsFileID(stem)) name += " " + stem;
        // The extension is a first guess from the address; FetchImages replaces it when the bytes
        // turn out to be another format.
        if (IsPictureExtension(last.substr(dot + 1))) ext = last.substr(dot + 1);
    }
    return {name, ext};
}

// The base address of a "<base " tag with an external href (taken out of the HTML), else "".
std::string TakeBase(std::string& html) {
    const std::size_t start = html.find("<base ");
    if (start == std::string::npos) return {};
    const std::size_t end = html.find('>', start);
    if (end == std::string::npos) return {};
    const data::StringMap values =
        data::XmlTagValues(std::string_view(html).substr(start, end + 1 - start));
    std::string href;
    // Names are compared in lower case, so "HREF" counts too.
    for (const auto& [name, value] : values) {
        if (data::AsciiLower(name) == "href") href = value;
    }
    if (!data::IsExternalURL(href)) return {};
    if (!href.ends_with('/')) href += '/';
    html.erase(start, end + 1 - start);
    return href;
}

// Every hop of a redirect and the address connected to are held to `hostAllowed` too.
data::Result<std::string> HttpGet(std::string_view url,
                                  const std::function<bool(std::string_view)>& hostAllowed) {
    data::HTTPResult result =
        data::HTTP_get(url, {.maxBody = kMaxImageBytes, .hostAllowed = hostAllowed});
    if (!result.Err) return data::Fail(result.Err.error());
    return std::move(result.Body);
}

// The caller must have checked that the bytes read lie inside `b`; more than 4 would not fit the
// result. The cast to unsigned char keeps bytes from 0x80 up from becoming negative. The bytes
// 0x01 0x2c give 300.
std::uint32_t BigEndian(std::string_view b, std::size_t at, int bytes) {
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value = value << 8 | static_cast<unsigned char>(b[at + i]);
    return value;
}

// Runs backwards because the lowest byte stands first: 0x2c 0x01 gives 300. The preconditions of
// BigEndian hold here too.
std::uint32_t LittleEndian(std::string_view b, std::size_t at, int bytes) {
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(b[at + i]);
    return value;
}

// A JPEG's frame size from its first start-of-frame segment.
bool JpegHasSize(std::string_view b) {
    // Starts behind the two bytes of the start-of-image marker, which PictureFormat has matched
    // already.
    std::size_t at = 2;
    // The height and width end at at + 8, so this bound covers the reads below.
    while (at + 9 < b.size()) {
        if (static_cast<unsigned char>(b[at]) != 0xff) return false;
        const unsigned marker = static_cast<unsigned char>(b[at + 1]);
        // These markers have no length field, so just their own two bytes are skipped.
        if (marker == 0xd8 || (marker >= 0xd0 && marker <= 0xd7) || marker == 0x01) {
            at += 2;
            continue;
        }
        const std::uint32_t length = BigEndian(b, at + 2, 2);
        // 0xc4, 0xc8 and 0xcc lie among the frame markers but do not start a frame.
        const bool frame =
            marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame) return BigEndian(b, at + 5, 2) > 0 && BigEndian(b, at + 7, 2) > 0;
        // The length counts its own two bytes, so less than 2 is malformed. A length of 16 puts
        // the next marker 18 bytes on.
        if (length < 2) return false;
        at += 2 + length;
    }
    return false;
}

}  // namespace

std::string PictureFormat(std::string_view b) {
    // A PNG must decode, so a truncated one is rejected even with its signature intact.
    if (b.starts_with("\x89PNG\r\n\x1a\n")) return data::DecodePng(b) ? "png" : "";
    if (b.size() > 10 && b.starts_with("\xff\xd8\xff")) return JpegHasSize(b) ? "jpg" : "";
    if (b.size() >= 10 && (b.starts_with("GIF87a") || b.starts_with("GIF89a")))
        return LittleEndian(b, 6, 2) > 0 && LittleEndian(b, 8, 2) > 0 ? "gif" : "";
    if (b.size() >= 26 && b.starts_with("BM")) {
        // A BMP's height is signed: a negative one means rows stored from the top down, so just 0
        // is refused.
        const auto height = static_cast<std::int32_t>(LittleEndian(b, 22, 4));
        return static_cast<std::int32_t>(LittleEndian(b, 18, 4)) > 0 && height != 0 ? "bmp" : "";
    }
    if (b.size() >= 30 && b.starts_with("RIFF") && b.substr(8, 4) == "WEBP") return "webp";
    using namespace std::string_view_literals;
    // The sv suffix keeps the zero byte in the compared text; a plain literal would end at it.
    if (b.size() >= 8 && (b.starts_with("II*\0"sv) || b.starts_with("MM\0*"sv))) return "tiff";
    return "";
}

bool FetchImages(const Mail& mail, const MailImageOptions& options) {
    return FetchImages(std::string_view(mail.dir), options);
}

bool FetchImages(std::string_view dir, const MailImageOptions& options) {
    if (data::IsBlank(dir)) return false;
    std::string html = MailHtml(dir);
    if (html.empty()) return false;
    const std::function<bool(std::string_view)> allowed =
        options.hostAllowed ? options.hostAllowed : data::IsPublicHost;
    auto fetch = options.fetch;
    // Holds `allowed` by reference, which works because both live until this function returns.
    if (!fetch) fetch = [&allowed](std::string_view url) { return HttpGet(url, allowed); };
    const std::string base = TakeBase(html);
    data::Strings pieces = data::HtmlSplitImgSrc(html, true);
    if (pieces.size() < 2) return false;
    std::map<std::string, std::string> stored;  // address -> file name
    int number = 0;
    // The addresses are at the odd indexes, the HTML between them at the even ones.
    for (std::size_t i = 1; i < pieces.size(); i += 2) {
        const std::string value = data::Unquoted(pieces[i]);
        const std::string url = !base.empty() && !data::IsExternalURL(value) ? base + value : value;
        if (auto known = stored.find(url); known != stored.end()) {
            pieces[i] = known->second;
            continue;
        }
        if (!data::IsExternalURL(url)) continue;
        // The number is taken before the host check and the download, so a failure leaves a gap:
        // if the first picture is refused, the second is still "inline002".
        auto [name, ext] = InlineName(url, ++number);
        if (!allowed(HostOf(url))) {
            data::Log("FetchImages", "refused", url);
            continue;
        }
        auto bytes = fetch(url);
        if (!bytes || bytes->empty()) continue;
        // Also limits a `fetch` given in the options, which need not know the maximum.
        if (bytes->size() > kMaxImageBytes) {
            data::Log("FetchImages", "too large", url, bytes->size());
            continue;
        }
        const std::string format = PictureFormat(*bytes);
        if (format.empty()) continue;  // never written: nothing to delete
        if (format != ext && IsPictureExtension(format)) ext = format;
        const std::string file = name + "." + ext;
        if (!data::SetFileContent(data::JoinPath(dir, file), *bytes)) continue;
        // Entered only after the file is written, so a later link to the same address always names
        // a stored file.
        stored[url] = file;
        pieces[i] = file;
    }
    if (stored.empty()) return false;
    std::string joined;
    for (const std::string& piece : pieces)
        joined += piece;
    return static_cast<bool>(SetMailHtml(dir, joined));
}

}  // namespace kestrel::mail
