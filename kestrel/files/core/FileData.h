#pragma once
// The colour labels and comments of files, kept by path: inside the current books' folder in the
// books' maps under the path relative to that folder, elsewhere (labels only) in the settings'
// map under the full path. Every read and write holds fileDataResource; a folder's lock may be
// held when it is taken, never the other way.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "data/List.h"
#include "data/ToolBox.h"

namespace kestrel {

// The maps of the books and the settings themselves, so the store works on them in place.
using FileTextMap = data::Map<std::string>::Items_t;

// The books' side of the store, implemented by the books; NoBooks answers "no books".
class BooksFileData {
  public:
    virtual ~BooksFileData() = default;
    // The path relative to the current books' folder; nothing when there are no current books or
    // the path lies outside them.
    virtual std::optional<std::string> RelativeFileName(std::string_view path) const = 0;
    virtual FileTextMap& FileLabels() = 0;
    virtual FileTextMap& FileComments() = 0;
    // A label or comment was set in the maps: the books are to be written at the next save.
    virtual void Changed() {}
};

class NoBooks : public BooksFileData {
  public:
    std::optional<std::string> RelativeFileName(std::string_view) const override { return {}; }
    FileTextMap& FileLabels() override { return none_; }
    FileTextMap& FileComments() override { return none_; }

  private:
    FileTextMap none_;
};

// The rule by which a path lies inside a books folder: equal to it (relative name empty), or at
// least two characters longer and beginning with it; the relative name is what follows the one
// character after the folder.
std::optional<std::string> RelativeFileNameIn(std::string_view booksDir, std::string_view path);

// Books kept in memory, for tests and for a program without books engine.
class MemoryBooks : public BooksFileData {
  public:
    explicit MemoryBooks(std::string dir) : dir_(std::move(dir)) {}
    std::optional<std::string> RelativeFileName(std::string_view path) const override {
        return RelativeFileNameIn(dir_, path);
    }
    FileTextMap& FileLabels() override { return labels_; }
    FileTextMap& FileComments() override { return comments_; }

  private:
    std::string dir_;
    FileTextMap labels_, comments_;
};

class FileDataStore {
  public:
    FileDataStore();

    // The lock of every map below (and of the books' maps).
    data::Resource fileDataResource;

    // The current books (null: none) and the settings' label map (null: a map of the store's
    // own). Set while no file operation runs.
    void SetBooks(std::shared_ptr<BooksFileData> books);
    void SetSettingsLabels(FileTextMap* labels);

    std::string Label(std::string_view path);
    std::string Comment(std::string_view path);
    void SetLabel(std::string_view path, std::string_view label);
    void SetComment(std::string_view path, std::string_view comment);

    // After a successful copy, move or permanent deletion: the entries follow the file when both
    // paths are inside the books or both outside; otherwise they stay under the old key.
    void Copied(std::string_view from, std::string_view to);
    void Moved(std::string_view from, std::string_view to);
    void Dropped(std::string_view path);

  private:
    void Carry(std::string_view from, std::string_view to, bool move);

    std::shared_ptr<BooksFileData> books_;
    FileTextMap ownLabels_;
    FileTextMap* settingsLabels_;
};

// The program's one store.
FileDataStore& FileData();

}  // namespace kestrel
