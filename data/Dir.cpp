/*
 * Keeps a tree of folder and file records in step with the disk, and searches, copies, merges and
 * deletes through it. A listing matches the entries on disk to the records held, updates those in
 * place, adds records for new names and marks the missing ones as not existing. A Dir owns its
 * records apart from the lists it publishes, so a record dropped from a list stays valid for
 * whoever still points at it. Where locks nest, the parent's is taken before the child's. DirTree
 * follows a path level by level from a root folder and lists folders as it reaches them.
 */
#include "data/Dir.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>
#include <unordered_map>

#include "data/Assert.h"
#include "data/FileOps.h"
#include "data/FileSystem.h"
#include "data/Log.h"
#include "data/Path.h"
#include "data/Utf.h"
#include "data/Version.h"
#include "data/WildCard.h"

namespace data {

namespace {

// The form in which PathEqualID compares names: trimmed and case-folded, for hash look-ups.
std::string NameKey(std::string_view name) {
    // These characters count for nothing at either end, so " Report." and "report" share the key
    // "report"; inside a name they stay.
    constexpr std::string_view trim = " .:\\/";
    const std::size_t first = name.find_first_not_of(trim);
    if (first == std::string_view::npos) return {};
    name = name.substr(first, name.find_last_not_of(trim) - first + 1);
    std::string key;
    key.reserve(name.size());
    for (std::size_t pos = 0; pos < name.size();) {
        const auto byte = static_cast<unsigned char>(name[pos]);
        if (byte < 0x80) {  // most names are ASCII: folded without decoding
            key += static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte + 32 : byte);
            ++pos;
            continue;
        }
        AppendUtf8(key, SimpleFold(DecodeUtf8(name, pos)));
    }
    return key;
}

std::string FileKey(std::string_view id, std::string_view ext) {
    std::string key = NameKey(id);
    // A file name can't hold a NUL, so the pair "ab" and "c" never gets the same key as "a" and
    // "bc".
    key += '\0';
    key += NameKey(ext);
    return key;
}

// A listed name's ID and extension as SplitPath cuts them, without copies (the extension keeps its
// letter case); nothing for a name holding a separator, which SplitPath would cut there.
struct ListedName {
    std::string_view id, ext;
};
std::optional<ListedName> SplitListedName(std::string_view name) {
    if (name.find_first_of("\\/") != std::string_view::npos) return std::nullopt;
    // The dot of a closing ".kst" doesn't divide the name; the one before it does. "Map.sav.kst"
    // gives the ID "Map" and the extension "sav.kst", while "Map.txt" is cut at its only dot.
    const bool dataSuffix = name.size() >= 4 && name.substr(name.size() - 4) == ".kst";
    for (std::size_t i = name.size(); i-- > 0;) {
        if (name[i] != '.' || (dataSuffix && i == name.size() - 4)) continue;
        return ListedName{name.substr(0, i), name.substr(i + 1)};
    }
    return ListedName{name, {}};
}

// The record stands for the listed entry `name` of the folder whose entries' paths begin with
// `prefix`: the same path, and the ID and extension the name gives.
bool RecordOfEntry(const File& file, std::string_view prefix, std::string_view name,
                   const ListedName& parts) {
    const std::string_view title = file.Title.View();
    // With the lengths adding up, a matching start and a matching end together prove that the
    // title is exactly prefix plus name, without building that string.
    if (title.size() != prefix.size() + name.size() || !title.starts_with(prefix) ||
        !title.ends_with(name) || file.ID.View() != parts.id) {
        return false;
    }
    const std::string_view ext = file.Ext.View();
    if (ext.size() != parts.ext.size()) return false;
    // Only ASCII capitals of the listed extension are folded: "TXT" on disk matches a record's
    // "txt". Anything this misses isn't lost, as the caller then looks it up by its fully folded
    // key.
    for (std::size_t i = 0; i < ext.size(); ++i) {
        const char c = parts.ext[i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c) != ext[i]) return false;
    }
    return true;
}

// The path of an entry of the folder `title` is this prefix and the entry's name, as JoinPath
// gives it for every name without a separator; empty for a blank title, where JoinPath drops it.
std::string EntryPathPrefix(std::string_view title) {
    if (IsBlank(title)) return {};
    // JoinPath picks the separator; the one-character placeholder is then cut off again, leaving
    // the folder's path ready to take a name.
    std::string prefix = JoinPath(title, "?");
    prefix.pop_back();
    return prefix;
}

// The number of non-blank levels of a folder path.
std::size_t DirLevelCount(std::string_view path) {
    std::size_t count = 0;
    for (const std::string& level : PathLevels(path)) {
        if (!IsBlank(level)) ++count;
    }
    return count;
}

}  // namespace

// A folder is hidden by its own name or because its parent is. The initialiser of isHidden_ reads
// rules_, so the class must declare rules_ before it.
Dir::Dir(std::string_view id, std::string_view title, Dir* parent, DirRules* rules)
    : ID(id),
      Title(title),
      Parent(parent),
      rules_(rules ? rules : &LibraryRules()),
      isHidden_(rules_->IsHiddenName(id, true) || (parent && parent->IsHidden())) {}

Dir::~Dir() = default;

std::unique_ptr<Dir> Dir::NewTop(std::string_view id, std::string_view title, DirRules* rules) {
    auto dir = std::make_unique<Dir>(id, title, nullptr, rules);
    // A top folder has no parent whose listing would mark it as present, so it counts as existing
    // from the start.
    dir->exists_ = true;
    return dir;
}

// ---- Listing ----

bool Dir::Open(int levels) {
    std::lock_guard lock(mutex_);
    return OpenLocked(levels);
}

// Lists the folder again unless `msec` allows the records to stand. A positive value accepts a
// listing younger than that many milliseconds, -1 accepts any lists that aren't both empty, and 0
// always reads the disk. With -1, a folder that is really empty is therefore read on every call.
// The result tells whether the listing found a change, so false also covers a listing that was
// skipped or failed.
bool Dir::Refresh(std::int64_t msec) {
    if (msec > 0) {
        const Time synced = Synced();
        if (!synced.IsZero() && Now().Sub(synced) < std::chrono::milliseconds(msec)) return false;
    } else if (msec == -1) {
        if (!Files().empty() || !SubDirs().empty()) return false;
    }
    std::lock_guard lock(mutex_);
    const bool changed = OpenLocked(0);
    if (stripVersion_) StripVersionLocked();
    return changed;
}

// The caller holds this folder's mutex_, since the records below are marked through the Locked
// variant.
void Dir::Vanished() {
    exists_ = false;
    MarkAsDeletedLocked();
}

// Reads the folder once and brings its records in step; the caller holds mutex_. The result is
// true for a new, missing or returned entry, for another time, size or link flag, and for such
// changes in the levels opened below. A listing that fails for a reason other than a missing
// folder returns false and leaves synced_ alone, so the next timed Refresh tries again.
bool Dir::OpenLocked(int levels) {
    if (!done_) {
        // Records handed out before the first listing stay alive, out of the lists.
        dirs_.Publish({});
        files_.Publish({});
    }
    // The times are only stored and compared here: no local-time conversion per entry.
    Result<std::vector<DirEntry>> entries = ListDirectoryInUTC(Title.View());
    if (!entries) {
        // A folder deleted outside is never made again: it and everything below are gone.
        if (entries.error().IsNotFound() && exists_) {
            Vanished();
            return true;
        }
        return false;
    }
    exists_ = true;

    const Snapshot<Dir> oldDirs = SubDirs();
    const Snapshot<File> oldFiles = Files();
    // Work goes on in copies, and new records are only ever appended. Old records thus keep their
    // positions, which the indexes, the seen flags and the closing loops over the old sizes depend
    // on.
    std::vector<Dir*> dirs(oldDirs.begin(), oldDirs.end());
    std::vector<File*> files(oldFiles.begin(), oldFiles.end());
    std::unordered_map<std::string, std::size_t> dirIndex;
    dirIndex.reserve(dirs.size());
    for (std::size_t i = 0; i < dirs.size(); ++i)
        dirIndex.emplace(NameKey(dirs[i]->ID.View()), i);
    std::vector<char> dirSeen(dirs.size(), 0), fileSeen(files.size(), 0);
    // A listing mostly comes in the order of the one before: the record after the last one found
    // is tried first, and the folded names of the records are keyed only for an entry it misses.
    std::unordered_map<std::string, std::size_t> fileIndex;
    bool fileIndexBuilt = false;
    std::size_t nextFile = 0;
    // Finds a file's position by its folded key, building the index on first use. A folder that
    // hasn't changed since the last listing can get by without it.
    const auto indexedFile = [&](const std::string& key) -> std::optional<std::size_t> {
        if (!fileIndexBuilt) {
            fileIndex.reserve(files.size());
            for (std::size_t i = 0; i < files.size(); ++i)
                fileIndex.emplace(FileKey(files[i]->ID.View(), files[i]->Ext.View()), i);
            fileIndexBuilt = true;
        }
        const auto found = fileIndex.find(key);
        if (found == fileIndex.end()) return std::nullopt;
        return found->second;
    };

    const bool showHidden = rules_->ShowHidden();
    const std::string title = Title.Str();
    const std::string prefix = EntryPathPrefix(title);
    const auto entryPath = [&](std::string_view name) {
        // For a blank title or name JoinPath decides the result; otherwise appending to the ready
        // prefix gives the same path with less work.
        if (prefix.empty() || IsBlank(name)) return JoinPath(title, name);
        std::string path = prefix;
        path += name;
        return path;
    };
    bool changed = false;
    bool appended = false;
    for (const DirEntry& entry : *entries) {
        if (rules_->Ignored(entry.Name, entry.IsDir)) continue;
        const bool hidden = rules_->IsHiddenName(entry.Name, entry.IsDir);
        if (hidden && !showHidden) {
            hasHidden_ = true;
            continue;
        }
        if (entry.IsDir) {
            // Names are compared folded, so a folder whose name changed only in letter case keeps
            // its record, and with it everything held below.
            if (const auto known = dirIndex.find(NameKey(entry.Name)); known != dirIndex.end()) {
                Dir* dir = dirs[known->second];
                dirSeen[known->second] = 1;
                if (!dir->modified_.Holds(entry.Modified)) changed = true;
                dir->modified_.Store(entry.Modified);
                if (dir->isLink_.exchange(entry.IsLink) != entry.IsLink) changed = true;
                if (!dir->exists_.exchange(true)) changed = true;
                continue;
            }
            auto dir = std::make_unique<Dir>(entry.Name, entryPath(entry.Name), this, rules_);
            dir->modified_.Store(entry.Modified);
            dir->isLink_ = entry.IsLink;
            dir->exists_ = true;
            dirIndex.emplace(NameKey(entry.Name), dirs.size());
            dirs.push_back(dir.get());
            dirSeen.push_back(1);
            ownedDirs_.push_back(std::move(dir));
            changed = appended = true;
            continue;
        }

        const std::optional<ListedName> listed = SplitListedName(entry.Name);
        std::optional<std::size_t> known;
        PathParts parts;
        std::string key;
        // Only an unseen record from before this listing may be taken on this short way. Say the
        // records are a, b, c and the disk now has a, aa, b, c: "aa" misses b and goes through the
        // index, but nextFile stays at b, so b and c match directly again.
        if (listed && !listed->id.empty() && !listed->ext.empty() && nextFile < oldFiles.size() &&
            !fileSeen[nextFile] && RecordOfEntry(*files[nextFile], prefix, entry.Name, *listed)) {
            known = nextFile;
        } else {
            parts = SplitPath(entry.Name);
            // Entries without a name or without an extension get no record.
            if (parts.Name.empty() || parts.Extension.empty()) continue;
            key = FileKey(parts.Name, parts.Extension);
            known = indexedFile(key);
        }
        if (known) {
            File* file = files[*known];
            fileSeen[*known] = 1;
            nextFile = *known + 1;
            if (!file->HasModified(entry.Modified) || file->Size() != entry.Size) {
                changed = true;
            }
            file->SetModifiedField(entry.Modified);
            file->SetSize(entry.Size);
            file->Label.Set(rules_->Label(file->Title.View()));
            if (!file->Exists()) {
                file->SetExists(true);
                changed = true;
            }
            continue;
        }
        const std::string path = entryPath(entry.Name);
        auto file = std::make_unique<File>(this, parts.Name, parts.Extension, path);
        file->SetModifiedField(entry.Modified);
        file->SetSize(entry.Size);
        file->SetHiddenName(hidden);
        file->Label.Set(rules_->Label(path));
        file->SetExists(true);
        rules_->NewExtension(parts.Extension);
        // The look-up above has just missed, so the index exists already; files.size() is the
        // position the record takes on the next line.
        fileIndex.emplace(key, files.size());
        files.push_back(file.get());
        fileSeen.push_back(1);
        ownedFiles_.push_back(std::move(file));
        changed = appended = true;
    }

    for (std::size_t i = 0; i < oldFiles.size(); ++i) {
        if (!fileSeen[i] && files[i]->Exists()) {
            files[i]->SetExists(false);
            changed = true;
        }
    }
    for (std::size_t i = 0; i < oldDirs.size(); ++i) {
        if (dirSeen[i]) continue;
        Dir* dir = dirs[i];
        if (dir->exists_) changed = true;
        // This folder's lock doesn't cover the child's own lists, which Vanished goes through.
        std::lock_guard childLock(dir->mutex_);
        dir->Vanished();
    }

    std::int64_t total = 0;
    for (const File* file : files)
        total += file->Size();
    size_ = total;
    // Without a new file the list holds the same pointers in the same order, so there is nothing
    // to publish; changes to single records are visible through those pointers.
    if (appended) files_.Publish(std::move(files));
    std::vector<Dir*> sorted = dirs;
    rules_->SortDirs(sorted);
    // When nothing was appended, `dirs` still equals the published list, so the comparison asks
    // only whether sorting moved a folder, for example after a change of its time.
    if (appended || sorted != dirs) dirs_.Publish(sorted);
    done_ = true;

    // Open(2) lists this folder, its subfolders and theirs: each step down passes one level less,
    // and 0 stops.
    if (levels > 0) {
        for (Dir* dir : sorted) {
            if (dir->IsLink()) continue;  // a walk never enters a link (it may loop back)
            std::lock_guard childLock(dir->mutex_);
            if (dir->OpenLocked(levels - 1)) changed = true;
        }
    }
    synced_.Store(Now());
    return changed;
}

// Only the lists are emptied. Pointers handed out earlier stay valid, but the next listing makes
// new records and no longer updates the old ones.
void Dir::Close() {
    std::lock_guard lock(mutex_);
    dirs_.Publish({});
    files_.Publish({});
    done_ = false;
}

void Dir::SortByPeriod() {
    std::lock_guard lock(mutex_);
    SortLocked();
}

void Dir::SortLocked() {
    const Snapshot<Dir> current = SubDirs();
    std::vector<Dir*> dirs(current.begin(), current.end());
    rules_->SortDirs(dirs);
    // Readers get a new list only when the order really changed.
    if (dirs != current.Items()) dirs_.Publish(std::move(dirs));
}

void Dir::StripVersion() {
    std::lock_guard lock(mutex_);
    stripVersion_ = true;
    StripVersionLocked();
}

// Cuts the stamp after the first '#' from each file's ID and keeps one record per name and
// extension; the caller holds mutex_. "Map#12" becomes the ID "Map" with the stamp "12", and a
// name without '#' has an empty stamp. When two records meet, the one CompareVersion ranks higher
// takes the place of the other in the list, and on a tie the first stays.
void Dir::StripVersionLocked() {
    const Snapshot<File> current = Files();
    std::vector<File*> kept;
    std::vector<std::string> stamps;
    std::unordered_map<std::string, std::size_t> byName;
    for (File* file : current) {
        // The stamp comes from the name on disk: a record already cut keeps it there.
        const std::string name = SplitPath(file->Title.View()).Name;
        const std::size_t hash = name.find('#');
        const std::string id = name.substr(0, hash);
        const std::string stamp = hash == std::string::npos ? "" : name.substr(hash + 1);
        file->ID.Set(id);
        const std::string key = FileKey(id, file->Ext.View());
        const auto found = byName.find(key);
        if (found == byName.end()) {
            byName.emplace(key, kept.size());
            kept.push_back(file);
            stamps.push_back(stamp);
        } else if (CompareVersion(stamp, stamps[found->second]) > 0) {
            kept[found->second] = file;
            stamps[found->second] = stamp;
        }
    }
    if (kept != current.Items()) files_.Publish(std::move(kept));
}

// ---- Look-ups ----

Dir* Dir::FindDir(std::string_view name) const {
    // Gone folders still in the list are found too, so a caller that needs one on disk must check
    // Exists().
    for (Dir* dir : SubDirs()) {
        if (PathEqualID(dir->ID.View(), name)) return dir;
    }
    return nullptr;
}

// Searches only the records held, without listing anything. Matches of this level come first, then
// those of each subfolder; links are matched by name but not entered.
std::vector<Dir*> Dir::FindDirs(std::string_view pattern, bool recursive) const {
    std::vector<Dir*> found;
    const Snapshot<Dir> dirs = SubDirs();
    for (Dir* dir : dirs) {
        if (pattern.empty() || IsWildcard(dir->ID.View(), pattern)) found.push_back(dir);
    }
    if (recursive) {
        for (Dir* dir : dirs) {
            if (dir->IsLink()) continue;
            const std::vector<Dir*> below = dir->FindDirs(pattern, true);
            found.insert(found.end(), below.begin(), below.end());
        }
    }
    return found;
}

namespace {

// An empty extension or ID accepts every file. Only an ID with a '*' is treated as a pattern; any
// other must equal the name as PathEqualID compares it.
bool FileMatches(const File* file, std::string_view fileID, std::string_view fileExt) {
    if (!fileExt.empty() && !PathEqualID(file->Ext.View(), fileExt)) return false;
    if (fileID.find('*') != std::string_view::npos) return IsWildcardIC(file->ID.View(), fileID);
    return fileID.empty() || PathEqualID(file->ID.View(), fileID);
}

}  // namespace

// Reads the disk only where nothing is held yet. A file of this folder wins over one further down,
// and the search ends at the first match, so folders after it aren't listed.
File* Dir::FindFile(std::string_view fileID, std::string_view fileExt, bool recursive) {
    (void)Refresh(-1);
    for (File* file : Files()) {
        if (FileMatches(file, fileID, fileExt)) return file;
    }
    if (recursive) {
        for (Dir* dir : SubDirs()) {
            if (dir->IsLink()) continue;
            if (File* found = dir->FindFile(fileID, fileExt, true)) return found;
        }
    }
    return nullptr;
}

std::vector<File*> Dir::FindFiles(std::string_view fileID, std::string_view fileExt,
                                  bool recursive) {
    (void)Refresh(-1);
    std::vector<File*> found;
    for (File* file : Files()) {
        if (FileMatches(file, fileID, fileExt)) found.push_back(file);
    }
    if (recursive) {
        for (Dir* dir : SubDirs()) {
            if (dir->IsLink()) continue;
            const std::vector<File*> below = dir->FindFiles(fileID, fileExt, true);
            found.insert(found.end(), below.begin(), below.end());
        }
    }
    return found;
}

// The nearest folder wins: this one first, then each parent up to the top. It relies on the lists
// as they stand and refreshes none of them.
File* Dir::FindFileUp(std::string_view name, std::string_view ext) const {
    for (const Dir* dir = this; dir; dir = dir->Parent) {
        for (File* file : dir->Files()) {
            if (PathEqualID(file->ID.View(), name) && PathEqualID(file->Ext.View(), ext)) {
                return file;
            }
        }
    }
    return nullptr;
}

// The caller holds mutex_. The record is stored in ownedFiles_ before the list is published, so a
// reader never gets a pointer that nobody owns.
File* Dir::AddFileLocked(std::unique_ptr<File> file) {
    const Snapshot<File> current = Files();
    std::vector<File*> files(current.begin(), current.end());
    files.push_back(file.get());
    ownedFiles_.push_back(std::move(file));
    files_.Publish(std::move(files));
    return ownedFiles_.back().get();
}

// Finds the record or adds one to the list, all under one lock, so two callers can't both add the
// same name. The extension "*" takes the first file with that ID and never adds a record, since it
// gives no name to create. Adding a record writes nothing to disk here.
File* Dir::FileRecord(std::string_view id, std::string_view ext) {
    std::lock_guard lock(mutex_);
    for (File* file : Files()) {
        if (!PathEqualID(file->ID.View(), id)) continue;
        if (ext == "*" || PathEqualID(file->Ext.View(), ext)) return file;
    }
    if (ext == "*") return nullptr;
    const std::string name = PathID(std::string(id) + "." + std::string(ext));
    auto file = std::make_unique<File>(this, id, PathID(ext), JoinPath(Title.View(), name));
    file->SetModifiedField(Now());
    return AddFileLocked(std::move(file));
}

std::string Dir::FileContent(std::string_view id, std::string_view ext) {
    File* file = FileRecord(id, ext);
    return file ? file->Content() : std::string();
}

bool Dir::SetFileContent(std::string_view id, std::string_view ext, std::string_view bytes) {
    // The result is null for "*" without a match, and then the call fails instead of writing.
    File* file = FileRecord(id, ext);
    return file && file->SetContent(bytes);
}

// Adds to `totals` and never clears it, so one object can gather several folders. Each existing
// file counts twice on purpose, once in the grand total and once under its extension.
void Dir::Find(FilesFoundPerExt& totals) {
    (void)Refresh(10);
    for (File* file : Files()) {
        if (!file->Exists()) continue;
        totals.size += file->Size();
        totals.files.push_back(file);
        FilesFound& perExt = totals.ext[file->Ext.Str()];
        perExt.size += file->Size();
        perExt.files.push_back(file);
    }
    for (Dir* dir : SubDirs()) {
        if (!dir->IsLink()) dir->Find(totals);
    }
}

// Returns an existing subfolder of that name, making it if needed, or null for an invalid name or
// when it isn't there afterwards.
Dir* Dir::MakeSubDir(std::string_view name) {
    if (Status valid = CheckEntryName(name); !valid) {
        Log("MakeSubDir", "ERROR =", valid.error());
        return nullptr;
    }
    if (Dir* found = FindDir(name); found && found->Exists()) return found;
    // A failure is logged but doesn't end the call: the new listing decides, so a folder that
    // somebody else made in the meantime is still returned.
    if (Status made = MakeDir(JoinPath(Title.View(), name)); !made) {
        Log("MakeSubDir", "ERROR =", made.error());
    }
    {
        std::lock_guard lock(mutex_);
        (void)OpenLocked(0);
    }
    Dir* found = FindDir(name);
    if (!found || !found->Exists()) return nullptr;
    (void)found->Refresh(0);
    return found;
}

// ---- State of the lists ----

bool Dir::IsEmpty(bool recursive) const {
    for (const File* file : Files()) {
        if (file->Exists()) return false;
    }
    if (!recursive) return true;
    for (const Dir* dir : SubDirs()) {
        if (!dir->IsLink() && !dir->IsEmpty(true)) return false;
    }
    return true;
}

bool Dir::HasDeletedDirs() const {
    for (const Dir* dir : SubDirs()) {
        if (!dir->Exists()) return true;
    }
    return false;
}

bool Dir::HasDeletedFiles() const {
    for (const File* file : Files()) {
        if (!file->Exists()) return true;
    }
    return false;
}

bool Dir::PurgeDeletedDirs() {
    std::lock_guard lock(mutex_);
    const Snapshot<Dir> current = SubDirs();
    std::vector<Dir*> kept;
    for (Dir* dir : current) {
        if (dir->Exists()) kept.push_back(dir);
    }
    // Records are only left out, never added, so equal sizes mean equal lists and nothing needs
    // publishing.
    if (kept.size() == current.size()) return false;
    dirs_.Publish(std::move(kept));
    return true;
}

bool Dir::PurgeDeletedFiles() {
    std::lock_guard lock(mutex_);
    const Snapshot<File> current = Files();
    std::vector<File*> kept;
    for (File* file : current) {
        if (file->Exists()) kept.push_back(file);
    }
    if (kept.size() == current.size()) return false;
    files_.Publish(std::move(kept));
    return true;
}

bool Dir::PurgeDeleted() {
    if (PurgeDeletedDirs()) return true;
    return PurgeDeletedFiles();
}

void Dir::MarkAsDeleted() {
    std::lock_guard lock(mutex_);
    MarkAsDeletedLocked();
}

// Marks the records below this folder, but not the folder itself; callers set its own exists_. The
// caller holds mutex_, and each child's lock is taken on the way down.
void Dir::MarkAsDeletedLocked() {
    for (File* file : Files())
        file->SetExists(false);
    for (Dir* dir : SubDirs()) {
        dir->exists_ = false;
        std::lock_guard childLock(dir->mutex_);
        dir->MarkAsDeletedLocked();
    }
}

// Takes gone records, and hidden ones unless they are shown, out of the lists. The lock is held
// while the children are pruned, which keeps the order of parent before child.
void Dir::Prune(bool recursive) {
    std::lock_guard lock(mutex_);
    const bool showHidden = rules_->ShowHidden();
    const Snapshot<Dir> dirs = SubDirs();
    const Snapshot<File> files = Files();
    std::vector<Dir*> keptDirs;
    for (Dir* dir : dirs) {
        if (dir->Exists() && (showHidden || !dir->IsHidden())) keptDirs.push_back(dir);
    }
    std::vector<File*> keptFiles;
    for (File* file : files) {
        if (file->Exists() && (showHidden || !file->IsHidden())) keptFiles.push_back(file);
    }
    // Passed as a copy, because the loop below still needs keptDirs.
    if (keptDirs.size() != dirs.size()) dirs_.Publish(keptDirs);
    if (keptFiles.size() != files.size()) files_.Publish(std::move(keptFiles));
    if (!recursive) return;
    for (Dir* dir : keptDirs)
        dir->Prune(true);
}

void Dir::Cached(Duration timeout) {
    // With a timeout of one hour at 12:00 the limit is 11:00, and files last modified before that
    // are deleted.
    const Time limit = Now().Add(-timeout);
    for (File* file : Files()) {
        if (file->Exists() && file->Modified() < limit) (void)file->Delete();
    }
}

// ---- Paths and places ----

std::string Dir::RelativePath(const Dir* relativeTo) const {
    const std::string separator = PathSeparator(Title.View());
    std::string ups;
    for (const Dir* reached = relativeTo; reached; reached = reached->Parent) {
        if (reached->ContainsDir(this)) {
            const std::string title = Title.Str();
            const std::string base = reached->Title.Str();
            std::string rest = title.size() > base.size() ? title.substr(base.size()) : "";
            while (!rest.empty() && (rest[0] == '\\' || rest[0] == '/'))
                rest.erase(0, 1);
            if (ups.empty() || rest.empty()) return ups.empty() ? rest : ups;
            return ups + separator + rest;
        }
        ups = ups.empty() ? std::string("..") : ups + separator + "..";
    }
    return Title.Str();
}

// A folder contains itself, which RelativePath needs in order to stop at the folder it started
// from.
bool Dir::ContainsDir(const Dir* dir) const {
    for (; dir; dir = dir->Parent) {
        if (dir == this) return true;
    }
    return false;
}

bool Dir::ContainsFile(const File* file) const {
    return file && ContainsDir(file->Parent);
}

int Dir::Level() const {
    int level = 0;
    for (const Dir* dir = Parent; dir; dir = dir->Parent)
        ++level;
    return level;
}

Time Dir::LastModified() const {
    return PathModified(Title.View());
}

// Compares the time on disk with the one held and takes it over. With `seconds` above 0, a folder
// modified within that span counts as changed on every call, even when the times agree.
bool Dir::HasChanged(int seconds) {
    const Time onDisk = LastModified();
    const bool recent = seconds > 0 && Now().Sub(onDisk) <= std::chrono::seconds(seconds);
    if (recent || !onDisk.Equal(Modified())) {
        modified_.Store(onDisk);
        return true;
    }
    return false;
}

std::string Dir::TreeText() const {
    std::string text;
    if (Parent) {
        text = ID.Str();
    } else {
        const std::string volume = VolumeName(Title.View());
        text = IsBlank(volume) ? ID.Str() : volume + " (" + ID.Str() + ")";
    }
    if (IsHidden()) text += " ⛔";
    // A gone folder gets this mark and returns, so InBooks isn't asked about it.
    if (!Exists()) return text + " ❎";
    if (rules_->InBooks(*this)) text += " 💰";
    return text;
}

// ---- Changing the disk ----

Status Dir::Delete() {
    if (IsLink()) {
        // The link goes; what it points at stays.
        if (Status removed = RemovePath(Title.View()); !removed) return removed;
        std::lock_guard lock(mutex_);
        MarkAsDeletedLocked();
        exists_ = false;
        return {};
    }
    (void)Refresh(0);
    for (Dir* dir : SubDirs()) {
        if (!dir->Exists()) continue;
        if (Status deleted = dir->Delete(); !deleted) return deleted;
    }
    for (File* file : Files()) {
        if (!file->Exists()) continue;
        if (Status removed = RemovePath(file->Title.View()); !removed) return removed;
        file->SetExists(false);
    }
    if (Status removed = RemovePath(Title.View()); !removed) return removed;
    exists_ = false;
    return {};
}

Status Dir::Trash() {
    // A folder that is already gone counts as done.
    if (!Exists()) return {};
    if (rules_->PermanentDelete()) return Delete();
    if (Status recycled = rules_->Recycle(Title.View(), true); !recycled) return recycled;
    std::lock_guard lock(mutex_);
    MarkAsDeletedLocked();
    exists_ = false;
    dirs_.Publish({});
    files_.Publish({});
    return {};
}

// Moves the entries of `from` into this folder without overwriting. A name already taken here, by
// a file or a folder, stays behind in `from`, and same-named folders aren't merged level by level.
// `from` is deleted only when asked for and when nothing stayed. A failed move returns at once,
// with the earlier moves kept.
Status Dir::Merge(Dir* from, bool deleteDir) {
    (void)from->Refresh(-1);
    bool stayed = false;
    const std::string target = Title.Str();
    for (File* file : from->Files()) {
        if (!file->Exists()) continue;
        const std::string to = JoinPath(target, file->DiskName());
        if (FileExists(to) || DirExists(to)) {
            stayed = true;
            continue;
        }
        if (Status moved = rules_->MovePath(file->Title.View(), to); !moved) return moved;
        file->SetExists(false);
    }
    for (Dir* dir : from->SubDirs()) {
        if (!dir->Exists()) continue;
        const std::string to = JoinPath(target, dir->ID.View());
        if (DirExists(to) || FileExists(to)) {
            stayed = true;
            continue;
        }
        if (Status moved = MoveDir(dir->Title.View(), to); !moved) return moved;
    }
    if (deleteDir && !stayed) {
        // Delete lists `from` again first, so the folders moved away above are no longer taken for
        // its contents.
        Status deleted = from->Delete();
        (void)Refresh(0);
        return deleted;
    }
    (void)from->Refresh(0);
    (void)Refresh(0);
    return {};
}

// Rewrites the paths of the held records after this folder's own Title was changed; the disk isn't
// touched. A subfolder's title must be set before the call goes into it, since its entries are
// built on that title.
void Dir::CascadeRename() {
    const std::string title = Title.Str();
    for (File* file : Files())
        file->Title.Set(JoinPath(title, file->DiskName()));
    for (Dir* dir : SubDirs()) {
        dir->Title.Set(JoinPath(title, dir->ID.View()));
        dir->CascadeRename();
    }
}

// ---- Tree ----

DirTree::DirTree(std::vector<std::unique_ptr<Dir>> dirs)
    : rules_(std::shared_ptr<DirRules>(&LibraryRules(), [](DirRules*) {})),
      topdirs_(std::move(dirs)) {
    // Folders that were passed in are used as they are; an empty list means one top folder per
    // drive. The ID is the first two characters of the root, so "C:\" gives "C:", which RootOf
    // compares with the first level of a path.
    if (!topdirs_.empty()) return;
    for (const std::string& root : DriveNames())
        topdirs_.push_back(Dir::NewTop(root.substr(0, 2), root, rules_.get()));
}

DirTree::DirTree(std::shared_ptr<DirRules> rules) : rules_(std::move(rules)) {
    for (const std::string& root : DriveNames())
        topdirs_.push_back(Dir::NewTop(root.substr(0, 2), root, rules_.get()));
}

std::vector<Dir*> DirTree::TopDirs() const {
    std::vector<Dir*> dirs;
    for (const auto& dir : topdirs_)
        dirs.push_back(dir.get());
    return dirs;
}

int DirTree::RootCount() {
    // Counting also refreshes: a root whose last listing is 10 ms old or more is read again.
    for (const auto& dir : topdirs_)
        (void)dir->Refresh(10);
    return static_cast<int>(topdirs_.size());
}

Dir* DirTree::RootAt(int index) const {
    if (index < 0 || index >= static_cast<int>(topdirs_.size())) return nullptr;
    return topdirs_[static_cast<std::size_t>(index)].get();
}

bool DirTree::IsTopDir(std::string_view path) const {
    for (const auto& dir : topdirs_) {
        const std::string title = dir->Title.Str();
        if (path.size() >= title.size() && PathEqualID(path.substr(0, title.size()), title)) {
            return true;
        }
    }
    return false;
}

void DirTree::ScanRoots() {
    // Each root is listed on a thread of its own, and a jthread joins when destroyed, so the
    // function returns only after every root is done.
    std::vector<std::jthread> scans;
    for (const auto& dir : topdirs_)
        scans.emplace_back([root = dir.get()] { (void)root->Open(0); });
}

Dir* DirTree::RootOf(const std::vector<std::string>& levels) const {
    if (levels.empty()) return nullptr;
    for (const auto& top : topdirs_) {
        if (PathEqualID(top->ID.View(), levels[0])) return top.get();
    }
    return nullptr;
}

namespace {

// The subfolder of that name, an existing one before a gone one; listed again once when neither
// is held.
Dir* HeldSubDir(Dir* dir, std::string_view name) {
    // A name can be held twice, once gone and once present, so a gone record is only remembered
    // while the search goes on for an existing one.
    const auto held = [&]() -> Dir* {
        Dir* gone = nullptr;
        for (Dir* sub : dir->SubDirs()) {
            if (!PathEqualID(sub->ID.View(), name)) continue;
            if (sub->Exists()) return sub;
            if (!gone) gone = sub;
        }
        return gone;
    };
    (void)dir->Refresh(-1);
    Dir* found = held();
    if (found && found->Exists()) return found;
    (void)dir->Refresh(0);
    return held();
}

}  // namespace

// Walks the path from its root and returns the folder reached. Without `make` the walk ends at the
// deepest folder held, so "C:\A\B" may give C:\A; a caller that needs the exact folder must check.
// With `make` missing levels are created, and null means that one couldn't be. An unknown root
// gives null either way.
Dir* DirTree::Descend(std::string_view dirName, bool make) {
    if (IsBlank(dirName)) return nullptr;
    const std::vector<std::string> levels = PathLevels(dirName);
    Dir* node = RootOf(levels);
    if (!node) return nullptr;
    for (std::size_t i = 1; i < levels.size(); ++i) {
        if (IsBlank(levels[i])) continue;
        Dir* next = HeldSubDir(node, levels[i]);
        if (make && (!next || !next->Exists())) {
            next = node->MakeSubDir(levels[i]);
            if (!next) return nullptr;
        }
        if (!next) return node;
        node = next;
    }
    if (node->Exists()) (void)node->Refresh(-1);
    return node;
}

Dir* DirTree::GetByName(std::string_view dirName) {
    return Descend(dirName, false);
}

Dir* DirTree::ExistingDir(std::string_view dirName) {
    Dir* dir = GetByName(dirName);
    // Descend may stop early, which shows in the depth: asked for C:\A\B\C with four levels and
    // stopped at C:\A\B with three, the result is null. Blank levels aren't counted, so a closing
    // separator makes no difference.
    if (!dir || !dir->Exists() || DirLevelCount(dir->Title.View()) != DirLevelCount(dirName)) {
        return nullptr;
    }
    return dir;
}

Dir* DirTree::MakeDirs(std::string_view dirName) {
    return Descend(dirName, true);
}

// Creates missing folders on the way, but for the file itself only a record in the list. Null
// comes back for a path without a folder or an extension, or when a folder can't be made.
File* DirTree::MakeFile(std::string_view path) {
    if (IsBlank(path)) return nullptr;
    const PathParts parts = SplitPath(path);
    if (IsBlank(parts.Folder) || IsBlank(parts.Extension)) return nullptr;
    Dir* dir = MakeDirs(parts.Folder);
    if (!dir) return nullptr;
    (void)dir->Refresh(1);
    if (File* found = dir->FindFile(parts.Name, parts.Extension, false)) return found;
    std::lock_guard lock(dir->mutex_);
    auto file = std::make_unique<File>(dir, parts.Name, parts.Extension, path);
    file->SetModifiedField(Now());
    return dir->AddFileLocked(std::move(file));
}

File* DirTree::FindFile(std::string_view path, bool recursive) {
    if (IsBlank(path)) return nullptr;
    const PathParts parts = SplitPath(path);
    if (IsBlank(parts.Folder) || IsBlank(parts.Extension)) return nullptr;
    Dir* dir = ExistingDir(parts.Folder);
    if (!dir) return nullptr;
    return dir->FindFile(parts.Name, parts.Extension, recursive);
}

// An existing path gives just that file. Otherwise the root must match and each further level only
// has to contain the text given, with letter case respected: C:\Mus\Bach.txt also looks in
// C:\Music and finds "JS Bach.txt" there. The extension must be equal.
std::vector<File*> DirTree::FilesWithSimilarName(std::string_view name) {
    if (IsBlank(name)) return {};
    if (FileExists(name)) {
        File* file = MakeFile(name);
        return file ? std::vector<File*>{file} : std::vector<File*>{};
    }
    const PathParts parts = SplitPath(name);
    if (IsBlank(parts.Folder) || IsBlank(parts.Name) || IsBlank(parts.Extension)) return {};
    const std::vector<std::string> levels = PathLevels(parts.Folder);
    Dir* first = levels.empty() ? nullptr : ExistingDir(levels[0] + parts.Separator);
    if (!first) return {};
    std::vector<Dir*> candidates{first};
    // Each round replaces the candidates by their matching subfolders, so after the last one they
    // all lie as deep as the folder asked for.
    for (std::size_t i = 1; i < levels.size(); ++i) {
        std::vector<Dir*> next;
        for (Dir* candidate : candidates) {
            (void)candidate->Refresh(-1);
            for (Dir* sub : candidate->SubDirs()) {
                if (sub->ID.View().find(levels[i]) != std::string_view::npos) next.push_back(sub);
            }
        }
        candidates = std::move(next);
    }
    std::vector<File*> found;
    for (Dir* candidate : candidates) {
        (void)candidate->Refresh(-1);
        for (File* file : candidate->Files()) {
            if (file->ID.View().find(parts.Name) != std::string_view::npos &&
                PathEqualID(file->Ext.View(), parts.Extension)) {
                found.push_back(file);
            }
        }
    }
    return found;
}

DirTree& LibraryDirTree() {
    // Built on the first call, which the language makes safe for several threads at once, and then
    // shared.
    static DirTree tree;
    return tree;
}

// ---- Helpers on folders ----

Result<std::vector<DirEntry>> ListDirectory(std::string_view path) {
    Result<std::vector<DirEntry>> entries = ListDirectoryInUTC(path);
    if (entries) {
        for (DirEntry& entry : *entries)
            entry.Modified = entry.Modified.InLocal();
    }
    return entries;
}

namespace fs = std::filesystem;

namespace {

fs::path FsPath(std::string_view utf8) {
    // The char8_t string tells the library that the bytes are UTF-8; plain chars would be read in
    // the system's code page on Windows.
    return fs::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

}  // namespace

bool DirIsEmpty(std::string_view name) {
    std::error_code error;
    fs::directory_iterator it(FsPath(name), error);
    // A folder that can't be opened, such as a missing one, counts as empty.
    if (error) return true;
    return it == fs::directory_iterator();
}

bool DeleteDir(std::string_view dirName, bool isEmpty) {
    std::error_code error;
    if (isEmpty) {
        if (!DirIsEmpty(dirName)) return false;
        // fs::remove takes only an empty folder, so a file that arrives after the check makes this
        // fail and isn't lost. It also gives false when there was nothing to remove.
        return fs::remove(FsPath(dirName), error) && !error;
    }
    fs::remove_all(FsPath(dirName), error);
    return !error;
}

// Copies a folder with everything below it and returns a note for each link it left out. Entries
// go in name order, and the first error ends the copy with the files done so far left in place.
Result<std::vector<std::string>> CopyDir(DirTree& tree, std::string_view source,
                                         std::string_view destination) {
    Result<std::vector<DirEntry>> entries = ListDirectory(source);
    if (!entries) return Fail(entries.error());
    std::sort(entries->begin(), entries->end(),
              [](const DirEntry& a, const DirEntry& b) { return a.Name < b.Name; });
    (void)tree.MakeDirs(destination);
    // One look for what interrupted copies left, not one per file copied.
    RemoveStaleTemporariesIn(destination);
    std::vector<std::string> skipped;
    for (const DirEntry& entry : *entries) {
        const std::string from = JoinPath(source, entry.Name);
        const std::string to = JoinPath(destination, entry.Name);
        if (entry.IsDir && entry.IsLink) {
            // Its target would be copied as if it lay here, or forever round a loop.
            skipped.push_back("link not copied: " + from);
            continue;
        }
        if (entry.IsDir) {
            if (!DirExists(to)) {
                if (Status made = MakeDirs(to); !made) {
                    return Fail("failed to create directory: '" + to + "', error: '" +
                                made.error().Text() + "'");
                }
            }
            Result<std::vector<std::string>> copied = CopyDir(tree, from, to);
            if (!copied) return copied;
            // Notes from deeper folders are joined to this level's, so the first caller gets them
            // all.
            skipped.insert(skipped.end(), copied->begin(), copied->end());
            continue;
        }
        if (Result<std::int64_t> copied = CopyPlainFileIntoSweptFolder(from, to); !copied) {
            return Fail(copied.error());
        }
    }
    return skipped;
}

// Replaces the first line that fits the pattern with the pattern filled from `fields`, and
// rewrites the file. A line qualifies only when it yields as many parts as there are fields;
// without one the file isn't touched and the result is false.
bool SetFileLine(std::string_view fileName, std::string_view wildCard,
                 const std::vector<std::string>& fields) {
    Result<std::string> content = ReadWholeFile(fileName, std::uint64_t{1} << 31);
    const std::string text = content ? std::move(*content) : std::string();
    std::vector<std::string> lines;
    // Cuts at '\n' and drops '\r' at both ends of a line. Text that ends in a line break gives a
    // last empty line, which brings the break back when the lines are joined.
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
            // Every line is joined with this break, so a file that used '\n' alone changes
            // throughout, not only in the line replaced.
            if (i > 0) out += "\r\n";
            out += lines[i];
        }
        std::ofstream(FsPath(fileName), std::ios::binary | std::ios::trunc) << out;
        return true;
    }
    return false;
}

}  // namespace data
