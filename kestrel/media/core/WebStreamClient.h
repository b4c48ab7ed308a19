#pragma once
// The stream client an import falls back on when the downloader program is missing: it resolves
// an address to a video with its formats and copies a format's stream out. The build's client
// serves direct media addresses, whose GET is answered with an audio or video type (one format);
// video-site pages it cannot read. Tests use scripted clients.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/Error.h"

namespace kestrel::media {

struct WebStreamFormat {
    std::string address;    // where its stream is read
    std::string mediaType;  // "video/mp4"; empty when unknown
    int audioChannels = 0;  // 0: none, or not known
};

struct WebStreamVideo {
    std::vector<WebStreamFormat> formats;
};

// Takes the stream's bytes in order; a failure ends the copy with its error.
using WebStreamSink = std::function<data::Status(std::string_view chunk)>;

class WebStreamClient {
  public:
    virtual ~WebStreamClient() = default;
    // The video behind an address, or why there is none. Any thread.
    [[nodiscard]] virtual data::Result<WebStreamVideo> Video(std::string_view address) = 0;
    // Copies the whole stream of the format into the sink; an error when it could not be opened,
    // was cut short or the sink failed. Any thread.
    [[nodiscard]] virtual data::Status Stream(const WebStreamFormat& format,
                                              const WebStreamSink& sink) = 0;
};

// The formats with sound; all of them when none has sound.
std::vector<WebStreamFormat> FormatsWithAudio(const std::vector<WebStreamFormat>& formats);

// Whether an answer's "Content-Type" is of audio or video.
bool IsStreamMediaType(std::string_view contentType);

// The build's client: an address whose GET answers with an audio or video type is a video of one
// format, its stream that answer's body. Only web addresses are fetched.
class DirectMediaClient final : public WebStreamClient {
  public:
    [[nodiscard]] data::Result<WebStreamVideo> Video(std::string_view address) override;
    [[nodiscard]] data::Status Stream(const WebStreamFormat& format,
                                      const WebStreamSink& sink) override;
};

}  // namespace kestrel::media
