/*
 * Checks cleanup, sorting and cell values of the document-type table on small lists built in
 * memory. Type gives an entry with the defaults of a freshly scanned one, so a test names only
 * what differs, and IDs reduces a list to its ids so that order and content compare at once. The
 * sort cases run in sequence on one shared list.
 */
#include "kestrel/files/core/DocumentTypeTable.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

DocumentType Type(std::string id, std::string title = {}, bool intern = false, bool extern_ = true,
                  bool ignore = false) {
    DocumentType type;
    type.ID = std::move(id);
    type.Title = std::move(title);
    type.ViewIntern = intern;
    type.ViewExtern = extern_;
    type.Ignore = ignore;
    return type;
}

std::vector<std::string> IDs(const DocumentTypes& list) {
    std::vector<std::string> ids;
    for (const auto& type : list)
        ids.push_back(type.ID);
    return ids;
}

TEST(DocumentTypeTable, CleanupRemovesOnlyTypesStillAsScanned) {
    DocumentTypes list;
    list.push_back(Type("scanned"));
    list.push_back(Type("described", "Text"));
    list.push_back(Type("intern", "", true));
    list.push_back(Type("notextern", "", false, false));
    list.push_back(Type("ignored", "", false, true, true));
    // Strict, the program and the comment do not save an entry: "strict" is absent from the
    // expected list, since only the title and three of the flags count.
    DocumentType onlyStrict = Type("strict");
    onlyStrict.Strict = true;
    onlyStrict.Exe = "C:\\x.exe";
    onlyStrict.Comment = "kept?";
    list.push_back(onlyStrict);
    // A title of one blank is not empty, so this entry stays.
    list.push_back(Type("blanktitle", " "));
    CleanupDocumentTypes(list);
    EXPECT_EQ(IDs(list), (std::vector<std::string>{"described", "intern", "notextern", "ignored",
                                                   "blanktitle"}));
}

TEST(DocumentTypeTable, EachColumnSortsStablyBothWays) {
    DocumentTypes list;
    DocumentType a = Type("pdf", "Document", true);
    a.Exe = "C:\\Programs\\Reader.exe";
    // Id and title equal those of the entry before once case is ignored, so only a stable sort
    // keeps "pdf" ahead of "PDF".
    DocumentType b = Type("PDF", "document");
    b.Exe = "C:\\other\\acrobat.exe";
    DocumentType c = Type("jpg10", "Picture", false, false);
    DocumentType d = Type("jpg9", "Picture", false, true, true);
    d.Strict = true;
    for (const auto& type : {a, b, c, d})
        list.push_back(type);
    struct Case {
        int column;
        data::SortOrder order;
        std::vector<std::string> ids;
    };
    const Case cases[] = {
        {0, data::SortAscending, {"jpg9", "jpg10", "pdf", "PDF"}},
        {1, data::SortAscending, {"pdf", "PDF", "jpg9", "jpg10"}},
        {2, data::SortDescending, {"pdf", "PDF", "jpg9", "jpg10"}},
        {3, data::SortAscending, {"jpg10", "pdf", "PDF", "jpg9"}},
        {4, data::SortDescending, {"jpg9", "jpg10", "pdf", "PDF"}},
        {5, data::SortAscending, {"jpg10", "pdf", "PDF", "jpg9"}},
        {6, data::SortAscending, {"jpg10", "jpg9", "PDF", "pdf"}},
    };
    // The list is not reset, so ties show the order the previous case left: case 0 puts jpg9
    // before jpg10, and case 1, where both titles are "Picture", keeps them that way.
    for (const auto& c : cases) {
        SortDocumentTypes(list, c.column, c.order);
        EXPECT_EQ(IDs(list), c.ids) << c.column;
    }
}

TEST(DocumentTypeTable, CellsShowTheProgramByItsName) {
    DocumentType type = Type("txt", "Text");
    type.Exe = "C:\\Windows\\notepad.exe";
    EXPECT_EQ(DocumentTypeCell(type, 6), data::Value("notepad"));
    EXPECT_EQ(DocumentTypeCell(type, 3), data::Value(true));
    EXPECT_EQ(DocumentTypeCell(type, 0), data::Value("txt"));
}

}  // namespace
}  // namespace kestrel
