/*
 * Runs the file operations on real files in a temporary folder and checks where labels and
 * comments end up, both through the store and directly in the MemoryBooks maps. The fixture works
 * on the program's one FileData store, because the operations use that one, and builds a tree of
 * its own over it. The last two tests need no disk: they try a separate store and the rule for
 * relative names.
 */
#include "kestrel/files/core/FileOperations.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "data/Dir.h"
#include "data/DirTestFolder.h"
#include "data/FileOps.h"
#include "data/Path.h"
#include "kestrel/common/core/DocumentTypes.h"
#include "kestrel/files/core/FileData.h"
#include "kestrel/files/core/MirrorRules.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using data::testing_support::TempFolder;

// A books folder "Books" inside the temporary folder, with a label and a comment on Books\a.pdf.
class BooksFiles : public ::testing::Test {
  protected:
    // The books must be set before the label and comment: only then do these land in the books'
    // maps under "a.pdf". The tree comes last, as it needs the rules.
    void SetUp() override {
        temp_.MakeDirs("Books/sub");
        temp_.MakeDirs("Outside");
        temp_.Write("Books/a.pdf", "pdf");
        books_ = std::make_shared<MemoryBooks>(temp_ / "Books");
        FileData().SetBooks(books_);
        FileData().SetLabel(temp_ / "Books/a.pdf", "red");
        FileData().SetComment(temp_ / "Books/a.pdf", "paid");
        rules_ = std::make_shared<MirrorRules>(FileData(), types_);
        tree_ = std::make_unique<data::DirTree>(rules_);
    }
    // The store lives as long as the program, so without this the next test would still see these
    // books.
    void TearDown() override { FileData().SetBooks(nullptr); }
    std::string Books(std::string_view relative) const {
        return data::JoinPath(temp_ / "Books", relative);
    }

    TempFolder temp_;
    std::shared_ptr<MemoryBooks> books_;
    FileTypeRegistry types_;
    std::shared_ptr<MirrorRules> rules_;
    std::unique_ptr<data::DirTree> tree_;
};

TEST_F(BooksFiles, MoveInsideTheBooksCarriesLabelAndComment) {
    const std::string target = data::JoinPath(Books("sub"), "b.pdf");
    ASSERT_TRUE(MoveDocument(Books("a.pdf"), target));
    EXPECT_EQ(FileData().Label(target), "red");
    EXPECT_EQ(FileData().Comment(target), "paid");
    EXPECT_EQ(FileData().Label(Books("a.pdf")), "");
    // Looks into the map itself, as an entry left behind with an empty text would also read as ""
    // through Label.
    EXPECT_EQ(books_->FileLabels().count("a.pdf"), 0u);
}

// One path is inside the books and the other outside, so nothing is carried: the target has no
// label and the entry "a.pdf" stays in the books.
TEST_F(BooksFiles, MoveOutOfTheBooksLeavesThemUnderTheOldName) {
    const std::string target = temp_ / "Outside/a.pdf";
    ASSERT_TRUE(MoveDocument(Books("a.pdf"), target));
    EXPECT_TRUE(fs::exists(temp_.Fs("Outside/a.pdf")));
    EXPECT_EQ(FileData().Label(target), "");
    EXPECT_EQ(books_->FileLabels().at("a.pdf"), "red");
}

// A failed move used to be reported as a success, after its fault was printed.
TEST_F(BooksFiles, FailedMoveChangesNothing) {
    const data::Status moved = MoveDocument(Books("missing.pdf"), Books("b.pdf"));
    EXPECT_FALSE(moved);
    // Gives the missing file a label so that the second failed move has something it could wrongly
    // carry to b.pdf.
    FileData().SetLabel(Books("missing.pdf"), "blue");
    EXPECT_FALSE(MoveDocument(Books("missing.pdf"), Books("b.pdf")));
    EXPECT_EQ(FileData().Label(Books("missing.pdf")), "blue");
    EXPECT_EQ(FileData().Label(Books("b.pdf")), "");
    EXPECT_EQ(books_->FileLabels().at("a.pdf"), "red");
}

TEST_F(BooksFiles, CopyCarriesLabelAndFailedCopyLeavesNoTarget) {
    ASSERT_TRUE(CopyDocument(Books("a.pdf"), Books("copy.pdf")));
    EXPECT_EQ(FileData().Label(Books("copy.pdf")), "red");
    EXPECT_EQ(FileData().Label(Books("a.pdf")), "red");
    // Fails because the folder "nowhere" does not exist; the next copy fails because its source is
    // a folder.
    const data::Result<std::int64_t> intoFolder =
        CopyDocument(Books("a.pdf"), Books("nowhere/x.pdf"));
    EXPECT_FALSE(intoFolder);
    const data::Result<std::int64_t> ofFolder = CopyDocument(Books("sub"), Books("y.pdf"));
    ASSERT_FALSE(ofFolder);
    EXPECT_EQ(ofFolder.error().Text(), Books("sub") + " is not a regular file");
    EXPECT_FALSE(fs::exists(temp_.Fs("Books/y.pdf")));
}

TEST_F(BooksFiles, DeleteDropsTheLabelsTrashKeepsThem) {
    std::string letGo;
    // Declared after letGo, so the subscription is dropped before the string its callback writes
    // to.
    const data::Subscription letGoFirst =
        SubscribeBeforeDelete([&](std::string_view path) { letGo = path; });
    data::Dir* books = tree_->GetByName(temp_ / "Books");
    ASSERT_NE(books, nullptr);
    data::File* file = books->FindFile("a", "pdf", false);
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(file->Delete());
    // Only DeleteDocument tells the subscribers, so this also shows that file->Delete goes through
    // it.
    EXPECT_EQ(letGo, Books("a.pdf"));
    EXPECT_FALSE(file->Exists());
    EXPECT_EQ(books_->FileLabels().count("a.pdf"), 0u);
    EXPECT_EQ(books_->FileComments().count("a.pdf"), 0u);

    temp_.Write("Books/t.pdf");
    FileData().SetLabel(Books("t.pdf"), "green");
    std::vector<std::string> recycled;
    // Stands in for the recycle bin: it notes the path and removes the file without touching the
    // store, so a label lost here would be the fault of Trash itself.
    rules_->recycler = [&](std::string_view path, bool) -> data::Status {
        recycled.emplace_back(path);
        return data::RemovePath(path);
    };
    (void)books->Refresh(0);
    // The file was written after the folder was first read, hence the Refresh before it is looked
    // up.
    data::File* trashed = books->FindFile("t", "pdf", false);
    ASSERT_TRUE(trashed->Trash());
    EXPECT_EQ(recycled, (std::vector<std::string>{Books("t.pdf")}));
    EXPECT_FALSE(trashed->Exists());
    EXPECT_EQ(FileData().Label(Books("t.pdf")), "green");

    temp_.Write("Books/p.pdf");
    FileData().SetLabel(Books("p.pdf"), "blue");
    // With this set, Trash bypasses the recycler, so recycled stays at one entry, and the label is
    // dropped as with Delete.
    rules_->permanentDelete = true;
    (void)books->Refresh(0);
    ASSERT_TRUE(books->FindFile("p", "pdf", false)->Trash());
    EXPECT_EQ(recycled.size(), 1u);
    EXPECT_EQ(FileData().Label(Books("p.pdf")), "");
}

TEST_F(BooksFiles, RenameWithinTheFolderFollowsTheRecordAndTheLabel) {
    data::Dir* books = tree_->GetByName(temp_ / "Books");
    data::File* file = books->FindFile("a", "pdf", false);
    // Refused for the separator, which would lead into another folder; the next name is refused
    // for lacking an extension. The record keeps its name both times.
    EXPECT_FALSE(file->SetIDE("b/c.pdf"));
    EXPECT_FALSE(file->SetIDE("noext"));
    ASSERT_TRUE(file->SetIDE("renamed.pdf"));
    EXPECT_EQ(file->ID, "renamed");
    EXPECT_EQ(file->Title, Books("renamed.pdf"));
    EXPECT_EQ(FileData().Label(Books("renamed.pdf")), "red");
    // Takes the name without extension; giving the name the file already has counts as success.
    EXPECT_TRUE(file->SetID("renamed"));
}

TEST(FileData, OutsideTheBooksOnlyLabelsByFullPath) {
    // Neither books nor settings labels are set, so labels go to the store's own map under the
    // full path, and a comment has nowhere to go.
    FileDataStore store;
    store.SetLabel("C:\\x\\a.txt", "red");
    store.SetComment("C:\\x\\a.txt", "no comments outside books");
    EXPECT_EQ(store.Label("C:\\x\\a.txt"), "red");
    EXPECT_EQ(store.Comment("C:\\x\\a.txt"), "");
    // Both paths are outside the books, so the label follows the file.
    store.Moved("C:\\x\\a.txt", "C:\\y\\a.txt");
    EXPECT_EQ(store.Label("C:\\y\\a.txt"), "red");
    EXPECT_EQ(store.Label("C:\\x\\a.txt"), "");
}

TEST(FileData, RelativeFileNameRule) {
    EXPECT_EQ(RelativeFileNameIn("C:\\B", "C:\\B"), std::optional<std::string>(""));
    EXPECT_EQ(RelativeFileNameIn("C:\\B", "C:\\B\\x.pdf"), std::optional<std::string>("x.pdf"));
    // Five characters against the folder's four: one longer is too short, as at least one must
    // follow the separator. "C:\B\x.pdf" gives "x.pdf", the text from the sixth character on.
    EXPECT_EQ(RelativeFileNameIn("C:\\B", "C:\\B\\"), std::nullopt);
    EXPECT_EQ(RelativeFileNameIn("C:\\B", "C:\\Other"), std::nullopt);
    // An empty folder would be the beginning of every path, so it holds none.
    EXPECT_EQ(RelativeFileNameIn("", "C:\\B"), std::nullopt);
}

}  // namespace
}  // namespace kestrel
