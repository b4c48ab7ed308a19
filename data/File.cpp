/*
 * Ties a file record's in-memory fields to the file on disk. Size, time and existence are answered
 * from the fields, while content is read from the disk at each call. Writes, renames and deletes
 * act on the disk first and store the outcome in the fields afterwards, so a refused write or
 * rename leaves the record as it was. Moves and deletes pass through the rules of Parent, or
 * LibraryRules for a record without one. The sibling searches walk a snapshot of Parent's list.
 */
#include "data/File.h"

#include <algorithm>

#include "data/Dir.h"
#include "data/FileOps.h"
#include "data/FileSystem.h"
#include "data/Log.h"
#include "data/Path.h"
#include "data/Strings.h"
#include "data/TimeHelpers.h"

namespace data {

namespace {

constexpr std::int64_t kHashPart = 65536;

}  // namespace

File::File(Dir* parent, std::string_view id, std::string_view ext, std::string_view title)
    : ID(id), Title(title), Ext(ext), Parent(parent) {}

std::string File::IDE() const {
    const std::string_view ext = Ext.View();
    return ext.empty() ? ID.Str() : ID.Str() + "." + std::string(ext);
}

std::string File::DiskName() const {
    return std::string(PathName(Title.View()));
}

bool File::IsHidden() const {
    return (Parent && Parent->IsHidden()) || HiddenName();
}

bool File::IsInDir(const Dir* dir) const {
    return dir && dir->ContainsDir(Parent);
}

std::string File::RelativePath(const Dir* dir) const {
    if (!Parent) return IDE();
    const std::string folder = Parent->RelativePath(dir);
    if (folder.empty()) return IDE();
    return folder + PathSeparator(Title.View()) + IDE();
}

std::string File::URL(const Dir* dir) const {
    std::string url = RelativePath(dir);
    std::replace(url.begin(), url.end(), '\\', '/');
    return url;
}

// An unreadable file and an empty one give the same result, so Lines, Cached and ContentHash can't
// tell them apart either.
std::string File::Content() const {
    Result<std::string> content = ReadWholeFile(Title.View(), std::uint64_t{1} << 40);
    return content ? std::move(*content) : std::string();
}

bool File::SetContent(std::string_view bytes) {
    if (!data::SetFileContent(Title.View(), bytes)) return false;
    SetExists(true);
    // This is the program's clock, not the stamp the disk gave the file; LastModified replaces it
    // with the disk's own.
    SetModifiedField(Now());
    SetSize(static_cast<std::int64_t>(bytes.size()));
    return true;
}

std::vector<std::string> File::Lines() const {
    return SplitLines(Content());
}

void File::SetLines(const std::vector<std::string>& lines) {
    (void)SetContent(JoinLines(lines));
}

std::string File::Read(std::int64_t offset, std::int64_t size) const {
    // The size is loaded once because another thread may change it between the checks. With 100
    // recorded bytes, offset 90 and size 50 are cut to 10 bytes; subtracting from the recorded
    // size also avoids overflow in offset + size.
    const std::int64_t recorded = Size();
    if (offset < 0 || size <= 0 || offset >= recorded) return {};
    size = std::min(size, recorded - offset);
    if (offset == 0 && size == recorded) return Content();
    return ReadFileRange(Title.View(), offset, size);
}

std::string File::ReadLast(std::int64_t size) const {
    // For 30 of 100 bytes the offset is 70. Asking for 200 would start at -100, so it is raised to
    // 0 and Read returns the whole file.
    return Read(std::max<std::int64_t>(Size() - size, 0), size);
}

// Age is judged by the recorded time, not the disk's. A successful SetContent renews that time, so
// later calls within the timeout skip the maker; after a failed write the record stays stale and
// the next call runs the maker again.
std::string File::Cached(Duration timeout, const std::function<std::string()>& maker) {
    if (Exists() && Now() < Modified().Add(timeout)) return Content();
    std::string content = maker();
    (void)SetContent(content);
    return content;
}

Time File::LastModified() {
    const Time onDisk = PathModified(Title.View());
    // A zero time means the disk gave none, and the earlier recorded time is kept.
    if (!onDisk.IsZero()) SetModifiedField(onDisk);
    return onDisk;
}

void File::SetModified(const Time& time) {
    if (!Exists()) return;
    if (Status set = SetPathModified(Title.View(), time); !set) {
        Log("SetModified", Title.View(), set.error());
        return;
    }
    SetModifiedField(time);
}

void File::Touch() {
    SetModified(Now());
}

bool File::SetIDE(std::string_view name) {
    if (IsBlank(name) || !Parent) return false;
    if (!CheckEntryName(name)) return false;
    const std::string folder = Parent->Title.Str();
    const std::string path = JoinPath(folder, name);
    // Splitting the joined path again catches names that would leave the folder: a name with a
    // separator yields a deeper Folder than Parent's and is refused before anything moves.
    const PathParts parts = SplitPath(path);
    if (IsBlank(parts.Folder) || IsBlank(parts.Name) || IsBlank(parts.Extension) ||
        parts.Folder != folder) {
        return false;
    }
    if (!Parent->Rules().MovePath(Title.View(), path)) return false;
    ID.Set(parts.Name);
    Ext.Set(parts.Extension);
    Title.Set(path);
    return true;
}

bool File::SetID(std::string_view id) {
    // An unchanged ID succeeds before any other check, even without a Parent.
    if (ID == id) return true;
    return SetIDE(std::string(id) + "." + Ext.Str());
}

Status File::Rename(std::string_view path) {
    DirRules& rules = Parent ? Parent->Rules() : LibraryRules();
    if (Status moved = rules.MovePath(Title.View(), path); !moved) return moved;
    const PathParts parts = SplitPath(path);
    // After a move to another folder the fields keep the old path, since this record belongs to
    // Parent's list.
    if (Parent && parts.Folder == Parent->Title.View()) {
        ID.Set(parts.Name);
        Ext.Set(parts.Extension);
        Title.Set(path);
    }
    return {};
}

Status File::Delete() {
    if (!Exists()) return {};
    DirRules& rules = Parent ? Parent->Rules() : LibraryRules();
    if (Status deleted = rules.DeletePath(Title.View()); !deleted) {
        Log("File.Delete", Title.View(), deleted.error());
        // The delete may have failed because the file was already gone, so the disk is asked
        // again; the error is returned either way.
        SetExists(FileExists(Title.View()));
        return deleted;
    }
    SetExists(false);
    return {};
}

Status File::Trash() {
    if (!Exists()) return {};
    DirRules& rules = Parent ? Parent->Rules() : LibraryRules();
    if (rules.PermanentDelete()) return Delete();
    if (Status recycled = rules.Recycle(Title.View(), false); !recycled) return recycled;
    SetExists(false);
    return {};
}

std::unique_ptr<File> File::NewVersion() const {
    // Cutting at "#" makes a version of a version replace the stamp instead of adding a second
    // one. The new record's ID is this bare part; the stamp is only in its Title, and its Exists
    // stays false.
    const std::string id = StringBefore(ID.View(), "#");
    const std::string name = id + "#" + TimeStampNow() + (Ext.empty() ? "" : "." + Ext.Str());
    const std::string folder = Parent ? Parent->Title.Str() : SplitPath(Title.View()).Folder;
    auto version = std::make_unique<File>(Parent, id, Ext.View(), JoinPath(folder, name));
    version->SetSize(Size());
    version->SetHiddenName(HiddenName());
    version->SetModifiedField(Now());
    return version;
}

namespace {

int PlaceIn(const std::vector<File*>& files, const File* file) {
    const auto found = std::find(files.begin(), files.end(), file);
    return found == files.end() ? -1 : static_cast<int>(found - files.begin());
}

}  // namespace

File* File::NextFile(bool wrapAround, const Filter& filter) const {
    if (!Parent) return nullptr;
    const Snapshot<File> list = Parent->Files();
    const std::vector<File*>& files = list.Items();
    const int place = PlaceIn(files, this);
    const auto accepted = [&](const File* file) { return !filter || filter(file); };
    // With five files and this one at index 3, index 4 is tried, then on wrap-around 0 to 3, so
    // the file itself can be the answer. A record not in the list has place -1 and searches from
    // the start.
    for (int i = place + 1; i < static_cast<int>(files.size()); ++i) {
        if (accepted(files[static_cast<std::size_t>(i)])) return files[static_cast<std::size_t>(i)];
    }
    if (!wrapAround || place < 0) return nullptr;
    for (int i = 0; i <= place; ++i) {
        if (accepted(files[static_cast<std::size_t>(i)])) return files[static_cast<std::size_t>(i)];
    }
    return nullptr;
}

File* File::PrevFile(bool wrapAround, const Filter& filter) const {
    if (!Parent) return nullptr;
    const Snapshot<File> list = Parent->Files();
    const std::vector<File*>& files = list.Items();
    const int place = PlaceIn(files, this);
    const auto accepted = [&](const File* file) { return !filter || filter(file); };
    for (int i = place - 1; i >= 0; --i) {
        if (accepted(files[static_cast<std::size_t>(i)])) return files[static_cast<std::size_t>(i)];
    }
    if (!wrapAround) return nullptr;
    // From index 1 of five, the order is 0, then 4, 3, 2 and 1. An unlisted record finds nothing
    // without wrap-around, and with it searches the whole list backwards.
    const int stop = place < 0 ? 0 : place;
    for (int i = static_cast<int>(files.size()) - 1; i >= stop; --i) {
        if (accepted(files[static_cast<std::size_t>(i)])) return files[static_cast<std::size_t>(i)];
    }
    return nullptr;
}

std::uint64_t FoldHash(std::string_view bytes, std::uint64_t start, std::size_t offset) {
    std::uint64_t hash = start;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        hash ^= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[i]))
                << ((offset + i) % 25);
    }
    return hash;
}

std::uint64_t File::NameHash() const {
    return FoldHash(Title.View());
}

std::uint64_t File::ContentHash() const {
    const std::int64_t size = Size();
    if (size <= 2 * kHashPart) return FoldHash(Content());
    const std::string first = Read(0, kHashPart);
    const std::string last = Read(std::max<std::int64_t>(size - kHashPart, 0), kHashPart);
    // The second fold continues at index 65536, so its first byte is shifted by 65536 % 25 = 11.
    // In a file of 131073 bytes, the one byte between the two parts doesn't count.
    return FoldHash(last, FoldHash(first), first.size());
}

bool IsIdenticalFile(const File* a, const File* b) {
    if (!a || !b || !a->Exists() || !b->Exists() || a->Size() != b->Size()) return false;
    Result<bool> same = SameFileContent(a->Title.View(), b->Title.View());
    return same && *same;
}

bool IsFileNameHidden(std::string_view path) {
    const PathParts parts = SplitPath(path);
    return !parts.Name.empty() && parts.Name[0] == '.';
}

}  // namespace data
