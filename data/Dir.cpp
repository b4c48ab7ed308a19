#include "data/Dir.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "data/Assert.h"
#include "data/FileSystem.h"
#include "data/Log.h"
#include "data/Path.h"
#include "data/WildCard.h"

namespace data {
namespace fs = std::filesystem;

namespace {

fs::path FsPath(std::string_view utf8) {
    return fs::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

std::string Utf8Text(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
    return lower;
}

Time TimeOf(fs::file_time_type stamp) {
    const auto since = std::chrono::file_clock::to_sys(stamp).time_since_epoch();
    const auto seconds = std::chrono::floor<std::chrono::seconds>(since);
    const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(since - seconds);
    return Time::Unix(seconds.count(), static_cast<std::int32_t>(nanos.count()), Time::Zone::Local);
}

// Entries a listing never records: hidden names, the system's own folders and files, programs.
bool Skipped(const std::string& lower, bool isDir) {
    if (lower.empty() || lower[0] == '.') return true;
    if (isDir) return lower == "$recycle.bin" || lower == "system volume information";
    if (lower == "thumbs.db" || lower == "desktop.ini") return true;
    if (lower.size() < 4) return true;
    const std::string_view tail = std::string_view(lower).substr(lower.size() - 4);
    for (const std::string_view ext : {".exe", ".com", ".sys", ".dll", ".pdb", ".bat"}) {
        if (tail == ext) return true;
    }
    return false;
}

}  // namespace

Dir::Dir(std::string id, std::string title, Dir* parent)
    : ID(std::move(id)), Title(std::move(title)), Parent(parent) {}

std::unique_ptr<Dir> Dir::NewTop(std::string id, std::string title) {
    auto dir = std::make_unique<Dir>(std::move(id), std::move(title), nullptr);
    dir->exists_ = true;
    return dir;
}

Time Dir::Modified() const {
    if (!Parent) return modified_;
    std::lock_guard lock(Parent->mutex_);
    return modified_;
}

std::vector<Dir*> Dir::SubDirs() {
    std::lock_guard lock(mutex_);
    std::vector<Dir*> dirs;
    dirs.reserve(dirs_.size());
    for (const auto& dir : dirs_)
        dirs.push_back(dir.get());
    return dirs;
}

std::vector<File*> Dir::Files() {
    std::lock_guard lock(mutex_);
    std::vector<File*> files;
    files.reserve(files_.size());
    for (const auto& file : files_)
        files.push_back(file.get());
    return files;
}

Dir* Dir::FindSubDirLocked(std::string_view dirName) {
    for (const auto& dir : dirs_) {
        if (PathEqualID(dir->ID, dirName)) return dir.get();
    }
    return nullptr;
}

Dir* Dir::MakeSubDir(std::string_view dirName) {
    std::lock_guard lock(mutex_);
    if (Dir* found = FindSubDirLocked(dirName)) return found;
    std::error_code error;
    fs::create_directory(FsPath(JoinPath(Title, dirName)), error);
    if (error) Log("MakeSubDir", "ERROR =", error.message());
    (void)OpenLocked(1);
    Dir* found = FindSubDirLocked(dirName);
    if (!found) Assert("MakeSubDir", false);
    return found;
}

bool Dir::Open(int depth) {
    std::lock_guard lock(mutex_);
    return OpenLocked(depth);
}

bool Dir::Refresh(std::int64_t msec) {
    std::lock_guard lock(mutex_);
    const auto now = std::chrono::steady_clock::now();
    if (hasSynced_ && now - synced_ < std::chrono::milliseconds(msec)) return false;
    return OpenLocked(0);
}

bool Dir::OpenLocked(int depth) {
    const bool relisting = done_;
    if (!relisting) {
        // Records handed out before the first listing stay alive, out of the lists.
        for (auto& dir : dirs_)
            retired_.push_back(std::move(dir));
        for (auto& file : files_)
            retiredFiles_.push_back(std::move(file));
        dirs_.clear();
        files_.clear();
    }

    const fs::path path = FsPath(Title);
    std::error_code error;
    if (exists_ && !fs::exists(path, error) && !error) fs::create_directories(path, error);

    fs::directory_iterator it(path, error);
    if (error) return false;

    bool changed = false;
    std::vector<bool> dirWas, fileWas;
    if (relisting) {
        for (auto& dir : dirs_) {
            dirWas.push_back(dir->exists_);
            dir->exists_ = false;
        }
        for (auto& file : files_) {
            fileWas.push_back(file->Exists());
            file->SetExists(false);
        }
    }

    for (; it != fs::directory_iterator(); it.increment(error)) {
        const fs::directory_entry& entry = *it;
        const std::string name = Utf8Text(entry.path().filename());
        const std::string lower = Lower(name);
        std::error_code entryError;
        const bool isDir = entry.is_directory(entryError);
        if (Skipped(lower, isDir)) continue;
        const Time modified = TimeOf(entry.last_write_time(entryError));

        if (isDir) {
            if (Dir* known = FindSubDirLocked(name)) {
                known->exists_ = true;
                if (known->modified_ != modified) changed = true;
                known->modified_ = modified;
                continue;
            }
            auto dir = std::make_unique<Dir>(name, JoinPath(Title, name), this);
            dir->modified_ = modified;
            dir->exists_ = true;
            dirs_.push_back(std::move(dir));
            changed = true;
            continue;
        }

        const PathParts parts = SplitPath(name);
        if (parts.Name.empty() || parts.Extension.empty()) continue;
        const std::int64_t size = static_cast<std::int64_t>(entry.file_size(entryError));
        File* known = nullptr;
        for (const auto& file : files_) {
            if (PathEqualID(file->ID, parts.Name) && PathEqualID(file->Ext, parts.Extension)) {
                known = file.get();
                break;
            }
        }
        if (known) {
            known->SetExists(true);
            if (known->Modified != modified || known->Size != size) changed = true;
            known->Modified = modified;
            known->Size = size;
            continue;
        }
        auto file = std::make_unique<File>();
        file->ID = parts.Name;
        file->Title = JoinPath(Title, name);
        file->Ext = parts.Extension;
        file->Modified = modified;
        file->Size = size;
        file->Parent = this;
        file->SetExists(true);
        files_.push_back(std::move(file));
        changed = true;
    }

    if (relisting) {
        for (std::size_t i = 0; i < dirWas.size(); ++i) {
            if (dirs_[i]->exists_) continue;
            if (dirWas[i]) changed = true;
            std::lock_guard childLock(dirs_[i]->mutex_);
            dirs_[i]->MarkAsDeletedLocked();
        }
        for (std::size_t i = 0; i < fileWas.size(); ++i) {
            if (fileWas[i] && !files_[i]->Exists()) changed = true;
        }
    }

    std::int64_t total = 0;
    for (const auto& file : files_)
        total += file->Size;
    size_ = total;
    done_ = true;
    SortLocked();

    if (depth > 0) {
        for (const auto& dir : dirs_) {
            std::lock_guard childLock(dir->mutex_);
            if (dir->OpenLocked(depth - 1)) changed = true;
        }
    }

    synced_ = std::chrono::steady_clock::now();
    hasSynced_ = true;
    return changed;
}

void Dir::Sort() {
    std::lock_guard lock(mutex_);
    SortLocked();
}

void Dir::SortLocked() {
    std::stable_sort(dirs_.begin(), dirs_.end(),
                     [](const auto& a, const auto& b) { return Lower(a->ID) < Lower(b->ID); });
}

void Dir::MarkAsDeleted() {
    std::lock_guard lock(mutex_);
    MarkAsDeletedLocked();
}

void Dir::MarkAsDeletedLocked() {
    for (const auto& file : files_)
        file->SetExists(false);
    for (const auto& dir : dirs_) {
        dir->exists_ = false;
        std::lock_guard childLock(dir->mutex_);
        dir->MarkAsDeletedLocked();
    }
}

bool Dir::IsEmpty(bool recursive) {
    std::lock_guard lock(mutex_);
    return IsEmptyLocked(recursive);
}

bool Dir::IsEmptyLocked(bool recursive) {
    if (files_.empty()) return true;
    for (const auto& file : files_) {
        if (file->Exists()) return false;
    }
    if (!recursive) return true;
    for (const auto& dir : dirs_) {
        std::lock_guard childLock(dir->mutex_);
        if (!dir->IsEmptyLocked(true)) return false;
    }
    return true;
}

File* Dir::FileRecord(std::string_view id, std::string_view ext) {
    std::lock_guard lock(mutex_);
    for (const auto& file : files_) {
        if (PathEqualID(file->ID, id) && PathEqualID(file->Ext, ext)) return file.get();
    }
    auto file = std::make_unique<File>();
    file->ID = std::string(id);
    file->Title = JoinPath(Title, PathID(std::string(id) + "." + std::string(ext)));
    file->Ext = PathID(ext);
    file->Modified = Now();
    file->Parent = this;
    files_.push_back(std::move(file));
    return files_.back().get();
}

std::string File::Content() const {
    Result<std::string> content = ReadWholeFile(Title, std::uint64_t{1} << 31);
    return content ? std::move(*content) : std::string();
}

DirTree::DirTree(std::vector<std::unique_ptr<Dir>> dirs) : topdirs_(std::move(dirs)) {
    if (!topdirs_.empty()) return;
    for (const std::string& root : DriveNames()) {
        topdirs_.push_back(Dir::NewTop(root.substr(0, 1), root));
    }
}

std::vector<Dir*> DirTree::TopDirs() const {
    std::vector<Dir*> dirs;
    for (const auto& dir : topdirs_)
        dirs.push_back(dir.get());
    return dirs;
}

Dir* DirTree::GetByName(std::string_view dirName, bool create) {
    const std::vector<std::string> levels = PathLevels(dirName);
    if (levels.empty()) return nullptr;
    Dir* node = nullptr;
    for (const auto& top : topdirs_) {
        if (PathEqualID(top->ID, levels[0])) {
            node = top.get();
            break;
        }
    }
    if (!node) return nullptr;
    for (std::size_t i = 1; i < levels.size(); ++i) {
        (void)node->Refresh(10);
        Dir* next;
        {
            std::lock_guard lock(node->mutex_);
            next = node->FindSubDirLocked(levels[i]);
        }
        if (!next) {
            if (!create) return nullptr;
            next = node->MakeSubDir(levels[i]);
            if (!next) return nullptr;
        }
        node = next;
    }
    return node;
}

DirTree& LibraryDirTree() {
    static DirTree tree;
    return tree;
}

bool DirIsEmpty(std::string_view name) {
    std::error_code error;
    fs::directory_iterator it(FsPath(name), error);
    if (error) return true;
    return it == fs::directory_iterator();
}

bool DeleteDir(std::string_view dirName, bool isEmpty) {
    std::error_code error;
    if (isEmpty) {
        if (!DirIsEmpty(dirName)) return false;
        return fs::remove(FsPath(dirName), error) && !error;
    }
    fs::remove_all(FsPath(dirName), error);
    return !error;
}

bool SetFileLine(std::string_view fileName, std::string_view wildCard,
                 const std::vector<std::string>& fields) {
    Result<std::string> content = ReadWholeFile(fileName, std::uint64_t{1} << 31);
    const std::string text = content ? std::move(*content) : std::string();
    std::vector<std::string> lines;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        std::string_view line = std::string_view(text).substr(
            start, end == std::string::npos ? std::string::npos : end - start);
        while (!line.empty() && line.front() == '\r')
            line.remove_prefix(1);
        while (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.emplace_back(line);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    for (std::string& line : lines) {
        const std::optional<Strings> found = IsWildcard(line, wildCard);
        if (!found || found->size() != fields.size()) continue;
        line = Strings(fields).Wildcard(wildCard);
        std::string out;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (i > 0) out += "\r\n";
            out += lines[i];
        }
        std::ofstream(FsPath(fileName), std::ios::binary | std::ios::trunc) << out;
        return true;
    }
    return false;
}

}  // namespace data
