/*
 * Turns folder paths into nodes of the library's folder tree and searches those nodes for a file
 * by name and extension. The searches see only entries the tree has already listed, so the path
 * lookups refresh a node before returning it, and the downward search lists folders as it goes.
 * Making folders and reading a file's time go straight to the disk and leave the tree as it was. A
 * null node gives null, false or an empty view, so calls can be chained without checks.
 */
#include "kestrel/books/core/BooksFolders.h"

#include <chrono>
#include <filesystem>
#include <system_error>

#include "data/Dir.h"
#include "data/File.h"
#include "data/Path.h"
#include "data/Strings.h"
#include "kestrel/files/core/MailFolders.h"

namespace kestrel {

data::Dir* BooksFolderByName(std::string_view path, bool create) {
    data::Dir* dir =
        create ? data::LibraryDirTree().MakeDirs(path) : data::LibraryDirTree().GetByName(path);
    // The refresh result is dropped: a folder that can't be read still returns its node.
    if (dir) (void)dir->Refresh(0);
    return dir;
}

data::Dir* BooksKnownFolder(std::string_view path) {
    data::Dir* dir = data::LibraryDirTree().ExistingDir(path);
    if (!dir) return nullptr;
    (void)dir->Refresh(-1);
    return dir;
}

data::File* BooksFindFileIn(data::Dir* dir, std::string_view name, std::string_view ext) {
    if (!dir) return nullptr;
    for (data::File* file : dir->Files()) {
        if (file->Exists() && data::PathEqualID(file->ID, name) &&
            data::PathEqualID(file->Ext, ext)) {
            return file;
        }
    }
    return nullptr;
}

// The folder itself is tried first, so the nearest match wins over one higher up.
data::File* BooksFindFileUp(data::Dir* dir, std::string_view name, std::string_view ext) {
    for (; dir; dir = dir->Parent) {
        if (data::File* file = BooksFindFileIn(dir, name, ext)) return file;
    }
    return nullptr;
}

data::File* BooksFindFileBelow(data::Dir* dir, std::string_view name, std::string_view ext) {
    if (!dir) return nullptr;
    if (!dir->Listed()) (void)dir->Refresh(0);
    for (data::Dir* sub : dir->SubDirs()) {
        if (!sub->Exists() || sub->IsLink()) continue;  // a link may lead back here
        // The listing must come before the search, which reads only scanned entries.
        if (!sub->Listed()) (void)sub->Refresh(0);
        if (data::File* file = BooksFindFileIn(sub, name, ext)) return file;
        // A branch is exhausted before its next sibling: with a/x and b both holding a match and a
        // listed first, the one in a/x is returned.
        if (data::File* found = BooksFindFileBelow(sub, name, ext)) return found;
    }
    return nullptr;
}

bool BooksMakeFolders(std::string_view path) {
    std::error_code error;
    const std::u8string text(reinterpret_cast<const char8_t*>(path.data()), path.size());
    std::filesystem::create_directories(std::filesystem::path(text), error);
    // The error decides, since create_directories also returns false when the folder already
    // exists.
    return !error;
}

data::Time BooksFileModified(std::string_view path) {
    std::error_code error;
    const std::u8string text(reinterpret_cast<const char8_t*>(path.data()), path.size());
    const auto stamp = std::filesystem::last_write_time(std::filesystem::path(text), error);
    if (error) return {};
    const auto since = std::chrono::file_clock::to_sys(stamp).time_since_epoch();
    // Rounding down keeps the nanoseconds from 0 to 999,999,999 even before 1970: -0.25 s becomes
    // -1 s and 750,000,000 ns.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(since);
    const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(since - seconds);
    return data::Time::Unix(seconds.count(), static_cast<std::int32_t>(nanos.count()));
}

void BooksRefreshFolder(data::Dir* dir) {
    if (!dir) return;
    (void)dir->Refresh(0);
    // The books' own lookups walk the library's tree, which may hold the folder as listed before
    // the books file was written (the periods' folders made below it keep it from being listed
    // again): it is read again too.
    data::Dir* known = data::LibraryDirTree().ExistingDir(dir->Title.View());
    if (known && known != dir) (void)known->Refresh(0);
}

bool BooksIsMailFolder(const data::Dir* dir, const MailFolders* mail) {
    return dir && mail && mail->IsMailFolder(BooksFolderPath(dir));
}

std::string_view BooksFolderName(const data::Dir* dir) {
    return dir ? std::string_view(dir->ID) : std::string_view();
}

std::string_view BooksFolderPath(const data::Dir* dir) {
    return dir ? std::string_view(dir->Title) : std::string_view();
}

std::string_view BooksFilePath(const data::File* file) {
    return file ? std::string_view(file->Title) : std::string_view();
}

data::Dir* BooksFileFolder(const data::File* file) {
    return file ? file->Parent : nullptr;
}

}  // namespace kestrel
