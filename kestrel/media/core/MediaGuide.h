#pragma once
// A TV guide (an XMLTV document) read into compact records: the programmes' texts lie in one
// arena per guide, their times are numbers with the offset the guide wrote, and channel
// identifiers are interned, so a guide of a few hundred megabytes is held in a fraction of its
// size and never as a document tree. A guide is read once and then only read from any thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/Error.h"
#include "data/Time.h"
#include "data/XmlReader.h"

namespace kestrel::media {

// A text in a guide's arena.
struct GuideText {
    std::uint32_t block = 0;
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
};

// The texts of one guide, in blocks that never move.
class GuideArena {
  public:
    GuideText Add(std::string_view text);
    std::string_view View(GuideText text) const;
    std::size_t Bytes() const { return bytes_; }

  private:
    static constexpr std::size_t kBlockSize = std::size_t{1} << 20;
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::vector<std::size_t> blockSizes_;
    std::size_t used_ = 0;  // of the last block
    std::size_t bytes_ = 0;
};

// What a programme's text stands for.
enum class GuideTextKind : std::uint8_t { Title, SubTitle, Description, Category, Episode };

struct GuideProgrammeText {
    GuideTextKind kind = GuideTextKind::Title;
    GuideText attribute;  // "lang" ("system" for an episode number)
    GuideText text;
};

// A time as the guide wrote it: the instant and the offset east of UTC; zero when it was empty
// or unreadable.
struct GuideTime {
    std::int64_t seconds = data::Time::kZeroSeconds;
    std::int32_t offset = 0;
    data::Time ToTime() const;
};

struct GuideProgramme {
    std::uint32_t channel = 0;  // an index into the guide's channel identifiers
    GuideTime start, stop;
    GuideText date;
    std::uint32_t firstText = 0;  // the programme's texts in the guide's text list
    std::uint32_t textCount = 0;
};

struct GuideChannel {
    std::uint32_t id = 0;
    std::vector<std::string> names;  // the display names
    std::vector<std::string> icons;
    std::string url;
};

class MediaGuide {
  public:
    // Reads a guide; "no TV guide" when the document is none (its root isn't "tv"), else the
    // reader's first error.
    [[nodiscard]] static data::Result<std::shared_ptr<const MediaGuide>> Load(
        std::string_view content);
    [[nodiscard]] static data::Result<std::shared_ptr<const MediaGuide>> LoadFile(
        std::string_view path);
    [[nodiscard]] static data::Result<std::shared_ptr<const MediaGuide>> Read(
        data::XmlReader& reader);

    std::string SourceInfoURL, SourceInfoName, GeneratorInfoName, GeneratorInfoURL;
    std::vector<GuideChannel> Channels;
    std::vector<GuideProgramme> Programs;
    std::vector<GuideProgrammeText> Texts;
    GuideArena Arena;

    std::string_view ChannelID(std::uint32_t index) const { return ids_[index]; }
    // The index of an identifier; none when the guide doesn't know it.
    std::optional<std::uint32_t> FindChannel(std::string_view id) const;
    std::string_view View(GuideText text) const { return Arena.View(text); }
    // The longest display name of the channel entries with that identifier (the first of equal
    // length).
    std::string ChannelTitle(std::string_view id) const;
    // Every identifier that has a channel entry, each once, in document order.
    std::vector<std::string> ChannelIDs() const;

  private:
    std::uint32_t Intern(std::string_view id);

    std::vector<std::string> ids_;
    std::unordered_map<std::string, std::uint32_t> idIndex_;
};

// "20261216060000 +0100": the time in the offset written; none for any other text.
std::optional<GuideTime> ParseGuideTime(std::string_view text);
// ParseGuideTime, logging "MediaGuideTime", the text and the error for an unreadable one; the
// zero time for an empty or unreadable text.
GuideTime MediaGuideTime(std::string_view text);

}  // namespace kestrel::media
