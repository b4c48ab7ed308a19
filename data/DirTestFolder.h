#pragma once
// Tests of the folder mirror: a temporary folder of their own on disk, reached through a tree of
// the real drives (so the drive roots of the platform are part of every test).

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "data/Dir.h"
#include "data/Path.h"
#include "data/ToolBox.h"

namespace data::testing_support {

// Rules whose switches a test sets.
class SwitchedRules : public DirRules {
  public:
    std::atomic<bool> showHidden{false};
    bool ShowHidden() const override { return showHidden; }
};

class TempFolder {
  public:
    TempFolder() {
        path = std::filesystem::temp_directory_path() /
               ("kestrel-dir-" + std::to_string(RandomNumber()));
        std::filesystem::create_directories(path);
        text = path.string();
        while (text.size() > 3 && (text.back() == '/' || text.back() == '\\'))
            text.pop_back();
    }
    ~TempFolder() {
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string operator/(std::string_view name) const { return JoinPath(text, name); }
    std::filesystem::path Fs(std::string_view relative) const {
        return path / std::filesystem::path(std::u8string(
                          reinterpret_cast<const char8_t*>(relative.data()), relative.size()));
    }
    void Write(std::string_view relative, std::string_view bytes = "x") const {
        std::ofstream(Fs(relative), std::ios::binary) << bytes;
    }
    void MakeDirs(std::string_view relative) const {
        std::filesystem::create_directories(Fs(relative));
    }

    std::filesystem::path path;
    std::string text;
};

// A tree for measurements: 10 folders of 100 folders, each holding 100 files.
inline void MakeGeneratedTree(const TempFolder& temp) {
    for (int a = 0; a < 10; ++a) {
        for (int b = 0; b < 100; ++b) {
            // Appended, not "d" + ...: GCC 12 at -O2 sees an overlap in the inlined insert.
            std::string folder = "d";
            folder += std::to_string(a);
            folder += "/e";
            folder += std::to_string(b);
            temp.MakeDirs(folder);
            for (int f = 0; f < 100; ++f)
                temp.Write(folder + "/file" + std::to_string(f) + ".txt", "x");
        }
    }
}

inline std::vector<std::string> Names(const Snapshot<File>& files, bool existing) {
    std::vector<std::string> names;
    for (const File* file : files) {
        if (file->Exists() == existing) names.push_back(file->IDE());
    }
    std::sort(names.begin(), names.end());
    return names;
}

inline std::vector<std::string> IDs(const Snapshot<Dir>& dirs) {
    std::vector<std::string> ids;
    for (const Dir* dir : dirs)
        ids.push_back(dir->ID.Str());
    return ids;
}

}  // namespace data::testing_support
