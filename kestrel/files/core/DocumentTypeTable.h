#pragma once
// The rules of the document-type table: its columns' order, what Cleanup removes, and the name a
// type's program shows by.

#include <string>
#include <string_view>

#include "data/Value.h"
#include "kestrel/common/core/DocumentTypes.h"

namespace kestrel {

// The name of a program path without folder and extension.
std::string ExeName(std::string_view exe);
// Column values as the table shows them: 0 type, 1 description, 2..5 the four flags, 6 program.
data::Value DocumentTypeCell(const DocumentType& type, int column);
// Sorts the list in place, stably, by a column: texts in natural order ignoring letter case, the
// flags off before on; descending reverses each comparison.
void SortDocumentTypes(DocumentTypes& list, int column, data::SortOrder order);
// A type still as a folder listing added it: no description, not internal, external, not ignored.
bool IsAsScanned(const DocumentType& type);
// Removes every type still as scanned; the others keep their order.
void CleanupDocumentTypes(DocumentTypes& list);

}  // namespace kestrel
