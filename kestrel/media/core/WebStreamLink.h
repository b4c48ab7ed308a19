#pragma once
// Web stream links: an Internet Shortcut file (".url") that keeps a stream's address in the
// folder where the user works, so that streams are listed, labelled, renamed and played like
// files. The text of a new link, the address read back out of one (also of links other programs
// wrote, which hold more lines and sections), and the name proposed for a new link.

#include <map>
#include <string>
#include <string_view>

#include "data/Error.h"

namespace data {
class DirTree;
}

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

// What follows the title in the name of a played link: a film for a video, a note for sound.
inline constexpr std::string_view kVideoLinkSign = "\xF0\x9F\x8E\x9E";
inline constexpr std::string_view kSoundLinkSign = "\xF0\x9F\x8E\xB5";

// Whether a stream's media title can name a link: not blank and no web address.
bool IsLinkTitle(std::string_view title);

// The title a played link is named after, of the titles counted while its stream played: the one
// seen most often, of those seen equally often the shorter. `current`, the title when the stream
// ends, counts once more and goes first among equals. Empty when none of them is a link title.
std::string MostSeenTitle(std::string_view current, std::map<std::string, unsigned> seen);

// The path a played link file takes: in its folder, the title made safe as a file name, the film
// sign for a video or else the note sign, and the link's own extension. Empty when the link keeps
// its name: it no longer bears the name proposed for `address` in its folder (the user named it),
// the title is none, or it already has that name.
std::string PlayedLinkPath(std::string_view link, std::string_view address, std::string_view title,
                           bool video);

// Gives a played link file its new path; its record in `files` follows when it is listed there.
// A file that already holds the new name is never replaced: the link keeps its name then.
data::Status RenamePlayedLink(data::DirTree& files, std::string_view from, std::string_view to);

}  // namespace kestrel::media
