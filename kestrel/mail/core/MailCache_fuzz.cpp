// Feeds arbitrary bytes to the cache reader as a cache file: reading may not crash or hang, and a
// cache that was read writes and reads back to the same text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "data/Json.h"
#include "data/Zip.h"
#include "kestrel/mail/core/MailCache.h"

namespace {

void CheckRecord(std::string_view text) {
    kestrel::mail::MailCache cache;
    if (!data::FromJson(text, cache)) return;
    auto written = data::ToJson(cache);
    if (!written) return;
    kestrel::mail::MailCache again;
    if (!data::FromJson(*written, again)) std::abort();
    auto rewritten = data::ToJson(again);
    if (!rewritten || *rewritten != *written) std::abort();
}

// clang 16 leaves out the destructor of a shared record's control block when the record is made
// only inside the JSON reader's templates, and the link fails; naming the maker here emits it.
[[maybe_unused]] const auto kContactMaker = &std::make_shared<kestrel::mail::MailContact>;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CheckRecord(bytes);
    if (auto reader = data::ZipReader::Open(std::string(bytes));
        reader && !reader->Entries().empty()) {
        if (auto content = reader->Read(reader->Entries()[0])) CheckRecord(*content);
    }
    return 0;
}
