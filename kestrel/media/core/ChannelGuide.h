#pragma once
// The rows the guide pane shows for one channel: its programmes in document order, a day row
// before the first programme of each day of the month and a "No program" row for every gap of
// more than ten minutes. Built once a channel is first chosen, kept for the run and written to the
// guide archive at exit.

#include <string>
#include <string_view>
#include <vector>

#include "data/Fields.h"
#include "data/Time.h"
#include "kestrel/media/core/MediaGuide.h"

namespace kestrel::media {

inline constexpr std::string_view kNoProgram = "No program";

// A row: a day row has an empty title, a gap row the title "No program".
struct ChannelProgram {
    data::Time Start, Stop;
    std::string Title, Description;
    bool operator==(const ChannelProgram&) const = default;
    static constexpr auto Fields() {
        using T = ChannelProgram;
        return std::tuple{data::Field("Start", &T::Start), data::Field("Stop", &T::Stop),
                          data::Field("Title", &T::Title),
                          data::Field("Description", &T::Description)};
    }
};

struct ChannelName {
    std::string ID, Title;
    static constexpr auto Fields() {
        return std::tuple{data::Field("ID", &ChannelName::ID),
                          data::Field("Title", &ChannelName::Title)};
    }
};

struct ChannelGuide {
    ChannelName Name;
    std::vector<ChannelProgram> Programs;
    static constexpr auto Fields() {
        return std::tuple{data::Embed(&ChannelGuide::Name),
                          data::Field("Programs", &ChannelGuide::Programs)};
    }
};

enum class GuideRowKind { Day, Gap, Programme };
GuideRowKind KindOfRow(const ChannelProgram& row);

// The row a channel's guide opens at: the first programme or gap that runs at `now`, else the
// first one that starts after it, else the last row; -1 without rows.
int CurrentGuideRow(const ChannelGuide& guide, const data::Time& now);

// The rows of a channel from its guide.
ChannelGuide BuildChannelGuide(const MediaGuide& guide, std::string_view channelID);
// The rows shown for a channel without a guide: today's day row and a gap over the whole day.
ChannelGuide NoProgramGuide(const data::Time& now);

// The texts of a row's two columns ("Time", "Program") as the pane shows them.
struct GuideRowTexts {
    std::string time, program;
    bool operator==(const GuideRowTexts&) const = default;
};
GuideRowTexts GuideRowCells(const ChannelProgram& row);

// How a row is drawn at `now`: its icon ("calendar" a day, "sad" a gap, "red alarm" a programme to
// come, "blue alarm" one past, "play" one on now) and whether it is a day row or a programme on
// now.
struct GuideRowLook {
    std::string icon;
    bool day = false, running = false;
    bool operator==(const GuideRowLook&) const = default;
};
GuideRowLook GuideRowStyle(const ChannelProgram& row, const data::Time& now);

}  // namespace kestrel::media
