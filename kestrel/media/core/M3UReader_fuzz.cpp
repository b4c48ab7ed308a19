// Feeds arbitrary bytes to the M3U directive parser, line by line as the reader splits a file: it
// may find nothing but must neither crash nor hang, and every set it gives names its kind.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "kestrel/media/core/MediaPlayList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        if (auto fields = kestrel::media::MediaPlayList::fields(text.substr(start, end - start))) {
            if (!fields->empty() && !fields->contains("_")) std::abort();
        }
        start = end + 1;
    }
    return 0;
}
