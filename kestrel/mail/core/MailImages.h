#pragma once
// Pictures that a mail's HTML body only links to, fetched from the web into the mail folder and
// linked from there.
//
// Security: a mail is outside input, so its links reach only public hosts (data::IsPublicHost), at
// every redirect and at the address actually connected to, and an answer is never read past
// kMaxImageBytes.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/Error.h"
#include "kestrel/mail/core/MailModel.h"

namespace kestrel::mail {

inline constexpr std::size_t kMaxImageBytes = 20'000'000;

struct MailImageOptions {
    // The bytes at an address, or an error (by default the program's HTTP client).
    std::function<data::Result<std::string>(std::string_view url)> fetch;
    // Whether a host may be asked (by default data::IsPublicHost); tests replace it to reach
    // their loopback server.
    std::function<bool(std::string_view host)> hostAllowed;
};

// The picture format of the bytes ("png", "jpg", "gif", "bmp", "webp", "tiff"), read from their
// header with a width and a height above 0; "" for anything else.
std::string PictureFormat(std::string_view bytes);

// Fetches the pictures that "email.html" of the mail's folder links to, stores each as
// "inline001[ name].ext" and points the links at the files; true when at least one was stored
// (only then is the HTML rewritten).
bool FetchImages(const Mail& mail, const MailImageOptions& options = {});
// The same for the mail folder `dir` ("" : nothing).
bool FetchImages(std::string_view dir, const MailImageOptions& options = {});

}  // namespace kestrel::mail
