#pragma once
// The diary file: "Kestrel.Diary.kst" in the diary's folder, a compressed data file whose one
// member "Kestrel.json" holds the diary, and beside it "Kestrel.html", the page that shows a text.
//
// Loading never fails: a missing file gives an empty diary that the first save creates; a file
// that can't be read is set aside under its dated name before anything is written, and the user is
// told; a folder that can be neither found nor made gives an empty diary that is never written.
// The diary is marked changed from loading on, so every save writes it.

#include <memory>
#include <string>
#include <string_view>

#include "data/Time.h"
#include "kestrel/diary/core/Diary.h"

namespace kestrel {

class Asker;

// The folder the program keeps its diary in; tests load and save in a folder of their own.
inline constexpr std::string_view kDiaryFolder = "C:\\Kestrel";

// The diary file and the display page of a folder.
std::string DiaryFilePath(std::string_view folder);
std::string DiaryDisplayPath(std::string_view folder);

// Loads the diary of the folder, making the folder when it is missing. Problems go to the user as
// one warning note (the asker's): "!ERROR loading <path>", the error on the next line, and for a
// file that could not be read a line naming the dated copy it was set aside as. `now` dates that
// copy.
std::unique_ptr<Diary> LoadDiary(std::string_view folder, const data::Time& now, Asker& asker);

// Writes the diary when it is changed and has a file it may write; a failure is told to the user
// ("!ERROR saving <path>" and the error) and leaves the former file in place.
void SaveDiary(Diary* diary, Asker& asker);

// The diary's JSON in its file (compressed, replacing the file in one step).
[[nodiscard]] data::Status WriteDiaryFile(const Diary& diary, std::string_view path);

}  // namespace kestrel
