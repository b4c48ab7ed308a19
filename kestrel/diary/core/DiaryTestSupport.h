#pragma once
// What the diary's tests share: topics made in one line, a folder of their own, the asker that
// records the notes, and the text of a file as written.

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "data/DirTestFolder.h"
#include "data/JsonZipFile.h"
#include "kestrel/common/core/ScriptedAsker.h"
#include "kestrel/diary/core/DiaryFile.h"

namespace kestrel::testing_support {

using data::testing_support::TempFolder;

inline std::unique_ptr<DiaryTopic> Topic(std::string id, std::string what = "") {
    auto topic = std::make_unique<DiaryTopic>();
    topic->ID = std::move(id);
    topic->What = std::move(what);
    return topic;
}

// The catalogue as text: "a{x} b" is a with the sub-topic x, then b.
inline std::string Shape(const DiaryTopic& topic) {
    std::string out;
    for (const auto& sub : topic.Topics) {
        if (!out.empty()) out += ' ';
        out += sub->ID;
        if (!sub->Topics.empty()) out += "{" + Shape(*sub) + "}";
    }
    return out;
}

// An empty diary as the file holds it, written with four blanks a level for Tabbed.
inline constexpr std::string_view kEmptyDiary = R"({
    "Topic": {
        "ID": "",
        "What": "",
        "Values": null,
        "Topics": null
    },
    "Entries": null,
    "Values": null,
    "Places": null,
    "Option": {
        "ByYear": false,
        "ByQuarter": false,
        "ByMonth": false,
        "ByWeek": false,
        "ByDay": false,
        "ShowMonthName": false,
        "ShowDayName": false,
        "ShowDate": false,
        "ShowTime": false
    }
})";

// The clock of the tests' loads: Monday 10 June 2024 12:00 local time.
inline data::Time TestNow() {
    return data::Time::Date(2024, 6, 10, 12);
}

inline std::string FileBytes(const std::string& path) {
    std::ifstream in(std::filesystem::u8path(path), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline void WriteBytes(const std::string& path, std::string_view bytes) {
    std::ofstream out(std::filesystem::u8path(path), std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The JSON text inside a diary file.
inline std::string DiaryText(const std::string& path) {
    auto text = data::LoadJSONText(path, true);
    return text ? *text : "<" + text.error().Text() + ">";
}

// Text written with four blanks per level, as the file writes it with one TAB per level.
inline std::string Tabbed(std::string_view text) {
    std::string out;
    bool lineStart = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (lineStart && text.substr(i, 4) == "    ") {
            out += '\t';
            i += 3;
            continue;
        }
        lineStart = text[i] == '\n';
        out += text[i];
    }
    return out;
}

// Loads the folder's diary with a recording asker; the notes shown come back in `notes`.
inline std::unique_ptr<Diary> LoadRecorded(const std::string& folder,
                                           std::vector<std::string>& notes) {
    ScriptedAsker asker;
    auto diary = LoadDiary(folder, TestNow(), asker);
    notes = asker.Asked();
    return diary;
}

inline std::vector<std::string> SaveRecorded(Diary* diary) {
    ScriptedAsker asker;
    SaveDiary(diary, asker);
    return asker.Asked();
}

}  // namespace kestrel::testing_support
