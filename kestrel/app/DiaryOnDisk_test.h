#pragma once
// The diary's folder of the test prefix (C:\Kestrel) as Kestrel.exe's tests handle it: emptied
// away for a test and put back afterwards, and the archive read back.

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "data/Utf.h"
#include "data/Zip.h"
#include "kestrel/common/core/FolderSetAside_test.h"
#include "kestrel/diary/core/DiaryFile.h"
#include "kestrel/diary/core/DiaryTestSupport.h"

namespace kestrel {

// The diary's folder, emptied away for the test; what was there is put back afterwards.
class PrivateDiaryFolder {
  public:
    PrivateDiaryFolder() : folder_(data::Wide(kDiaryFolder), L".kept-by-diary-tests") {}

    // The folder's file names.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        std::error_code ignored;
        for (const std::filesystem::directory_entry& entry :
             std::filesystem::directory_iterator(folder_.Folder(), ignored))
            names.push_back(data::Utf8(entry.path().filename().wstring()));
        std::sort(names.begin(), names.end());
        return names;
    }

  private:
    FolderSetAside folder_;
};

// The archive's member names and the text of its only member.
struct DiaryArchive {
    std::vector<std::string> members;
    std::string text;
};
inline DiaryArchive ReadArchive(const std::string& path) {
    DiaryArchive archive;
    auto reader = data::ZipReader::Open(testing_support::FileBytes(path));
    if (!reader) return archive;
    for (const data::ZipEntry& entry : reader->Entries())
        archive.members.push_back(entry.Name);
    if (archive.members.size() == 1) archive.text = reader->Read(reader->Entries()[0]).value_or("");
    return archive;
}

}  // namespace kestrel
