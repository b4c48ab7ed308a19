/*
 * Writes and reads the small text files that keep a stream's address, and works out their names. A
 * new link is named from the address's last element and host, with an arrow as the mark of a name
 * nobody has changed. After playing, the titles counted are reduced to one, and a new path is
 * built only if the link still bears the name computed again from its address. Naming and renaming
 * are separate steps: an empty path means "keep the name", so a caller must test for it before
 * renaming.
 */
#include "kestrel/media/core/WebStreamLink.h"

#include <algorithm>
#include <array>

#include "data/Dir.h"
#include "data/File.h"
#include "data/FileOps.h"
#include "data/FileSystem.h"
#include "data/Markup.h"
#include "data/Path.h"
#include "data/Strings.h"
#include "kestrel/files/core/FileOperations.h"

namespace kestrel::media {

namespace {

// A link file is a few lines; a larger file is not read as one.
constexpr std::uint64_t kMaxLinkFileBytes = 1 << 20;

constexpr std::array<std::string_view, 4> kSiteEndings = {".com", ".org", ".net", ".info"};

}  // namespace

bool IsWebStreamLinkPath(std::string_view path) {
    return data::StringEndsWith(path, ".url");
}

bool IsLinkableAddress(std::string_view address) {
    if (!data::IsExternalURL(address)) return false;
    return std::ranges::none_of(address, [](char c) {
        // Where char is signed, a UTF-8 byte such as 0xC3 would be negative, thus below 0x20, and
        // refused as a control character without this cast.
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

// The address is written as it is given; the caller must have checked it with IsLinkableAddress.
std::string WebStreamLinkText(std::string_view address) {
    return data::JoinLines({"[{000214A0-0000-0000-C000-000000000046}]", "Prop3=19,11",
                            "[InternetShortcut]", "IDList=", "URL=" + std::string(address)});
}

std::string WebStreamLinkAddress(std::string_view text) {
    std::string address;
    for (const std::string& line : data::SplitLines(text)) {
        // Matches anywhere in the line and in capitals only: "BASEURL=" counts, "url=" does not.
        const std::size_t at = line.find("URL=");
        if (at == std::string::npos) continue;
        const std::string_view value = std::string_view(line).substr(at + 4);
        // A later line without a web address leaves the one found before it in place.
        if (data::IsExternalURL(value)) address = value;
    }
    return address;
}

std::string GetWebStreamLink(std::string_view path) {
    if (!IsWebStreamLinkPath(path)) return {};
    return WebStreamLinkAddress(data::ReadWholeFileOrEmpty(path, kMaxLinkFileBytes));
}

std::string WebStreamSiteWord(std::string_view host) {
    std::string word = data::AsciiLower(host);
    if (word.starts_with("www.")) word.erase(0, 4);
    // The loop goes on after a cut: "site.info.com" loses ".com", then ".info". "shop.org.net"
    // loses only ".net", because ".org" was tried before it.
    for (const std::string_view ending : kSiteEndings) {
        if (!data::StringEndsWith(word, ending)) continue;
        if (const std::size_t at = word.rfind(ending); at != std::string::npos) word.resize(at);
    }
    return word;
}

std::string WebStreamFileName(std::string_view folder, std::string_view address) {
    data::URLParts parts = data::HtmlSplitURL(address);
    // An address that ends at its host ("https://example.com") is read as the host's root.
    if (parts.domain.empty() && !parts.protocol.empty()) {
        const std::size_t query = address.find('?');
        std::string rooted(address.substr(0, query));
        rooted += '/';
        if (query != std::string_view::npos) rooted += address.substr(query);
        parts = data::HtmlSplitURL(rooted);
    }
    const std::string site = data::PathID(WebStreamSiteWord(parts.domain));
    std::string name =
        data::StringIsEmpty(parts.file) ? site : data::PathID(parts.file) + "." + site;
    name += kWebStreamArrow;
    name += ".url";
    return data::JoinPath(folder, name);
}

bool IsLinkTitle(std::string_view title) {
    return !data::IsBlank(title) && !data::IsExternalURL(title);
}

// `seen` is taken by value, so counting the current title once more does not change the caller's
// map.
std::string MostSeenTitle(std::string_view current, std::map<std::string, unsigned> seen) {
    std::string chosen;
    unsigned times = 0;
    if (IsLinkTitle(current)) {
        chosen = current;
        times = ++seen[chosen];
    }
    for (const auto& [title, count] : seen) {
        if (!IsLinkTitle(title) || title == chosen) continue;
        // With equal counts the title of fewer bytes wins; at equal length too, the one chosen
        // earlier stays.
        if (chosen.empty() || count > times || (count == times && title.size() < chosen.size())) {
            chosen = title;
            times = count;
        }
    }
    return chosen;
}

std::string PlayedLinkPath(std::string_view link, std::string_view address, std::string_view title,
                           bool video) {
    if (!IsWebStreamLinkPath(link) || !IsLinkTitle(title)) return {};
    const std::string folder = data::SplitPath(link).Folder;
    // Both end in ".url", the link's in any letter case.
    const std::string proposed = WebStreamFileName(folder, address);
    const std::string_view stem = link.substr(0, link.size() - 4);
    // Compared without the extension, so a link ending in ".URL" still counts as the proposed one.
    if (std::string_view(proposed).substr(0, proposed.size() - 4) != stem) return {};
    // A stream without a title of its own is titled by the engine after the file it opened: that
    // names nothing new.
    const std::string_view file = link.substr(link.find_last_of("\\/") + 1);
    const std::string lowered = data::AsciiLower(title);
    if (lowered == data::AsciiLower(file) ||
        lowered == data::AsciiLower(file.substr(0, file.size() - 4)))
        return {};
    const std::string id = data::PathID(title);
    if (id.empty()) return {};
    std::string name = id;
    name += video ? kVideoLinkSign : kSoundLinkSign;
    name += link.substr(link.rfind('.'));  // the extension as the link has it
    std::string path = data::JoinPath(folder, name);
    return path == link ? std::string() : path;
}

data::Status RenamePlayedLink(data::DirTree& files, std::string_view from, std::string_view to) {
    // Checked before either way of renaming, so a refusal leaves both the disk and the record
    // untouched.
    if (data::PathExists(to))
        return std::unexpected(
            data::Error("\"" + std::string(to) + "\" exists already", data::ErrorKind::Exists));
    // A listed file is renamed through its record, so that its title follows; any other is only
    // moved on disk.
    if (data::File* file = files.FindFile(from, false)) return file->Rename(to);
    return MoveDocument(from, to);
}

}  // namespace kestrel::media
