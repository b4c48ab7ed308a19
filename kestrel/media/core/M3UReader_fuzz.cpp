// Feeds arbitrary bytes to the M3U reader: each line to the directive parser, and the whole text
// as a playlist file with the guide on. Neither may crash or hang, and every entry read must be
// numbered in its list.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "kestrel/media/core/MediaPlayList.h"

namespace {

void CheckM3UNumbers(const kestrel::media::MediaPlayList& list) {
    for (std::size_t i = 0; i < list.Items.size(); ++i) {
        if (list.Items[i]->Number != static_cast<std::int64_t>(i) + 1) std::abort();
        CheckM3UNumbers(*list.Items[i]);
    }
}

}  // namespace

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
    kestrel::media::PlayListCatalog catalog({});
    kestrel::media::MediaPlayList list;
    list.Title = "Fuzz";
    catalog.ReadM3U(list, text);
    CheckM3UNumbers(list);
    return 0;
}
