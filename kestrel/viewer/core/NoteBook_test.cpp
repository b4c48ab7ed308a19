/*
 * Follows note books through load, change and close on files in a temporary folder, and checks
 * path building, emptiness and style lookup on books in memory. NoteBookTest gives each test its
 * own folder and an asker that records what the user would be told, so a test can check the
 * warning's words or that there was none. The unreadable cases compare the file's bytes before and
 * after close, since the rule under test is that such a file isn't touched.
 */
#include "kestrel/viewer/core/NoteBook.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "data/DirTestFolder.h"
#include "data/JsonZipFile.h"
#include "kestrel/common/core/ScriptedAsker.h"

namespace kestrel {
namespace {

using data::testing_support::TempFolder;

std::string FileBytes(const std::string& path) {
    // The path is taken as UTF-8, and binary mode keeps line endings as they are, which the byte
    // comparisons need.
    std::ifstream in(std::filesystem::u8path(path), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool FileExists(const std::string& path) {
    return std::filesystem::exists(std::filesystem::u8path(path));
}

// When left out, the arrow runs from (0, 0) to (0, 0), a single point, so the frame alone decides
// whether the note is empty.
std::shared_ptr<EditNote> NoteWithFrame(NoteSpan frame, NoteSpan arrow = {}) {
    auto note = std::make_shared<EditNote>(EditDocument::NewNote());
    note->Frame = frame;
    note->Arrow = arrow;
    return note;
}

std::shared_ptr<EditPage> PageOf(bool landscape, bool reverse,
                                 std::vector<std::shared_ptr<EditNote>> notes = {}) {
    auto page = std::make_shared<EditPage>();
    page->Landscape = landscape;
    page->Reverse = reverse;
    for (auto& note : notes)
        page->Notes.push_back(std::move(note));
    return page;
}

// A folder of the test's own and an asker that writes down every warning.
class NoteBookTest : public ::testing::Test {
  protected:
    // Members are built in the order declared: scopedAsker needs asker, and the two paths need
    // temp.
    TempFolder temp;
    std::shared_ptr<ScriptedAsker> asker = std::make_shared<ScriptedAsker>();
    ScopedAsker scopedAsker{asker};
    const std::string picture = temp / "Holiday.jpg";
    const std::string bookPath = temp / "Holiday.NoteBook";
};

TEST(NoteBookNames, ExtensionOfTheFileNameIsReplaced) {
    const struct {
        const char* viewed;
        const char* book;
    } cases[] = {
        {"C:\\Pictures\\Holiday.jpg", "C:\\Pictures\\Holiday.NoteBook"},
        {"/home/me/report.pdf", "/home/me/report.NoteBook"},
        {"C:\\a.b\\scan", "C:\\a.b\\scan.NoteBook"},  // the dot of a folder is not the extension
        {"/a.b/scan", "/a.b/scan.NoteBook"},
        {"archive.tar.gz", "archive.tar.NoteBook"},
        {"plain", "plain.NoteBook"},
        {"C:\\x\\.hidden", "C:\\x\\.NoteBook"},
    };
    // In the last case the only dot starts the file name, so the whole name is cut and just
    // ".NoteBook" remains.
    for (const auto& c : cases)
        EXPECT_EQ(NoteBookPath(c.viewed), c.book) << c.viewed;
}

TEST(NoteBookNames, EmptinessCountsFramesArrowsAndPageFlagsOnly) {
    const NoteSpan point{{3, 4}, {3, 4}};
    // Ends one unit further in Y than it starts, which is enough for a span not to be a point.
    const NoteSpan line{{3, 4}, {3, 5}};
    const struct {
        const char* what;
        std::vector<std::shared_ptr<EditPage>> pages;
        bool empty;
    } cases[] = {
        {"no pages", {}, true},
        {"a plain page", {PageOf(false, false)}, true},
        {"a note of single points with words",
         {PageOf(false, false, {NoteWithFrame(point, point)})},
         true},
        {"a landscape page", {PageOf(true, false)}, false},
        {"a reversed page", {PageOf(false, true)}, false},
        {"a note with a real frame", {PageOf(false, false, {NoteWithFrame(line, point)})}, false},
        {"a note with a real arrow", {PageOf(false, false, {NoteWithFrame(point, line)})}, false},
        {"an empty page beside a landscape one",
         {PageOf(false, false), PageOf(true, false)},
         false},
    };
    for (const auto& c : cases) {
        EditDocument book("x.jpg");
        for (const auto& page : c.pages)
            book.Pages.push_back(page);
        // Each book gets a style, those expected to be empty too, which shows that styles alone
        // don't keep a book.
        book.EditStyles.push_back(std::make_shared<EditStyle>(DefaultEditStyle("note")));
        EXPECT_EQ(book.IsEmpty(), c.empty) << c.what;
    }
    auto titled = NoteWithFrame(point, point);
    titled->Title = "words";
    EXPECT_TRUE(titled->IsEmpty());
    EXPECT_EQ(EditDocument::NewNote().Style, "note");
}

TEST_F(NoteBookTest, APictureWithoutABookLeavesNoFileAfterClose) {
    auto book = LoadNoteBook(picture, *asker);
    EXPECT_TRUE(book->IsEmpty());
    EXPECT_FALSE(book->Unreadable());
    // The answer is Deleted although there is no file: a readable empty book takes that way, and
    // DeleteNoteBook accepts a missing file.
    EXPECT_EQ(NoteBookAtClose(*book), NoteBookClosing::Deleted);
    EXPECT_TRUE(CloseNoteBook(*book, *asker));
    EXPECT_FALSE(FileExists(bookPath));
    EXPECT_TRUE(asker->Asked().empty());
}

TEST_F(NoteBookTest, ABookWithALandscapePageIsRewrittenWithNullForUnfilledLists) {
    auto book = LoadNoteBook(picture, *asker);
    book->Pages.push_back(PageOf(true, false));
    ASSERT_TRUE(CloseNoteBook(*book, *asker));

    auto text = data::LoadJSONText(bookPath, true);
    ASSERT_TRUE(text) << text.error().Text();
    EXPECT_NE(text->find("\"Landscape\": true"), std::string::npos) << *text;
    // Lists that were never filled are written as null, and the load below has to accept that null
    // again.
    EXPECT_NE(text->find("\"EditStyles\": null"), std::string::npos) << *text;
    EXPECT_NE(text->find("\"Notes\": null"), std::string::npos) << *text;
    EXPECT_NE(text->find("\n\t"), std::string::npos) << "tab-indented";

    auto again = LoadNoteBook(picture, *asker);
    ASSERT_EQ(again->Pages.size(), 1u);
    EXPECT_TRUE(again->Pages[0]->Landscape);
    EXPECT_EQ(NoteBookAtClose(*again), NoteBookClosing::Saved);
    EXPECT_TRUE(asker->Asked().empty());
}

TEST_F(NoteBookTest, NotesAndStylesComeBackAsWritten) {
    auto book = LoadNoteBook(picture, *asker);
    // These fractions have exact float values, so a difference after the round trip can't come
    // from rounding the literals.
    auto page = PageOf(false, true, {NoteWithFrame({{1.5f, 2}, {30, 40.25f}})});
    page->Number = 7;
    page->Scale = 1.25f;
    page->Notes[0]->Title = "Beach";
    page->Notes[0]->Text = "Sand\nand sea, ü";
    book->Pages.push_back(page);
    auto style = std::make_shared<EditStyle>(DefaultEditStyle("beach"));
    style->Usage = "holiday notes";
    book->SaveStyle(style);
    ASSERT_TRUE(SaveNoteBook(*book, *asker));

    auto again = LoadNoteBook(picture, *asker);
    ASSERT_EQ(again->Pages.size(), 1u);
    const EditPage& back = *again->Pages[0];
    EXPECT_EQ(back.Number, 7);
    EXPECT_FLOAT_EQ(back.Scale, 1.25f);
    EXPECT_TRUE(back.Reverse);
    ASSERT_EQ(back.Notes.size(), 1u);
    // Compares the notes themselves, not the pointers: the loaded note is a new object with equal
    // fields.
    EXPECT_EQ(*back.Notes[0], *page->Notes[0]);
    ASSERT_EQ(again->EditStyles.size(), 1u);
    EXPECT_EQ(*again->EditStyles[0], *style);
}

TEST_F(NoteBookTest, AnAllEmptyBookIsDeleted) {
    auto book = LoadNoteBook(picture, *asker);
    // Both corners of the frame are the same point, so the page holds a note and still counts as
    // empty.
    book->Pages.push_back(PageOf(false, false, {NoteWithFrame({{5, 5}, {5, 5}})}));
    // SaveNoteBook writes even an empty book, as only the closing looks at emptiness. This puts a
    // file in place for the close to delete.
    ASSERT_TRUE(SaveNoteBook(*book, *asker));
    ASSERT_TRUE(FileExists(bookPath));

    auto again = LoadNoteBook(picture, *asker);
    EXPECT_EQ(NoteBookAtClose(*again), NoteBookClosing::Deleted);
    EXPECT_TRUE(CloseNoteBook(*again, *asker));
    EXPECT_FALSE(FileExists(bookPath));
}

// A note book that failed to load used to be treated as empty at close, so its file was deleted
// (or saved over with what little was read).
TEST_F(NoteBookTest, AFileThatIsNoZipIsWarnedOfAndLeftByteIdentical) {
    // Starts with the two letters a zip file starts with, so a reader that looked at those alone
    // would take it for one.
    const std::string bytes = "PK but not a zip at all\n";
    temp.Write("Holiday.NoteBook", bytes);

    auto book = LoadNoteBook(picture, *asker);
    EXPECT_TRUE(book->Unreadable());
    ASSERT_EQ(asker->Asked().size(), 1u);
    const std::string warning = asker->Asked()[0];
    // A search with rfind from position 0 can match only at the very start, so this tests the
    // prefix.
    EXPECT_EQ(warning.rfind("Note: !ERROR loading " + bookPath + "\n", 0), 0u) << warning;
    EXPECT_GT(warning.size(), ("Note: !ERROR loading " + bookPath + "\n").size());

    EXPECT_EQ(NoteBookAtClose(*book), NoteBookClosing::LeftAlone);
    EXPECT_TRUE(CloseNoteBook(*book, *asker));
    EXPECT_EQ(FileBytes(bookPath), bytes);
    EXPECT_EQ(asker->Asked().size(), 1u);
}

TEST_F(NoteBookTest, ABookWhoseJsonIsBrokenIsLeftAloneEvenWithPagesAdded) {
    // The file is written as a proper compressed book, but "Pages" holds a string where a list
    // belongs, so the text can be read and filling the book from it fails.
    ASSERT_TRUE(data::SaveJSONWith(bookPath, true, [](data::JsonWriter& writer) {
        writer.BeginObject();
        writer.Key("Pages");
        writer.String("not a list");
        writer.EndObject();
    }));
    const std::string bytes = FileBytes(bookPath);

    auto book = LoadNoteBook(picture, *asker);
    EXPECT_TRUE(book->Unreadable());
    // The book is no longer empty, so it would be saved over the file if emptiness were looked at
    // before the unreadable mark.
    book->Pages.push_back(PageOf(true, false));
    EXPECT_TRUE(CloseNoteBook(*book, *asker));
    EXPECT_EQ(FileBytes(bookPath), bytes);
}

TEST(NoteBookStyles, TheProgramsStyleComesFirstThenTheBooksThenADefault) {
    EditStyleList program;
    auto programNote = std::make_shared<EditStyle>(DefaultEditStyle("note"));
    programNote->LineThickness = 9;
    program.push_back(programNote);
    EditDocument book("x.jpg");
    auto bookNote = std::make_shared<EditStyle>(DefaultEditStyle("note"));
    auto bookOnly = std::make_shared<EditStyle>(DefaultEditStyle("red"));
    book.EditStyles.push_back(bookNote);
    book.EditStyles.push_back(bookOnly);

    // Shared pointers compare by address, so this shows which list the style came from even where
    // both have the ID.
    EXPECT_EQ(book.GetStyle(program, "note"), programNote);
    EXPECT_EQ(book.GetStyle(program, "red"), bookOnly);
    auto made = book.GetStyle(program, "unknown");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(*made, DefaultEditStyle("unknown"));
    EXPECT_EQ(book.EditStyles.size(), 2u);  // the default joins no list
    // With an empty program list, the book's own "note", hidden by the program's above, is found.
    EXPECT_EQ(book.GetStyle({}, "note"), bookNote);
}

TEST(NoteBookStyles, NamesAreListedOnceInNaturalOrder) {
    EditStyleList program;
    for (const char* id : {"note", "A10", "b"})
        program.push_back(std::make_shared<EditStyle>(DefaultEditStyle(id)));
    EditDocument book("x.jpg");
    for (const char* id : {"a9", "note", "B"})
        book.EditStyles.push_back(std::make_shared<EditStyle>(DefaultEditStyle(id)));
    // Digits compare as numbers, so a9 comes before A10. Case doesn't count for the order, so b
    // and B stay as they were met, the program's first. "note" is in both lists and appears once.
    EXPECT_EQ(book.GetStyleNames(program),
              (std::vector<std::string>{"a9", "A10", "b", "B", "note"}));
}

TEST(NoteBookStyles, SavingAStyleKeepsItsObjectAndReplacesAnEqualOne) {
    EditDocument book("x.jpg");
    auto first = std::make_shared<EditStyle>(DefaultEditStyle("first"));
    book.SaveStyle(first);
    book.SaveStyle(first);
    EXPECT_EQ(book.EditStyles.size(), 1u);
    auto equal = std::make_shared<EditStyle>(*first);
    book.SaveStyle(equal);
    ASSERT_EQ(book.EditStyles.size(), 1u);
    // The list now holds the new object: a style equal in its fields takes the old one's place.
    EXPECT_EQ(book.EditStyles[0], equal);
    auto other = std::make_shared<EditStyle>(*first);
    other->CornerRadius = 12;
    book.SaveStyle(other);
    // Both styles have the ID "first" but differ in corner radius, and both stay: the same ID
    // alone doesn't replace a style.
    EXPECT_EQ(book.EditStyles.size(), 2u);
}

}  // namespace
}  // namespace kestrel
