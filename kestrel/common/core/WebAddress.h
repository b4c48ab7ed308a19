#pragma once
// Tests and conversions of the addresses that the program's web views are sent or asked to open:
// which targets are local, which links may go to the user's browser, the domain a link is shown
// by, and the file path behind a view's file:/// location.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kestrel {

// A web address (http or https) whose last path element, without its query, doesn't hold
// ".m3u8" in any letter case: a live-stream playlist is no website.
bool IsWebsiteURL(std::string_view url);

// The first '/'-separated part of the URL that holds a dot; with cleanup its dot-separated labels
// lower-cased and the labels "www" and "com" dropped. "WWW" when no part holds a dot.
std::string DomainNameOfURL(std::string_view url, bool cleanup);

// Undoes the percent escapes of a URL path ('+' stays '+'); nothing for a malformed escape.
std::optional<std::string> DecodeURLPath(std::string_view text);

// The drive path of a "file:///" URL (any letter case), escapes undone and '/' made '\'; nothing
// when it is no such URL, an escape is malformed or the result is no UTF-8.
std::optional<std::string> FileURLToPath(std::string_view url);

// The file path of a web view's location when it is a file:/// URL, else the location unchanged.
// A malformed escape gives the empty text; a path that is no UTF-8 gives `nextURL`, the last local
// target let through.
std::string LocationToPath(std::string_view location, std::string_view nextURL);

// Whether a navigation target stays on this machine: "about:blank", an absolute drive path that
// exists, or a file:/// URL of one. Web addresses, other schemes ("javascript:", "data:",
// protocol handlers), UNC paths and file URLs naming a host are not local.
bool IsLocalTarget(std::string_view url, const std::function<bool(const std::string&)>& exists);

// Whether a stopped link may be handed to the user's browser: an http or https address of one
// word.
bool IsLinkToOpenOutside(std::string_view url);

}  // namespace kestrel
