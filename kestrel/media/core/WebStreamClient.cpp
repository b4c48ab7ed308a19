/*
 * Finds out whether a web address answers with audio or video, and copies that answer's body out.
 * Video asks for the address but stops at the head, keeping only the media type; Stream asks again
 * and hands the body to the sink chunk by chunk. Nothing is kept between the two calls, so Stream
 * judges the head afresh.
 */
#include "kestrel/media/core/WebStreamClient.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <optional>

#include "data/HTTP.h"
#include "data/Path.h"
#include "data/Strings.h"

namespace kestrel::media {

namespace {

// A whole film may take long; a stall still ends it.
constexpr auto kStreamCopyTime = std::chrono::hours(2);

// Stops an exchange once the head has been seen.
constexpr std::string_view kHeadSeen = "head seen";

data::Status CheckMediaHead(const data::HTTPAnswerHead& head) {
    if (head.statusCode >= 400) return {};  // the exchange reports the status itself
    if (!IsStreamMediaType(head.contentType)) {
        return data::Fail("no audio or video: ",
                          head.contentType.empty() ? "no content type" : head.contentType);
    }
    return {};
}

}  // namespace

std::vector<WebStreamFormat> FormatsWithAudio(const std::vector<WebStreamFormat>& formats) {
    std::vector<WebStreamFormat> kept;
    std::ranges::copy_if(formats, std::back_inserter(kept),
                         [](const WebStreamFormat& format) { return format.audioChannels > 0; });
    // The fallback matters for DirectMediaClient: its one format carries audioChannels 0, because
    // a head doesn't tell, and the filter alone would drop it.
    return kept.empty() ? formats : kept;
}

bool IsStreamMediaType(std::string_view contentType) {
    // Case and surrounding space don't count: " Video/MP4" is compared as "video/mp4".
    const std::string type = data::AsciiLower(data::TrimSpace(contentType));
    return type.starts_with("audio/") || type.starts_with("video/");
}

data::Result<WebStreamVideo> DirectMediaClient::Video(std::string_view address) {
    if (!data::IsExternalURL(address)) return data::Fail("not a web address");
    std::string mediaType;
    data::HTTPLimits limits;
    limits.headCheck = [&](const data::HTTPAnswerHead& head) -> data::Status {
        // Without this line a 404 would pass CheckMediaHead, which lets error statuses through,
        // and would then be taken for a media head.
        if (head.statusCode >= 400) return {};  // the exchange reports the status itself
        if (data::Status media = CheckMediaHead(head); !media) return media;
        mediaType = head.contentType;
        return data::Fail(kHeadSeen);
    };
    const data::HTTPResult answer = data::HTTP_get(address, limits);
    // A media head ends the exchange with the kHeadSeen failure, so an exchange that succeeds
    // never had one.
    if (answer.Err) return data::Fail("no answer");
    if (answer.Err.error().Message() != kHeadSeen) return data::Fail(answer.Err.error());
    return WebStreamVideo{{WebStreamFormat{std::string(address), mediaType, 0}}};
}

data::Status DirectMediaClient::Stream(const WebStreamFormat& format, const WebStreamSink& sink) {
    if (!data::IsExternalURL(format.address)) return data::Fail("not a web address");
    // Stays empty when the head gives no length, and the check for a cut stream is then skipped.
    // With 1000 announced and 600 received, Stream fails.
    std::optional<std::uint64_t> announced;
    std::uint64_t received = 0;
    data::HTTPLimits limits;
    limits.timeout = kStreamCopyTime;
    limits.headCheck = [&](const data::HTTPAnswerHead& head) -> data::Status {
        announced = head.contentLength;
        return CheckMediaHead(head);
    };
    limits.bodySink = [&](std::string_view chunk) -> data::Status {
        received += chunk.size();
        return sink(chunk);
    };
    const data::HTTPResult answer = data::HTTP_get(format.address, limits);
    if (!answer.Err) return answer.Err;
    // A connection that ends early may look like the end of the body.
    if (announced && received != *announced) {
        return data::Fail("stream cut after ", std::to_string(received), " of ",
                          std::to_string(*announced), " bytes");
    }
    return {};
}

}  // namespace kestrel::media
