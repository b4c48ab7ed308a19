/*
 * Keeps a label and a comment per file and lets them follow the file when it is copied, moved or
 * dropped. Each operation asks books_ for the path's relative name: if there is one, the texts are
 * in the maps of the books under that name; if not, the label is in the settings map under the
 * full path, and comments are not kept. The lookup and the change it leads to run inside one
 * fileDataResource.Exclusive call.
 */
#include "kestrel/files/core/FileData.h"

namespace kestrel {

namespace {

// Without an entry at the old name nothing happens, and a text already at the new name stays;
// otherwise that text is replaced.
void CarryEntry(FileTextMap& map, const std::string& from, const std::string& to, bool move) {
    const auto found = map.find(from);
    if (found == map.end()) return;
    std::string value = found->second;
    // The old entry goes before the new one is written, so a move onto the same name keeps its
    // text. The value was copied out first because erasing ends the iterator.
    if (move) map.erase(found);
    map[to] = std::move(value);
}

}  // namespace

// The folder itself gives an empty name, which differs from no result.
std::optional<std::string> RelativeFileNameIn(std::string_view booksDir, std::string_view path) {
    if (booksDir.empty()) return {};
    if (path == booksDir) return std::string();
    // The 2 stands for the character after the folder and at least one more. With "C:\Books", 8
    // characters, "C:\Books\a.txt" is cut at position 9 and gives "a.txt".
    if (path.size() >= booksDir.size() + 2 && path.substr(0, booksDir.size()) == booksDir) {
        return std::string(path.substr(booksDir.size() + 1));
    }
    return {};
}

FileDataStore::FileDataStore()
    : books_(std::make_shared<NoBooks>()), settingsLabels_(&ownLabels_) {}

// A null argument is replaced by NoBooks, so the other methods can use books_ without a check.
void FileDataStore::SetBooks(std::shared_ptr<BooksFileData> books) {
    fileDataResource.Exclusive(
        [&] { books_ = books ? std::move(books) : std::make_shared<NoBooks>(); });
}

// Only the pointer is kept, so the map must stay alive while it is set here. Null returns to the
// store's own map; no labels are copied over.
void FileDataStore::SetSettingsLabels(FileTextMap* labels) {
    fileDataResource.Exclusive([&] { settingsLabels_ = labels ? labels : &ownLabels_; });
}

std::string FileDataStore::Label(std::string_view path) {
    return fileDataResource.Exclusive([&]() -> std::string {
        if (const auto relative = books_->RelativeFileName(path)) {
            // A file that belongs to the books is looked up there alone, with no second try in the
            // settings. Using find keeps a lookup from adding an entry.
            const auto found = books_->FileLabels().find(*relative);
            return found == books_->FileLabels().end() ? std::string() : found->second;
        }
        const auto found = settingsLabels_->find(std::string(path));
        return found == settingsLabels_->end() ? std::string() : found->second;
    });
}

std::string FileDataStore::Comment(std::string_view path) {
    return fileDataResource.Exclusive([&]() -> std::string {
        const auto relative = books_->RelativeFileName(path);
        if (!relative) return {};
        const auto found = books_->FileComments().find(*relative);
        return found == books_->FileComments().end() ? std::string() : found->second;
    });
}

void FileDataStore::SetLabel(std::string_view path, std::string_view label) {
    fileDataResource.Exclusive([&] {
        FileTextMap* map = settingsLabels_;
        std::string key(path);
        if (const auto relative = books_->RelativeFileName(path)) {
            map = &books_->FileLabels();
            key = *relative;
            books_->Changed();
        }
        // An empty label removes the entry instead of storing a blank one; Label returns an empty
        // text either way.
        if (label.empty()) {
            map->erase(key);
        } else {
            (*map)[key] = std::string(label);
        }
    });
}

void FileDataStore::SetComment(std::string_view path, std::string_view comment) {
    fileDataResource.Exclusive([&] {
        const auto relative = books_->RelativeFileName(path);
        // A comment for a file outside the books is dropped without notice, just as Comment
        // returns an empty text for it.
        if (!relative) return;
        books_->Changed();
        if (comment.empty()) {
            books_->FileComments().erase(*relative);
        } else {
            books_->FileComments()[*relative] = std::string(comment);
        }
    });
}

void FileDataStore::Carry(std::string_view from, std::string_view to, bool move) {
    fileDataResource.Exclusive([&] {
        const auto relativeFrom = books_->RelativeFileName(from);
        const auto relativeTo = books_->RelativeFileName(to);
        // Texts are carried only when both names lie on the same side, in the books or outside
        // them; between the two sides nothing is carried.
        if (relativeFrom && relativeTo) {
            CarryEntry(books_->FileLabels(), *relativeFrom, *relativeTo, move);
            CarryEntry(books_->FileComments(), *relativeFrom, *relativeTo, move);
        } else if (!relativeFrom && !relativeTo) {
            CarryEntry(*settingsLabels_, std::string(from), std::string(to), move);
        }
    });
}

void FileDataStore::Copied(std::string_view from, std::string_view to) {
    Carry(from, to, false);
}

void FileDataStore::Moved(std::string_view from, std::string_view to) {
    Carry(from, to, true);
}

// Erasing a name that has no entry does nothing, so files without texts may be passed too.
void FileDataStore::Dropped(std::string_view path) {
    fileDataResource.Exclusive([&] {
        if (const auto relative = books_->RelativeFileName(path)) {
            books_->FileLabels().erase(*relative);
            books_->FileComments().erase(*relative);
        } else {
            settingsLabels_->erase(std::string(path));
        }
    });
}

FileDataStore& FileData() {
    // Created on the first call and shared by all callers; the language makes this initialization
    // happen once even with several threads.
    static FileDataStore store;
    return store;
}

}  // namespace kestrel
