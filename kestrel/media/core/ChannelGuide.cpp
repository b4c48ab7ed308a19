/*
 * Turns the programmes of one channel into a flat list of rows and works out how those rows are
 * shown. BuildChannelGuide walks the guide once and puts day and gap rows in front of a programme
 * by comparing it with the channel's previous one. Rows carry no kind field: KindOfRow reads the
 * kind back from the title, and the opening row, the cell texts and the icons all depend on it.
 */
#include "kestrel/media/core/ChannelGuide.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>

#include "data/Interval.h"
#include "data/Strings.h"

namespace kestrel::media {

namespace {

constexpr auto kGuideDay = std::chrono::hours(24);
constexpr auto kLongestQuietTime = std::chrono::minutes(10);

// Keeps the first of equal texts and the order of arrival; the comparison is exact, so a
// difference in case counts.
void AddDistinct(std::vector<std::string>& texts, std::string_view text) {
    if (std::ranges::find(texts, text) == texts.end()) texts.emplace_back(text);
}

std::string TwoDigits(int a, int b, char between) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d%c%02d", a, between, b);
    return text;
}

}  // namespace

GuideRowKind KindOfRow(const ChannelProgram& row) {
    if (row.Title.empty()) return GuideRowKind::Day;
    if (row.Title == kNoProgram) return GuideRowKind::Gap;
    return GuideRowKind::Programme;
}

int CurrentGuideRow(const ChannelGuide& guide, const data::Time& now) {
    const auto& rows = guide.Programs;
    int next = -1;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (KindOfRow(rows[i]) == GuideRowKind::Day) continue;
        // The stop is exclusive: at 21:00 a row from 20:00 to 21:00 no longer matches, and one
        // that starts at 21:00 does.
        if (rows[i].Start <= now && now < rows[i].Stop) return static_cast<int>(i);
        if (next < 0 && now < rows[i].Start) next = static_cast<int>(i);
    }
    // The size is made signed before 1 is taken off, which turns an empty list into -1.
    return next >= 0 ? next : static_cast<int>(rows.size()) - 1;
}

ChannelGuide BuildChannelGuide(const MediaGuide& guide, std::string_view channelID) {
    ChannelGuide built;
    built.Name = {std::string(channelID), guide.ChannelTitle(channelID)};
    const auto channel = guide.FindChannel(channelID);
    if (!channel) return built;
    const GuideProgramme* previous = nullptr;
    data::Time previousStart, previousStop;
    for (const GuideProgramme& programme : guide.Programs) {
        if (programme.channel != *channel) continue;
        const data::Time start = programme.start.ToTime();
        const data::Time stop = programme.stop.ToTime();
        // A new day is tested first, so silence across midnight gives a day row and no gap row.
        // Within a day the pause must exceed ten minutes: after a stop at 14:00 a start at 14:10
        // adds nothing, while one at 14:11 adds a gap from 14:00 to 14:11. Overlapping programmes
        // give a negative pause and no gap.
        if (!previous || start.Day() != previousStart.Day()) {
            const auto [dayStart, dayEnd] = data::Interval(start, kGuideDay);
            built.Programs.push_back({dayStart, dayEnd, "", ""});
        } else if (start.Sub(previousStop) > kLongestQuietTime) {
            built.Programs.push_back({previousStop, start, std::string(kNoProgram), ""});
        }
        // Each kind is gathered apart so that the row's order does not depend on the order of the
        // texts: title News, episode 5 and subtitle Evening reach JoinWords as News, #5, Evening.
        std::vector<std::string> titles, episodes, subTitles, descriptions;
        for (std::uint32_t i = 0; i < programme.textCount; ++i) {
            const GuideProgrammeText& text = guide.Texts[programme.firstText + i];
            const std::string_view value = guide.View(text.text);
            switch (text.kind) {
                case GuideTextKind::Title:
                    AddDistinct(titles, value);
                    break;
                case GuideTextKind::Episode:
                    AddDistinct(episodes, value);
                    break;
                case GuideTextKind::SubTitle:
                    AddDistinct(subTitles, value);
                    break;
                case GuideTextKind::Description:
                    AddDistinct(descriptions, value);
                    break;
                case GuideTextKind::Category:
                    break;
            }
        }
        for (const std::string& episode : episodes)
            titles.push_back("#" + episode);
        titles.insert(titles.end(), subTitles.begin(), subTitles.end());
        std::string description;
        for (const std::string& text : descriptions) {
            if (!description.empty()) description += "\r\n";
            description += text;
        }
        built.Programs.push_back({start, stop, data::JoinWords(titles), std::move(description)});
        previous = &programme;
        previousStart = start;
        previousStop = stop;
    }
    return built;
}

// Both rows span the same day; CurrentGuideRow passes over the day row, so this guide opens at row
// 1, the gap.
ChannelGuide NoProgramGuide(const data::Time& now) {
    const auto [dayStart, dayEnd] = data::Interval(now, kGuideDay);
    ChannelGuide guide;
    guide.Programs.push_back({dayStart, dayEnd, "", ""});
    guide.Programs.push_back({dayStart, dayEnd, std::string(kNoProgram), ""});
    return guide;
}

GuideRowTexts GuideRowCells(const ChannelProgram& row) {
    static constexpr std::array<std::string_view, 7> kWeekdays = {"Sun", "Mon", "Tue", "Wed",
                                                                  "Thu", "Fri", "Sat"};
    const data::CivilTime civil = row.Start.Civil();
    if (KindOfRow(row) == GuideRowKind::Day) {
        char date[32];
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", civil.year, civil.month, civil.day);
        return {std::string(kWeekdays[static_cast<std::size_t>(row.Start.Weekday())]), date};
    }
    std::string program = row.Title;
    // The underscore marks a row that has a description: News is shown as News_.
    if (!row.Description.empty()) program += "_";
    return {TwoDigits(civil.hour, civil.minute, ':'), std::move(program)};
}

GuideRowLook GuideRowStyle(const ChannelProgram& row, const data::Time& now) {
    switch (KindOfRow(row)) {
        case GuideRowKind::Day:
            return {"calendar", true, false};
        case GuideRowKind::Gap:
            return {"sad", false, false};
        case GuideRowKind::Programme:
            break;
    }
    // Both comparisons are strict, so at the exact start or stop the icon is "play" but running
    // stays false.
    if (row.Start > now) return {"red alarm", false, false};
    if (row.Stop < now) return {"blue alarm", false, false};
    return {"play", false, row.Start < now && row.Stop > now};
}

}  // namespace kestrel::media
