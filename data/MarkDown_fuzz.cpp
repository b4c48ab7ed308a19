// Renders arbitrary text: every input must give a complete page, within bounded time and memory.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "data/MarkDown.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    data::MarkDown md;
    const std::string page = md.ToHTML(input);
    if (!page.starts_with("<!DOCTYPE html>\r\n") || !page.ends_with("</body></html>")) std::abort();
    // A second rendering sees the values of the first.
    (void)md.ToHTML(input);
    (void)data::MarkDownInline(input);
    return 0;
}
