// Renders arbitrary text: every input must give a complete page, within bounded time and memory,
// on a thread with the 1 MiB stack a Windows program thread gets by default.

#include <pthread.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "data/MarkDown.h"

namespace {

void* Render(void* argument) {
    const std::string_view input = *static_cast<std::string_view*>(argument);
    data::MarkDown md;
    const std::string page = md.ToHTML(input);
    if (!page.starts_with("<!DOCTYPE html>\r\n") || !page.ends_with("</body></html>")) std::abort();
    // A second rendering sees the values of the first.
    (void)md.ToHTML(input);
    (void)data::MarkDownInline(input);
    return nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 1 << 20);
    pthread_t thread;
    if (pthread_create(&thread, &attributes, Render, &input) != 0) std::abort();
    pthread_attr_destroy(&attributes);
    pthread_join(thread, nullptr);
    return 0;
}
