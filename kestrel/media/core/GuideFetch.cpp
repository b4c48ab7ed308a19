/*
 * Streams an HTTP answer into a file chunk by chunk. The file is opened before the request, so a
 * path that can't be opened costs no traffic.
 */
#include "kestrel/media/core/GuideFetch.h"

#include <filesystem>
#include <fstream>
#include <string>

#include "data/HTTP.h"
#include "data/Log.h"

namespace kestrel::media {

data::Status FetchGuideInto(std::string_view address, std::string_view path, std::size_t maxBytes) {
    // The bytes are taken as UTF-8; a plain char path would go through the code page on Windows.
    const std::filesystem::path file(
        std::u8string(reinterpret_cast<const char8_t*>(path.data()), path.size()));
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return data::Fail("open ", path);
    data::HTTPLimits limits;
    limits.maxBody = maxBytes;
    limits.timeout = kGuideFetchTime;
    limits.bodySink = [&](std::string_view chunk) -> data::Status {
        out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        if (!out) return data::Fail("write ", path);
        return {};
    };
    const data::HTTPResult result = data::HTTP_get(address, limits);
    out.close();
    if (result.Err) return {};
    // The cap is recognised by the message's opening words, so both texts must stay alike.
    if (result.Err.error().Message().starts_with("the answer is longer than"))
        data::Log("TV-guide", "cut", data::MaskedURL(address), "at", maxBytes, "bytes");
    return data::Fail(result.Err.error());
}

}  // namespace kestrel::media
