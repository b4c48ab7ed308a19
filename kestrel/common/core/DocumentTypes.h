#pragma once
// The document types: one per file extension met, saying how files of that extension are shown.
// The settings keep the list (DocumentTypes); allFileTypes is the index by extension that every
// reader uses. A folder listing adds a type for each extension it meets for the first time.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "data/List.h"
#include "data/ToolBox.h"
#include "kestrel/common/core/SettingsRecords.h"

namespace kestrel {

using DocumentTypes = data::List<DocumentType>;

class FileTypeRegistry {
  public:
    FileTypeRegistry();

    // The lock of the index and of the settings list; taken after a folder's lock, never before.
    data::Resource resourceFileTypes;

    // The settings' list (null: a list of the registry's own); the index is rebuilt from it alone.
    void SetSettingsList(DocumentTypes* list);
    // Goes back to a list of the registry's own when it holds `list` (a record that goes, or
    // that is being read again); nothing otherwise.
    void ForgetSettingsList(const DocumentTypes* list);
    // Puts every type of the list into the index again (a later entry with the same ID wins).
    void IndexAll();
    // A listing met this lower-case extension: a new type (view extern) is made when the index
    // does not hold it, and appended to the settings' list.
    void AddScanned(std::string_view extension);
    // A copy of the type of an extension; an empty type when none.
    DocumentType Find(std::string_view extension);
    bool Has(std::string_view extension);
    std::size_t Count();
    std::map<std::string, DocumentType> allFileTypes;  // guarded by resourceFileTypes

  private:
    DocumentTypes ownList_;
    DocumentTypes* list_;
};

// The program's one registry.
FileTypeRegistry& FileTypes();

// The filter of the open and save dialogs: "Document type|*.*", then per described title
// "Title (*.a;*.b)|*.a;*.b", titles in natural order.
std::string DocumentTypeFileDialogFilter(FileTypeRegistry& registry);

}  // namespace kestrel
