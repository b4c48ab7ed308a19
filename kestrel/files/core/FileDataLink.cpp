/*
 * Hands the FileDataStore its label owners on construction, switches the books through Follow, and
 * clears both on destruction, so the store outlives them.
 */
#include "kestrel/files/core/FileDataLink.h"

#include <utility>

namespace kestrel {

FileDataLink::FileDataLink(FileDataStore& store, FileTextMap* settingsLabels) : store_(store) {
    store_.SetSettingsLabels(settingsLabels);
    store_.SetBooks(nullptr);
}

FileDataLink::~FileDataLink() {
    store_.SetBooks(nullptr);
    store_.SetSettingsLabels(nullptr);
}

void FileDataLink::Follow(std::shared_ptr<BooksFileData> books) {
    store_.SetBooks(std::move(books));
}

}  // namespace kestrel
