#pragma once
// Web stream links: an Internet Shortcut file (".url") that keeps a stream's address in the
// folder where the user works, so that streams are listed, labelled, renamed and played like
// files. The text of a new link, the address read back out of one (also of links other programs
// wrote, which hold more lines and sections), and the name proposed for a new link.

#include <string>
#include <string_view>

namespace kestrel::media {

// The arrow that ends a proposed link name before ".url" (U+27A1), by which the player knows a
// link that still has the name it was given and may take the stream's title.
inline constexpr std::string_view kWebStreamArrow = "\xE2\x9E\xA1";

// Whether the path names a link file: it ends in ".url" (letter case ignored).
bool IsWebStreamLinkPath(std::string_view path);

// Whether an address can be kept in a link: a web address ("http://" or "https://", any letter
// case) without a control character, which would add lines of its own to the file.
bool IsLinkableAddress(std::string_view address);

// The five lines of a link for the address, CR LF between them and none after the last.
std::string WebStreamLinkText(std::string_view address);

// The address a link's text holds: of the lines whose text after their first "URL=" is a web
// address, the last; empty when there is none.
std::string WebStreamLinkAddress(std::string_view text);

// The address of the link file at `path`; empty for a path that does not end in ".url", an
// unreadable file or a link without a web address.
std::string GetWebStreamLink(std::string_view path);

// The site word of a host: lower case, without "www." in front and without the endings ".com",
// ".org", ".net" and ".info", tried in that order, each cut at its last occurrence.
std::string WebStreamSiteWord(std::string_view host);

// The full path proposed for a new link to the address in `folder`: the address's last path
// element, a dot and the site word (or the site word alone when the element is blank), each made
// safe as a file name, then the arrow and ".url".
std::string WebStreamFileName(std::string_view folder, std::string_view address);

}  // namespace kestrel::media
