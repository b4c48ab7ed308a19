// Feeds arbitrary bytes to the XML reader, whole and in small blocks: it may refuse them but must
// neither crash nor hang nor grow past its limits, and both ways must give the same events.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "data/XmlReader.h"

namespace {

std::string XmlFuzzTrace(std::string_view input, std::size_t block) {
    data::XmlLimits limits;
    limits.blockSize = block;
    limits.maxDepth = 64;
    limits.maxTextLength = 1 << 16;
    auto reader = data::XmlReader::OfText(input, limits);
    std::string trace;
    for (;;) {
        auto event = reader.Next();
        if (!event) return trace + "!" + event.error().Text();
        if (*event == data::XmlEvent::End) return trace;
        trace += std::to_string(static_cast<int>(*event));
        trace += reader.Name();
        for (const auto& attribute : reader.Attributes())
            trace += attribute.Name + attribute.Value;
        trace += reader.Text();
        if (reader.Depth() > 64) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(bytes), size);
    if (XmlFuzzTrace(input, 1 << 16) != XmlFuzzTrace(input, 16)) std::abort();
    return 0;
}
