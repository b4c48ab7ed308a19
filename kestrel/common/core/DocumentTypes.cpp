/*
 * Keeps an index by extension beside the list of document types, which is either the settings' or
 * the registry's own. The index holds copies, so an edit of the list reaches readers only after
 * IndexAll, while AddScanned writes to both. Every access here goes through the one resource lock.
 */
#include "kestrel/common/core/DocumentTypes.h"

#include <algorithm>

#include "data/Path.h"
#include "data/Strings.h"

namespace kestrel {

FileTypeRegistry::FileTypeRegistry() : list_(&ownList_) {}

void FileTypeRegistry::SetSettingsList(DocumentTypes* list) {
    resourceFileTypes.Exclusive([&] {
        list_ = list ? list : &ownList_;
        allFileTypes.clear();
    });
    IndexAll();
}

void FileTypeRegistry::ForgetSettingsList(const DocumentTypes* list) {
    resourceFileTypes.Exclusive([&] {
        // A list that was already replaced must not disturb the current one, so only the list in
        // use is let go.
        if (list_ != list || list_ == &ownList_) return;
        list_ = &ownList_;
        allFileTypes.clear();
    });
}

void FileTypeRegistry::IndexAll() {
    resourceFileTypes.Exclusive([&] {
        for (const DocumentType& type : *list_)
            allFileTypes[type.ID] = type;
    });
}

void FileTypeRegistry::AddScanned(std::string_view extension) {
    resourceFileTypes.Exclusive([&] {
        const std::string key(extension);
        // Test and insertion share one lock, so two listings that meet the same extension cannot
        // both append it.
        if (allFileTypes.contains(key)) return;
        DocumentType type;
        type.ID = key;
        type.ViewExtern = true;
        // The index takes its copy first, as the next line moves the type away.
        allFileTypes[key] = type;
        list_->push_back(std::move(type));
    });
}

DocumentType FileTypeRegistry::Find(std::string_view extension) {
    // Returns a copy made under the lock, so the caller's type is unaffected by later changes to
    // the index.
    return resourceFileTypes.Exclusive([&] {
        const auto found = allFileTypes.find(std::string(extension));
        return found == allFileTypes.end() ? DocumentType() : found->second;
    });
}

bool FileTypeRegistry::Has(std::string_view extension) {
    return resourceFileTypes.Exclusive(
        [&] { return allFileTypes.contains(std::string(extension)); });
}

std::size_t FileTypeRegistry::Count() {
    return resourceFileTypes.Exclusive([&] { return allFileTypes.size(); });
}

FileTypeRegistry& FileTypes() {
    static FileTypeRegistry registry;
    return registry;
}

std::string DocumentTypeFileDialogFilter(FileTypeRegistry& registry) {
    std::map<std::string, std::vector<std::string>> byTitle;
    // The lock covers only the reading; the text is built afterwards from the copied titles and
    // patterns.
    registry.resourceFileTypes.Exclusive([&] {
        for (const auto& [key, type] : registry.allFileTypes) {
            if (data::IsBlank(type.Title)) continue;
            // The index runs in extension order, so a title's patterns do too: jpg and png under
            // "Picture" give "*.jpg;*.png".
            byTitle[type.Title].push_back("*." + key);
        }
    });
    std::vector<std::string> titles;
    for (const auto& [title, patterns] : byTitle)
        titles.push_back(title);
    // The map yields titles in plain string order; titles that compare equal here keep that order.
    std::stable_sort(titles.begin(), titles.end(), data::StringLT);
    std::string filter = "Document type|*.*";
    for (const std::string& title : titles) {
        std::string patterns;
        for (const std::string& pattern : byTitle[title])
            patterns += (patterns.empty() ? "" : ";") + pattern;
        filter += "|" + title + " (" + patterns + ")|" + patterns;
    }
    return filter;
}

}  // namespace kestrel
