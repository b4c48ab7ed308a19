/*
 * Turns the event stream of an XML reader into flat guide records in one pass. Load and LoadFile
 * differ in where the reader gets its bytes; both hand it to Read, a state machine driven by
 * element depth, the current second-level element and the field being collected. Programme texts
 * go into the arena and leave a small handle behind, while channel identifiers become indexes
 * through Intern. A programme refers to a run of consecutive entries in Texts, so the order of
 * that list must not change.
 */
#include "kestrel/media/core/MediaGuide.h"

#include <algorithm>
#include <cstring>

#include "data/Log.h"
#include "data/Strings.h"

namespace kestrel::media {

namespace {

// The most of one element's text kept.
constexpr std::size_t kMaxGuideText = std::size_t{1} << 20;

// Where in the document the reader is: which second-level element holds it.
enum class GuideSection { Other, Channel, Programme };

// What the text of the third-level element at hand goes to.
enum class GuideField { None, DisplayName, ChannelURL, ProgrammeText };

// There is no bounds test here: the caller makes sure that from + count lies within the text, as
// ParseGuideTime does with its length check. After false, value is half built.
bool ReadGuideDigits(std::string_view text, std::size_t from, std::size_t count, int& value) {
    value = 0;
    for (std::size_t i = from; i < from + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

}  // namespace

// A text never spans two blocks. With 1,048,570 bytes used, a text of 10 would end past the
// block's 1,048,576, so it starts a new block and the last 6 bytes stay unused.
GuideText GuideArena::Add(std::string_view text) {
    if (text.empty()) return {};
    if (blocks_.empty() || used_ + text.size() > blockSizes_.back()) {
        // A text longer than a block gets one of exactly its own size, which is full at once.
        const std::size_t size = std::max(kBlockSize, text.size());
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(size));
        blockSizes_.push_back(size);
        used_ = 0;
    }
    std::memcpy(blocks_.back().get() + used_, text.data(), text.size());
    const GuideText added{static_cast<std::uint32_t>(blocks_.size() - 1),
                          static_cast<std::uint32_t>(used_),
                          static_cast<std::uint32_t>(text.size())};
    used_ += text.size();
    bytes_ += text.size();
    return added;
}

// The view lasts as long as the arena. Only the block number is checked, so a handle must go back
// to the arena that made it.
std::string_view GuideArena::View(GuideText text) const {
    if (text.size == 0 || text.block >= blocks_.size()) return {};
    return std::string_view(blocks_[text.block].get() + text.offset, text.size);
}

data::Time GuideTime::ToTime() const {
    if (seconds == data::Time::kZeroSeconds) return {};
    return data::Time::UnixFixed(seconds, 0, offset);
}

std::optional<GuideTime> ParseGuideTime(std::string_view text) {
    // Year, month, day, hour, minute, second, a blank, the offset's sign, hours and minutes.
    if (text.size() != 20 || text[14] != ' ' || (text[15] != '+' && text[15] != '-'))
        return std::nullopt;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, offsetHours = 0,
        offsetMinutes = 0;
    if (!ReadGuideDigits(text, 0, 4, year) || !ReadGuideDigits(text, 4, 2, month) ||
        !ReadGuideDigits(text, 6, 2, day) || !ReadGuideDigits(text, 8, 2, hour) ||
        !ReadGuideDigits(text, 10, 2, minute) || !ReadGuideDigits(text, 12, 2, second) ||
        !ReadGuideDigits(text, 16, 2, offsetHours) || !ReadGuideDigits(text, 18, 2, offsetMinutes))
        return std::nullopt;
    // DaysInMonth is reached only with a month of 1 to 12, thanks to the tests before it.
    // "20230229" fails here, since that February has 28 days.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > data::DaysInMonth(year, month) ||
        hour > 23 || minute > 59 || second > 59 || offsetHours > 23 || offsetMinutes > 59)
        return std::nullopt;
    // The sign covers hours and minutes alike: -0430 gives -(4 * 3600 + 30 * 60) = -16200.
    // Subtracting it from the local time gives the instant, so 23:59:59 -0430 is 04:29:59 UTC the
    // next day.
    const std::int32_t offset =
        (text[15] == '-' ? -1 : 1) * (offsetHours * 3600 + offsetMinutes * 60);
    const std::int64_t local =
        data::DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    return GuideTime{local - offset, offset};
}

GuideTime MediaGuideTime(std::string_view text) {
    if (text.empty()) return {};
    if (auto parsed = ParseGuideTime(text)) return *parsed;
    data::Log("MediaGuideTime", text, "is no time of the form \"20060102150405 -0700\"");
    return {};
}

// A known identifier keeps its first index, as try_emplace then ignores the new one. Both
// containers grow together, so "a", "b", "a" yield 0, 1, 0.
std::uint32_t MediaGuide::Intern(std::string_view id) {
    const auto [found, added] =
        idIndex_.try_emplace(std::string(id), static_cast<std::uint32_t>(ids_.size()));
    if (added) ids_.emplace_back(id);
    return found->second;
}

// Identifiers used only by programmes are interned too, so an index found here doesn't prove that
// there is a channel entry.
std::optional<std::uint32_t> MediaGuide::FindChannel(std::string_view id) const {
    const auto found = idIndex_.find(std::string(id));
    if (found == idIndex_.end()) return std::nullopt;
    return found->second;
}

// Scans the whole list because an identifier may have several entries. Lengths are in bytes;
// without a match the title is empty.
std::string MediaGuide::ChannelTitle(std::string_view id) const {
    std::string title;
    for (const GuideChannel& channel : Channels) {
        if (ids_[channel.id] != id) continue;
        for (const std::string& name : channel.names) {
            if (name.size() > title.size()) title = name;
        }
    }
    return title;
}

std::vector<std::string> MediaGuide::ChannelIDs() const {
    std::vector<std::string> listed;
    // One flag per interned identifier, so each channel.id is a valid position.
    std::vector<bool> seen(ids_.size());
    for (const GuideChannel& channel : Channels) {
        if (seen[channel.id]) continue;
        seen[channel.id] = true;
        listed.push_back(ids_[channel.id]);
    }
    return listed;
}

data::Result<std::shared_ptr<const MediaGuide>> MediaGuide::Load(std::string_view content) {
    const std::string_view trimmed = data::TrimSpace(content);
    // A plain text search turns away web pages and cut-off guides before any parsing. A page with
    // a "tv" element deeper inside passes it and is refused by the root check in Read.
    const std::size_t open = trimmed.find("<tv");
    if (open == std::string_view::npos || trimmed.find("</tv>", open) == std::string_view::npos)
        return data::Fail("no TV guide");
    auto reader = data::XmlReader::OfText(trimmed);
    return Read(reader);
}

data::Result<std::shared_ptr<const MediaGuide>> MediaGuide::LoadFile(std::string_view path) {
    auto reader = data::XmlReader::OfFile(path);
    if (!reader) return data::Fail(reader.error());
    return Read(*reader);
}

data::Result<std::shared_ptr<const MediaGuide>> MediaGuide::Read(data::XmlReader& reader) {
    auto guide = std::make_shared<MediaGuide>();
    GuideSection section = GuideSection::Other;
    GuideField field = GuideField::None;
    GuideProgrammeText pending;  // the programme text being read
    GuideProgramme programme;
    std::string text;
    bool rooted = false;
    for (;;) {
        auto event = reader.Next();
        if (!event) {
            // Before the root is seen, a reader error means the document is no guide and is kept
            // as the cause; after it, the error is passed on as it is.
            if (!rooted) return data::Fail(data::Error("no TV guide", event.error()));
            return data::Fail(event.error());
        }
        // At a start event the depth includes the element itself, at an end event only those still
        // open: a title starts at 3 and ends at 2.
        const int depth = reader.Depth();
        switch (*event) {
            case data::XmlEvent::StartElement: {
                const std::string& name = reader.Name();
                if (depth == 1) {
                    if (name != "tv") return data::Fail("no TV guide");
                    rooted = true;
                    guide->SourceInfoURL = reader.Attribute("source-info-url");
                    guide->SourceInfoName = reader.Attribute("source-info-name");
                    guide->GeneratorInfoName = reader.Attribute("generator-info-name");
                    guide->GeneratorInfoURL = reader.Attribute("generator-info-url");
                } else if (depth == 2 && name == "channel") {
                    section = GuideSection::Channel;
                    // Added at the start tag, so that the child elements can fill it through
                    // back().
                    guide->Channels.push_back({guide->Intern(reader.Attribute("id")), {}, {}, {}});
                } else if (depth == 2 && name == "programme") {
                    section = GuideSection::Programme;
                    programme = GuideProgramme{};
                    programme.channel = guide->Intern(reader.Attribute("channel"));
                    programme.start = MediaGuideTime(reader.Attribute("start"));
                    programme.stop = MediaGuideTime(reader.Attribute("stop"));
                    programme.date = guide->Arena.Add(reader.Attribute("date"));
                    // The texts that follow are appended from here on, which makes them one
                    // consecutive run.
                    programme.firstText = static_cast<std::uint32_t>(guide->Texts.size());
                } else if (depth == 2) {
                    section = GuideSection::Other;
                } else if (depth == 3 && section == GuideSection::Channel) {
                    if (name == "display-name") field = GuideField::DisplayName;
                    if (name == "url") field = GuideField::ChannelURL;
                    if (name == "icon")
                        guide->Channels.back().icons.emplace_back(reader.Attribute("src"));
                } else if (depth == 3 && section == GuideSection::Programme) {
                    static constexpr std::pair<std::string_view, GuideTextKind> kKinds[] = {
                        {"title", GuideTextKind::Title},
                        {"sub-title", GuideTextKind::SubTitle},
                        {"desc", GuideTextKind::Description},
                        {"category", GuideTextKind::Category},
                        {"episode-num", GuideTextKind::Episode}};
                    // An element that matches no kind leaves the field at None, so its text is
                    // ignored.
                    for (const auto& [element, kind] : kKinds) {
                        if (name != element) continue;
                        field = GuideField::ProgrammeText;
                        pending.kind = kind;
                        pending.attribute = guide->Arena.Add(
                            reader.Attribute(kind == GuideTextKind::Episode ? "system" : "lang"));
                    }
                }
                text.clear();
                break;
            }
            // Text nested deeper than the third level is passed over. The last run is trimmed to
            // the limit: with 1,048,570 bytes held, 6 of a further 100 are taken.
            case data::XmlEvent::Text:
                // Text and CDATA runs may alternate without end: one element keeps a bounded
                // share.
                if (field != GuideField::None && depth == 3 && text.size() < kMaxGuideText)
                    text.append(
                        std::string_view(reader.Text()).substr(0, kMaxGuideText - text.size()));
                break;
            case data::XmlEvent::EndElement:
                if (depth == 2 && field != GuideField::None) {
                    if (field == GuideField::DisplayName)
                        guide->Channels.back().names.push_back(text);
                    if (field == GuideField::ChannelURL) guide->Channels.back().url = text;
                    if (field == GuideField::ProgrammeText) {
                        // An element without text still gets its entry, with a handle of size 0.
                        pending.text = guide->Arena.Add(text);
                        guide->Texts.push_back(pending);
                    }
                    // Without this reset, the text of a following element of no interest would be
                    // stored as this field.
                    field = GuideField::None;
                } else if (depth == 1) {
                    // Only now is the number of texts known: a run that began at 5 with 8 in the
                    // list counts 3.
                    if (section == GuideSection::Programme) {
                        programme.textCount =
                            static_cast<std::uint32_t>(guide->Texts.size()) - programme.firstText;
                        guide->Programs.push_back(programme);
                    }
                    section = GuideSection::Other;
                }
                break;
            case data::XmlEvent::End:
                return std::shared_ptr<const MediaGuide>(std::move(guide));
        }
    }
}

}  // namespace kestrel::media
