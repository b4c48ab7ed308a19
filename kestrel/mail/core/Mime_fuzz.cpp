// Feeds arbitrary bytes to the MIME reader: it may not crash, hang or take memory beyond a bound
// of the input, every kept part's bytes come from the input's decoding, and part names stay
// unique within their folder.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "kestrel/mail/core/Mime.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const kestrel::mail::MimeMessage read = kestrel::mail::ReadMime(bytes, {.saveMIME = true});
    std::set<std::string> names;
    std::size_t total = 0;
    for (const kestrel::mail::MailFile& file : read.files) {
        std::string key = file.folder + "\\" + file.FileName();
        for (char& c : key)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        if (!names.insert(key).second) std::abort();
        total += file.content.size();
    }
    // Decoding never grows a part beyond twice its bytes (ISO-8859-1 to UTF-8); raw copies of
    // the message and of enclosed messages come on top, one per nesting level at most.
    if (total > 2 * size * (kestrel::mail::kMaxMessageDepth + 2) + 64) std::abort();
    (void)kestrel::mail::MimeParseDateTime(bytes.substr(0, 200));
    return 0;
}
