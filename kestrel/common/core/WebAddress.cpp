/*
 * Sorts and converts addresses by tests on their text; whether a drive path exists is left to the
 * caller's function. For file URLs the scheme is matched first, then the percent escapes are
 * undone, then the bytes are checked as UTF-8, and the slashes are turned last. A malformed escape
 * comes back as an empty optional or an empty text, not as an exception.
 */
#include "kestrel/common/core/WebAddress.h"

#include <algorithm>

#include "data/Markup.h"
#include "data/Path.h"
#include "data/Utf.h"
#include "kestrel/common/core/CommandLine.h"

namespace kestrel {

namespace {

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string LowerAscii(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return LowerAscii(c); });
    return lower;
}

// Only `text` is lowered, so `start` must already be in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view start) {
    return text.size() >= start.size() && LowerAscii(text.substr(0, start.size())) == start;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool HasWhiteSpace(std::string_view text) {
    for (char c : text)
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f') return true;
    return false;
}

constexpr std::string_view kFileScheme = "file:///";

}  // namespace

bool IsWebsiteURL(std::string_view url) {
    if (!data::IsExternalURL(url)) return false;
    // Searches the last path element alone, so ".m3u8" in a folder name or in the query doesn't
    // count.
    return LowerAscii(data::HtmlSplitURL(url).file).find(".m3u8") == std::string::npos;
}

std::string DomainNameOfURL(std::string_view url, bool cleanup) {
    std::size_t start = 0;
    // The <= lets an empty last part be looked at too; after it `start` is size + 1 and the loop
    // ends.
    while (start <= url.size()) {
        std::size_t end = url.find('/', start);
        if (end == std::string_view::npos) end = url.size();
        const std::string_view part = url.substr(start, end - start);
        if (part.find('.') != std::string_view::npos) {
            if (!cleanup) return std::string(part);
            std::string domain;
            std::size_t labelStart = 0;
            while (labelStart <= part.size()) {
                std::size_t labelEnd = part.find('.', labelStart);
                if (labelEnd == std::string_view::npos) labelEnd = part.size();
                const std::string label =
                    LowerAscii(part.substr(labelStart, labelEnd - labelStart));
                if (label != "www" && label != "com") {
                    if (!domain.empty()) domain += '.';
                    domain += label;
                }
                labelStart = labelEnd + 1;
            }
            return domain;
        }
        start = end + 1;
    }
    return "WWW";
}

std::optional<std::string> DecodeURLPath(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            decoded += text[i];
            continue;
        }
        // Both digits must be there: in "cut%4" only one character follows the percent sign.
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = HexValue(text[i + 1]);
        const int low = HexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        // %C3 gives 12 * 16 + 3 = 195, a single byte. A letter beyond ASCII takes several of them,
        // so UTF-8 can only be judged on the whole decoded text.
        decoded += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return decoded;
}

std::optional<std::string> FileURLToPath(std::string_view url) {
    if (!StartsWithNoCase(url, kFileScheme)) return std::nullopt;
    auto path = DecodeURLPath(url.substr(kFileScheme.size()));
    if (!path || !data::IsValidUtf8(*path)) return std::nullopt;
    // Done after decoding, so a slash written as %2F is turned too.
    std::replace(path->begin(), path->end(), '/', '\\');
    return path;
}

std::string LocationToPath(std::string_view location, std::string_view nextURL) {
    if (location.size() < kFileScheme.size() ||
        !data::PathEqualID(location.substr(0, kFileScheme.size()), kFileScheme)) {
        return std::string(location);
    }
    auto path = DecodeURLPath(location.substr(kFileScheme.size()));
    if (!path) return {};
    // Bytes that are no UTF-8, such as a lone %E9, give the fallback, whose slashes are then
    // turned as well.
    std::string result = data::IsValidUtf8(*path) ? *path : std::string(nextURL);
    std::replace(result.begin(), result.end(), '/', '\\');
    return result;
}

bool IsLocalTarget(std::string_view url, const std::function<bool(const std::string&)>& exists) {
    if (LowerAscii(url) == "about:blank") return true;
    if (IsDrivePath(url)) return exists(std::string(url));
    if (auto path = FileURLToPath(url)) return IsDrivePath(*path) && exists(*path);
    return false;
}

bool IsLinkToOpenOutside(std::string_view url) {
    return data::IsExternalURL(url) && !HasWhiteSpace(url);
}

}  // namespace kestrel
