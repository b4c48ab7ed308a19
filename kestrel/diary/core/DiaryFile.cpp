/*
 * Loads a diary from its folder and writes it back, turning failures into notes to the user.
 * LoadDiary returns a diary on every path and uses its writable flag to tell SaveDiary whether the
 * file may be replaced. A file that can't be read must be moved aside before that flag may stay
 * on, since the next save writes to the same path.
 */
#include "kestrel/diary/core/DiaryFile.h"

#include "data/FileOps.h"
#include "data/FileSystem.h"
#include "data/JsonZipFile.h"
#include "data/Path.h"
#include "data/TimeHelpers.h"
#include "kestrel/common/core/Ask.h"

namespace kestrel {

namespace {

constexpr std::string_view kDiaryFileName = "Kestrel.Diary.kst";
constexpr std::string_view kDisplayFileName = "Kestrel.html";

std::string LoadNote(std::string_view path, const data::Error& error) {
    return "!ERROR loading " + std::string(path) + "\n" + error.Text();
}

// Moves an unreadable diary file to its dated name, never over another file.
data::Result<std::string> SetAside(const std::string& path, const data::Time& now) {
    return data::MoveToDatedName(path, data::TimeStamp(now));
}

}  // namespace

std::string DiaryFilePath(std::string_view folder) {
    return data::JoinPath(folder, kDiaryFileName);
}

std::string DiaryDisplayPath(std::string_view folder) {
    return data::JoinPath(folder, kDisplayFileName);
}

std::unique_ptr<Diary> LoadDiary(std::string_view folder, const data::Time& now, Asker& asker) {
    auto diary = std::make_unique<Diary>();
    const std::string path = DiaryFilePath(folder);
    // Set before anything can fail, so that even an empty diary knows where to save.
    diary->SetPaths(path, DiaryDisplayPath(folder));
    diary->MarkChanged();

    if (!data::DirExists(folder)) {
        if (auto made = data::MakeDirs(folder); !made) {
            // With no folder there is nowhere to write, so SaveDiary will return early for this
            // diary.
            diary->SetWritable(false);
            asker.Note(LoadNote(path, made.error()));
            return diary;
        }
    }

    auto text = data::LoadJSONText(path, true);
    // A failure to read the text and a failure to parse it end up in one status, so both take the
    // same path below.
    data::Status read =
        text ? data::FromJson(*text, *diary) : data::Status(data::Fail(text.error()));
    if (read) {
        // The file holds no back links, so they are rebuilt before anyone gets the diary.
        diary->SetParents();
        return diary;
    }
    // Drops whatever the failed read left in the stored fields.
    diary->Clear();
    // Tested before setting aside, as a missing file has nothing to move and is no reason for a
    // note.
    if (read.error().IsNotFound()) return diary;  // a new diary: the first save creates the file

    std::string note = LoadNote(path, read.error());
    if (auto copy = SetAside(path, now)) {
        note += "\nThe file was set aside as " + *copy;
    } else {
        // Saving would write over the only copy of what the user wrote.
        diary->SetWritable(false);
        note += "\nThe file could not be set aside (" + copy.error().Text() +
                "); the diary will not be saved over it";
    }
    asker.Note(note);
    return diary;
}

data::Status WriteDiaryFile(const Diary& diary, std::string_view path) {
    return data::SaveJSON(path, diary, true);
}

void SaveDiary(Diary* diary, Asker& asker) {
    // Null is tested first because the other tests dereference the diary. The changed flag is not
    // reset after a write, so a later call writes again.
    if (!diary || !diary->IsChanged() || !diary->Writable() || diary->Path().empty()) return;
    if (auto saved = WriteDiaryFile(*diary, diary->Path()); !saved) {
        asker.Note("!ERROR saving " + diary->Path() + "\n" + saved.error().Text());
    }
}

}  // namespace kestrel
