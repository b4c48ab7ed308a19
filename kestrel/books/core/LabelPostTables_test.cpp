/*
 * Tests the tables of colour labels and of posts, with and without current books, using scripted
 * dialogs and answers instead of a user. A test sets ok and an enter function, then calls Insert
 * or Edit; the table runs the dialog function, which changes the entry and returns ok. Answers to
 * questions are pushed before the call that asks them. The registry and the settings are shared by
 * the whole program, so the fixture sets them up before each test and puts the labels back
 * afterwards.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kestrel/books/core/BooksAsker_test.h"
#include "kestrel/books/core/BooksFile.h"
#include "kestrel/books/core/LabelTable.h"
#include "kestrel/books/core/PostTable.h"
#include "kestrel/books/core/PostTree.h"
#include "kestrel/books/core/Registry.h"
#include "kestrel/books/core/ShopBooks_test.h"
#include "kestrel/common/core/ScriptedAsker.h"
#include "kestrel/common/core/Settings.h"

namespace kestrel {
namespace {

// The settings' labels set aside and one program-wide label in their place; no books current.
class LabelPostTablesTest : public ::testing::Test {
  protected:
    // scoped_ is built from asker_, so asker_ must stay declared before it. The labels are swapped
    // inside one Exclusive call, which takes the old ones and sets the new ones together.
    LabelPostTablesTest() : asker_(std::make_shared<ScriptedAsker>()), scoped_(asker_) {
        KestrelSettings& settings = kestrelSettings();
        keptLabels_ = settings.Exclusive([&] {
            return std::exchange(settings.Labels,
                                 data::List<ColorLabel>({ColorLabel{"prog", "wide", 1, 2}}));
        });
        ReloadAccount(AccountRegistry(), nullptr);
    }
    ~LabelPostTablesTest() override {
        // A test may have left its books current, so they are unset and the registry is cleared
        // before the next test.
        ReloadAccount(AccountRegistry(), nullptr);
        AccountRegistry().Clear();
        KestrelSettings& settings = kestrelSettings();
        settings.Exclusive([&] { settings.Labels = keptLabels_; });
    }
    // The lambda returns by value, so the caller gets a list of its own and not a reference used
    // outside Exclusive.
    data::List<ColorLabel> SettingsLabels() {
        KestrelSettings& settings = kestrelSettings();
        return settings.Exclusive([&] { return settings.Labels; });
    }

    std::shared_ptr<ScriptedAsker> asker_;
    ScopedAsker scoped_;
    data::List<ColorLabel> keptLabels_;
    // The dialogs' result: true stands for OK, false for a cancelled dialog.
    bool ok = true;
    // Plays the user's input. While it is empty the dialog leaves the entry as it is.
    std::function<void(ColorLabel&)> enterLabel;
    std::function<void(Post&)> enterPost;
    // Reads ok and enterLabel through this at each run, so a test can change them after the table
    // is built. The input is applied even when ok is false, so a cancelled dialog has really
    // altered the label it was given.
    MasterDialogRun<ColorLabel> labelDialog = [this](ColorLabel& label) -> data::Result<bool> {
        if (enterLabel) enterLabel(label);
        return ok;
    };
    MasterDialogRun<Post> postDialog = [this](Post& post) -> data::Result<bool> {
        if (enterPost) enterPost(post);
        return ok;
    };
};

TEST_F(LabelPostTablesTest, LabelsAreTheSettingsWithoutBooksAndTheBooksOtherwise) {
    LabelTable labels(InstalledBooksServices(), labelDialog);
    ASSERT_EQ(labels.RowCount(), 1);
    EXPECT_FALSE(labels.OfBooks());
    EXPECT_EQ(labels.Text(0, 0), "prog");
    // Columns 2 and 3 use one colour for both text and background: the text colour 1 in the first,
    // the label colour 2 in the second.
    EXPECT_EQ(labels.Text(0, 2), "********");
    EXPECT_EQ(labels.Colours(0, 2), (CellColours{.text = 1, .background = 1}));
    EXPECT_EQ(labels.Colours(0, 3), (CellColours{.text = 2, .background = 2}));
    EXPECT_EQ(labels.Colours(0, 1), CellColours{});
    auto books = MakeShopBooks();
    ReloadAccount(AccountRegistry(), books);
    // The same table object follows the change of books; it is not built anew.
    EXPECT_TRUE(labels.OfBooks());
    EXPECT_EQ(labels.RowCount(), 3);
    EXPECT_EQ(labels.Text(2, 0), "bank");
}

TEST_F(LabelPostTablesTest, LabelChangesAreStoredWhereTheLabelsCameFrom) {
    LabelTable labels(InstalledBooksServices(), labelDialog);
    ok = false;
    enterLabel = [](ColorLabel& label) { label.ID = "new"; };
    labels.Insert();
    EXPECT_EQ(labels.RowCount(), 1) << "a cancelled insert adds nothing";
    ok = true;
    // The starting colours are checked inside the dialog, where the new label is seen before any
    // input.
    enterLabel = [](ColorLabel& label) {
        EXPECT_EQ(label.TextColor, 0u);
        EXPECT_EQ(label.LabelColor, ColorLabel::kNoBackground);
        label.ID = "new";
    };
    labels.Insert();
    EXPECT_EQ(labels.CurrentRow(), 1);
    EXPECT_EQ(SettingsLabels().size(), 2u) << "without books the settings take them";

    auto books = MakeShopBooks();
    ReloadAccount(AccountRegistry(), books);
    asker_->Push(true);
    labels.Delete(0);
    EXPECT_EQ(asker_->Asked(),
              std::vector<std::string>{"Confirm: Delete this label: aankoop# factuur"});
    // Both lists end with two labels for different reasons: the books had three and lost one,
    // while the settings had one and gained one earlier. The delete must not reach the settings.
    EXPECT_EQ(books->Labels.size(), 2u);
    EXPECT_TRUE(books->IsChanged());
    EXPECT_EQ(SettingsLabels().size(), 2u);
}

TEST_F(LabelPostTablesTest, ColoursChosenThenCancelledComeBack) {
    ColorLabel label{"x", "y", 10, 20};
    LabelColours colours(label);
    // Each choice is written to the label at once, so Cancel has to bring back both earlier
    // colours.
    colours.ChooseText(30);
    colours.ChooseLabel(40);
    EXPECT_EQ(label.TextColor, 30u);
    EXPECT_EQ(label.LabelColor, 40u);
    colours.Cancel();
    EXPECT_EQ(label, (ColorLabel{"x", "y", 10, 20}));

    // An edit that does not end with OK leaves the label as it was, however it closed.
    LabelTable labels(InstalledBooksServices(), labelDialog);
    ok = false;
    enterLabel = [](ColorLabel& edited) {
        edited.TextColor = 99;
        edited.ID = "changed";
    };
    labels.Edit(0);
    EXPECT_EQ(*labels.At(0), (ColorLabel{"prog", "wide", 1, 2}));
    // The same input runs again, now with OK, which shows that the result alone decides whether
    // the change is kept.
    ok = true;
    labels.Edit(0);
    EXPECT_EQ(SettingsLabels().Items()[0].ID, "changed");
}

TEST_F(LabelPostTablesTest, WithoutBooksThePostsAreTheBuiltInChartAndChangesAreNotKept) {
    PostTable posts(InstalledBooksServices(), postDialog);
    // The size of the built-in chart; adding or removing a post there changes this number.
    EXPECT_EQ(posts.RowCount(), 479);
    enterPost = [](Post& post) { post.Title = "Changed"; };
    posts.Edit(0);
    EXPECT_EQ(posts.At(0)->Title, "Changed");
    // The edit shows in the table only until the rows are read again from the chart.
    posts.ResetRows();
    EXPECT_NE(posts.At(0)->Title, "Changed");
    EXPECT_EQ(posts.CommentText(0), "~");
}

TEST_F(LabelPostTablesTest, DeletingAPostTakesItsBranchAfterASecondQuestion) {
    auto books = MakeShopBooks();
    ReloadAccount(AccountRegistry(), books);
    PostTable posts(InstalledBooksServices(), postDialog);
    const int forty = PostRowOf(books->Posts, "40");
    const std::size_t all = books->Posts.size();
    // Built before the delete, since PostByID("40") gives null once the post is gone.
    const std::string forty0 =
        "Confirm: Delete this post INCLUDING sub categories: 40# " + books->PostByID("40")->Title;
    // The first answer agrees to the delete, the second refuses to go on with the branch. As
    // nothing is removed, the row in forty still holds for the next try.
    asker_->Push(true);
    asker_->Push(false);
    posts.Delete(forty);
    EXPECT_EQ(books->Posts.size(), all) << "No to the second question removes nothing";
    asker_->Push(true);
    asker_->Push(true);
    posts.Delete(forty);
    // The seven are post 40 itself and six below it; 409 goes with them, while 41 is outside the
    // branch.
    EXPECT_EQ(books->Posts.size(), all - 7);
    EXPECT_EQ(books->PostByID("409"), nullptr);
    EXPECT_NE(books->PostByID("41"), nullptr);
    EXPECT_TRUE(books->IsChanged());
    EXPECT_EQ(asker_->Asked(),
              (std::vector<std::string>{forty0, "Confirm: Proceed deleting 7 posts", forty0,
                                        "Confirm: Proceed deleting 7 posts"}));
    // A post without sub categories is asked about once.
    asker_->Push(true);
    posts.Delete(PostRowOf(books->Posts, "411"));
    // The asker keeps all questions: two from each of the two earlier deletes and one from this,
    // five in all.
    EXPECT_EQ(asker_->Asked().size(), 5u);
    EXPECT_EQ(books->PostByID("411"), nullptr);
}

// The order of the arguments matters: 6A1 lies in the branch of 6a, but 6, its parent, does not. A
// post belongs to its own branch.
TEST_F(LabelPostTablesTest, ABranchIgnoresLetterCase) {
    const struct {
        const char *post, *other;
        bool in;
    } cases[] = {{"6a", "6A1", true},  {"6a", "6a", true},  {"6a", "6", false},
                 {"6a", "6B1", false}, {"40", "400", true}, {"40", "41", false}};
    for (const auto& c : cases)
        EXPECT_EQ(InPostBranch(Post{c.post, "", ""}, Post{c.other, "", ""}), c.in)
            << c.post << " " << c.other;
}

TEST_F(LabelPostTablesTest, AnInsertedPostTakesItsPlaceAndBecomesCurrent) {
    auto books = MakeShopBooks();
    ReloadAccount(AccountRegistry(), books);
    PostTable posts(InstalledBooksServices(), postDialog);
    enterPost = [](Post& post) { post.ID = "4001"; };
    posts.Insert();
    // The row found in the books' list also serves as the table's row, so both must keep the same
    // order. IDs sort as text: 4001 stands between 400 and 401.
    const int row = PostRowOf(books->Posts, "4001");
    EXPECT_EQ(posts.Text(row - 1, 0), "400");
    EXPECT_EQ(posts.Text(row + 1, 0), "401");
    EXPECT_EQ(posts.CurrentRow(), row);
    EXPECT_NE(books->PostByID("4001"), nullptr) << "known at once to the checks";
    EXPECT_TRUE(books->IsChanged());
    // An edit moves the post to its new place.
    enterPost = [](Post& post) { post.ID = "0001"; };
    posts.Edit(row);
    EXPECT_EQ(posts.CurrentRow(), PostRowOf(books->Posts, "0001"));
    // The edit replaces the old ID, so a lookup by it must find nothing.
    EXPECT_EQ(books->PostByID("4001"), nullptr);
}

TEST_F(LabelPostTablesTest, PostCommentsAreStoredWithBooks) {
    auto books = MakeShopBooks();
    ReloadAccount(AccountRegistry(), books);
    PostTable posts(InstalledBooksServices(), postDialog);
    // The blanks around the text are there to show that they are trimmed before it is stored.
    posts.CommentChanged(0, " note ");
    EXPECT_EQ(posts.CommentText(0), "note");
    EXPECT_TRUE(books->IsChanged());
}

}  // namespace
}  // namespace kestrel
