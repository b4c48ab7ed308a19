#pragma once
// The file-data store linked to its owners for as long as the link lives: labels and comments are
// kept by the current books while there are any, else labels by the settings; both are saved
// with their owners. Gone, the link leaves the store with maps of its own again. GUI thread, while
// no file operation runs.

#include <memory>

#include "kestrel/files/core/FileData.h"

namespace kestrel {

class FileDataLink {
  public:
    // `settingsLabels`: the settings' label map, which must outlive the link.
    FileDataLink(FileDataStore& store, FileTextMap* settingsLabels);
    ~FileDataLink();
    FileDataLink(const FileDataLink&) = delete;
    FileDataLink& operator=(const FileDataLink&) = delete;

    // The current books became these (null: none).
    void Follow(std::shared_ptr<BooksFileData> books);

  private:
    FileDataStore& store_;
};

}  // namespace kestrel
