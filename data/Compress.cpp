/*
 * Packs data or a file into a zip archive that is built whole in memory and then saved as
 * FileName.
 */
#include "data/Compress.h"

#include "data/FileSystem.h"
#include "data/Path.h"
#include "data/Zip.h"

namespace data {

Status ZipFile::Set(std::string_view dirName, std::string_view fileName,
                    std::string_view data) const {
    auto archive = ZipSingleEntry(JoinPath(dirName, fileName), data);
    if (!archive) return Fail(Error("write " + FileName, archive.error()));
    return SaveFileAtomically(FileName, *archive);
}

Status ZipFile::Import(std::string_view fromDirName, std::string_view toDirName,
                       std::string_view fileName, bool move) const {
    const std::string source = JoinPath(fromDirName, fileName);
    auto content = ReadWholeFile(source, kMaxZipEntrySize);
    if (!content) return Fail(content.error());
    // Returning here on failure keeps the source: with move, it is deleted only after the archive
    // has been saved.
    if (auto status = Set(toDirName, fileName, *content); !status) return status;
    if (move) return RemoveFile(source);
    return {};
}

}  // namespace data
