// The master-data screens and dialogs over real windows: the Shop books current, each table
// built as the main window builds it, the real dialogs driven as a user drives them and
// scripted answers to the questions. With KESTREL_SHOT set the look tests stay up for a look.

#include "kestrel/books/MasterDataScreen.h"

#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "gui/controls/combobox.h"
#include "gui/controls/lineedit.h"
#include "gui/controls/numberedit.h"
#include "gui/core/hand_test.h"
#include "gui/core/testing_test.h"
#include "gui/declarative/builder.h"
#include "gui/declarative/forms.h"
#include "gui/declarative/layouts.h"
#include "gui/declarative/widgettree_test.h"
#include "kestrel/books/DialogSteps_test.h"
#include "kestrel/books/MasterDialogs.h"
#include "kestrel/books/MasterLooks.h"
#include "kestrel/books/core/BookingTypeTable.h"
#include "kestrel/books/core/BooksAsker_test.h"
#include "kestrel/books/core/BooksFile.h"
#include "kestrel/books/core/ContactEditor.h"
#include "kestrel/books/core/ContactTable.h"
#include "kestrel/books/core/LabelTable.h"
#include "kestrel/books/core/PostTable.h"
#include "kestrel/books/core/PostTree.h"
#include "kestrel/books/core/Registry.h"
#include "kestrel/books/core/ShopBooks_test.h"
#include "kestrel/common/DialogDriver_test.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/core/ScriptedAsker.h"

namespace kestrel {
namespace {

namespace decl = gui::decl;
using gui::testing::All;

// A master-data dialog's fields in the order of their groups.
struct MasterFields {
    // Gathers the dialog's controls by kind, so a test names a field by its kind and its place
    // among that kind. A field added to a dialog shifts the indexes of those of its kind that
    // follow it.
    explicit MasterFields(gui::Dialog& dialog) : dialog(dialog) {
        lines = All<gui::LineEdit>(dialog);
        choices = All<gui::ComboBox>(dialog);
        numbers = All<gui::NumberEdit>(dialog);
    }
    // True once there is a line edit, a kind of field that the booking type, contact, label and
    // post dialogs each have.
    bool Complete() const { return !lines.empty(); }
    void Click(std::string_view text) const { gui::testing::ClickButton(dialog, text); }
    // Either sign is enough to count as closed: a hidden window, or a result other than 0. A step
    // can therefore ask right after its click on OK or Cancel.
    bool Open() const { return ::IsWindowVisible(dialog.Handle()) && dialog.Result() == 0; }

    // A reference, and the lists below hold bare pointers: the struct can be used only while the
    // dialog lives, which is within the steps.
    gui::Dialog& dialog;
    std::vector<gui::LineEdit*> lines;
    std::vector<gui::ComboBox*> choices;
    std::vector<gui::NumberEdit*> numbers;
};

// A dialog function over the test's books' services.
template <class Record>
auto BooksDialog(data::Result<bool> (*run)(const BooksServices&, Record&,
                                           std::function<void(gui::Dialog&)>)) {
    // The services are fetched when the returned function runs, not when it is made, so it works
    // with whatever asker and books are installed at that moment.
    return [run](Record& record, std::function<void(gui::Dialog&)> started) {
        return run(InstalledBooksServices(), record, std::move(started));
    };
}

// Runs a dialog function on a record with the test's steps on its fields.
template <class Record, class Run>
int RunMasterSteps(Run run, Record& record, const std::function<void(const MasterFields&)>& steps) {
    // RunDialogSteps wants the dialog's number, while the dialog functions give a bool: true
    // becomes DlgCmdOK, false becomes DlgCmdCancel, and an error is passed on unchanged. A test
    // that expects DlgCmdCancel so checks that the function gave back false.
    return testing::RunDialogSteps<MasterFields>(
        [&](std::function<void(gui::Dialog&)> started) -> data::Result<int> {
            auto ended = run(record, std::move(started));
            if (!ended) return std::unexpected(ended.error());
            return *ended ? gui::DlgCmdOK : gui::DlgCmdCancel;
        },
        steps);
}

// Gives each test newly made Shop books, a fixed clock and an asker that answers from a script. A
// test of a screen goes through Build, which also makes the host window; a test of a dialog alone
// needs no host and uses the books directly.
class MasterDataScreenTest : public gui::testing::GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        // The registry is reached through a function and outlives the fixture, so it is emptied
        // before and after a test; otherwise accounts of one test could show up in the next.
        AccountRegistry().Clear();
        books_ = MakeShopBooks();
        // Screens and dialogs work on the registry's current books, so these have to be in place
        // before Build or a dialog function is called.
        ReloadAccount(AccountRegistry(), books_);
    }
    void TearDown() override {
        // The window goes first, while the registry still has its books; only then are the current
        // books taken away. A test that built no screen has no window here.
        if (owned_) owned_->Dispose();
        owned_.reset();
        ReloadAccount(AccountRegistry(), nullptr);
        AccountRegistry().Clear();
        GuiTest::TearDown();
    }
    // The screen in a host window as a tab page holds it.
    MasterDataScreen& Build(MasterScreenParts parts) {
        // Filled through AssignTo while the host is created, so it can be used only after Create
        // has returned.
        gui::Composite* place = nullptr;
        auto made = decl::Dialog{.Window = {.Name = "MasterHost"},
                                 .Layout = decl::VBox{},
                                 .Children = {decl::Composite{.Window = {.Name = "Page"},
                                                              .Place = {.StretchFactor = 1},
                                                              .Layout = decl::VBox{},
                                                              .AssignTo = &place}}}
                        .Create(nullptr);
        EXPECT_TRUE(made) << made.error().Text();
        // Destroys the host of an earlier Build together with the screen in it. A test that builds
        // several screens in turn must not touch the reference to a former one again.
        owned_ = std::move(*made);
        auto screen =
            MasterDataScreen::BuildInto({kestrelSettings(), InstalledBooksAsker()}, *place,
                                        std::move(parts.table), std::move(parts.look));
        EXPECT_TRUE(screen) << screen.error().Text();
        (void)owned_->SetClientSizePixels({owned_->IntFrom96DPI(700), owned_->IntFrom96DPI(400)});
        // The size is set before the window shows, and the short pump lets the messages of both be
        // handled before a test reads the view or looks for rows on the screen.
        owned_->Show();
        gui::testing::PumpMessagesFor(50);
        // One star opens the result, the other follows its pointer. The page owns the screen, so
        // the reference is good as long as owned_ holds this host.
        return **screen;
    }
    std::vector<std::string> Titles(gui::TableView& view) {
        std::vector<std::string> titles;
        for (int k = 0; k < view.Columns().Len(); ++k)
            titles.push_back(view.Columns().At(k).Title());
        return titles;
    }
    // The entries' texts in menu order. A separator comes out as an empty text, which is how the
    // label screen's menu has "" between Delete and Help.
    std::vector<std::string> Menu(gui::TableView& view) {
        std::vector<std::string> menu;
        gui::ActionList* actions = view.ContextMenu()->Actions();
        for (int i = 0; i < actions->Len(); ++i)
            menu.push_back(actions->At(i)->Text());
        return menu;
    }

    // Time stands still at this day for the whole test, so nothing that depends on the date varies
    // from run to run.
    data::ScopedClock clock_{[] { return ShopDay(6, 15); }};
    // Shared with scoped_, and kept here so that a test can push answers before an action and read
    // the questions after it.
    std::shared_ptr<ScriptedAsker> asker_ = std::make_shared<ScriptedAsker>();
    // Has to stand below asker_: members are initialised in the order of their declaration, and
    // this one takes asker_.
    ScopedAsker scoped_{asker_};
    std::shared_ptr<Account> books_;
    std::unique_ptr<gui::Dialog> owned_;
};

// Builds the four screens one after the other in the same test and checks what tells them apart:
// columns, menu entries, comment pane and number of rows.
TEST_F(MasterDataScreenTest, TheFourTablesTheirColumnsMenusAndComments) {
    MasterDataScreen& types = Build(BookingTypeScreen(InstalledBooksServices(), {}));
    EXPECT_EQ(types.View()->Name(), "BookingTypeTableView");
    EXPECT_EQ(Titles(*types.View()),
              (std::vector<std::string>{"Type", "Title", "Label", "Contact"}));
    EXPECT_EQ(Menu(*types.View()), (std::vector<std::string>{"Edit", "Insert", "Delete", "Find"}));
    ASSERT_NE(types.Comment(), nullptr);
    EXPECT_EQ(types.Comment()->Name(), "bookingTypeComment");
    EXPECT_EQ(types.View()->ItemCount(), 1);
    // A row's comment shows; what is typed is stored when the pane is left.
    books_->BookingTypes[0]->Comment = "Sales";
    // The comment was put straight into the books after the screen was built, so the pane can show
    // it only by reading the row when it becomes current.
    ASSERT_TRUE(types.View()->SetCurrentIndex(0));
    EXPECT_EQ(types.Comment()->Text(), "Sales");
    (void)types.Comment()->SetText("Sales of the shop");
    // Calls the table with the pane's text in place of moving the focus away. What is checked is
    // that the table stores the comment and marks the books as changed.
    types.Table().CommentChanged(0, FromEditText(types.Comment()->Text()));
    EXPECT_EQ(books_->BookingTypes[0]->Comment, "Sales of the shop");
    EXPECT_TRUE(books_->IsChanged());

    // From here on `types` is gone, as this Build replaced its host; the same holds for each
    // former screen below.
    MasterDataScreen& contacts = Build(ContactScreen(InstalledBooksServices()));
    EXPECT_EQ(Titles(*contacts.View()),
              (std::vector<std::string>{"ID", "Name", "Street", "City", "Bank", "Phone", "Email",
                                        "Lastused", "Bookingtype", "Label"}));
    EXPECT_EQ(Menu(*contacts.View()), (std::vector<std::string>{"Edit", "Insert", "Delete"}));
    // Column 4 is Bank. If gives a pointer to the string, so [0] is the whole text and not its
    // first character.
    EXPECT_EQ(contacts.View()->TableModel()->Value(0, 4).If<std::string>()[0],
              "BE68 5390 0754 7034");

    MasterDataScreen& labels = Build(LabelScreen(InstalledBooksServices()));
    EXPECT_EQ(Titles(*labels.View()),
              (std::vector<std::string>{"ID", "Name", "Text color", "Label color"}));
    EXPECT_EQ(Menu(*labels.View()),
              (std::vector<std::string>{"Edit", "Insert", "Delete", "", "Help"}));
    // The label screen has no comment pane, and Comment() then gives null, so a caller has to
    // check it.
    EXPECT_EQ(labels.Comment(), nullptr);
    EXPECT_EQ(labels.View()->ItemCount(), 3);

    MasterDataScreen& posts = Build(PostScreen(InstalledBooksServices()));
    EXPECT_EQ(Titles(*posts.View()), (std::vector<std::string>{"id", "name"}));
    EXPECT_EQ(posts.View()->ItemCount(), static_cast<int>(books_->Posts.size()));
}

// Deleting post 40 of the default chart asks twice, the second time for its 7 posts.
// A booking type inserted on its tab (its dialog's OK) is listed there at once; it showed only
// after the tab was left and entered again.
TEST_F(MasterDataScreenTest, AnInsertedBookingTypeIsListedAtOnce) {
    // The function passed here says that there is no current booking.
    MasterDataScreen& types = Build(
        BookingTypeScreen(InstalledBooksServices(), []() -> const Booking* { return nullptr; }));
    const int before = types.View()->ItemCount();
    // Stays at -1 if the view is gone or the form's code never ran, which no real row count can
    // equal.
    int shown = -1;  // rows the view lists once the dialog ended
    // Insert returns only when its dialog has ended, so the driver that fills in the dialog has to
    // exist before the call. It picks the dialog by its title.
    testing::RunInsideForm([&types, &shown] {
        testing::WindowDriver driver({{"Booking Type", [](HWND dialog) {
                                           const std::vector<HWND> edits =
                                               testing::ChildrenOfClass(dialog, "Edit");
                                           // Without edit fields there is nothing to type into.
                                           // With them, the first is the ID and the second the
                                           // Name, in the order in which the dialog's rows are
                                           // declared.
                                           if (edits.empty()) return;
                                           testing::TypeInto(edits[0], "AK");
                                           testing::TypeInto(edits[1], "Aankoop");
                                           testing::Press(dialog, IDOK);
                                       }}});
        types.Insert();
        EXPECT_EQ(driver.Missed(), 0);
        // The view is asked for again after the dialog, as View() goes through a weak reference
        // and gives null once the view is destroyed.
        if (gui::TableView* view = types.View()) shown = view->ItemCount();
    });
    // A refused entry would show as a question, so a failure prints what was asked.
    ASSERT_EQ(books_->BookingTypes.size(), static_cast<std::size_t>(before + 1))
        << ::testing::PrintToString(asker_->Asked());
    EXPECT_EQ(books_->BookingTypes.Items().back()->ID, "AK");
    // Compares what the view listed when Insert returned, before any later pumping could have
    // brought it up to date.
    EXPECT_EQ(shown, before + 1);
    EXPECT_EQ(asker_->Asked(), std::vector<std::string>{});
}

// The company's bank account stored from elsewhere (its contact edited on the Contacts tab, whose
// bank accounts are posts of the chart) is listed on the Posts tab at once; the chart showed it
// only after other books had been current.
TEST_F(MasterDataScreenTest, APostMadeElsewhereIsListedAtOnce) {
    // The screen is built before the bank is added: the new post has to reach a list that is
    // already showing.
    MasterDataScreen& posts = Build(PostScreen(InstalledBooksServices()));
    const int before = posts.View()->ItemCount();
    Contact& company = *books_->MyCompany();
    // ContactStored makes the chart follow the contact: the bank with ID 5580 becomes a post with
    // the same ID.
    company.Banks.push_back(Bank{.ID = "5580", .Title = "Savings", .Number = "1"});
    ContactStored(*books_, company);
    gui::testing::PumpMessagesFor(50);
    // Checked apart from the view: the first count shows that the table listed its posts again,
    // the second that the view was told of it.
    EXPECT_EQ(posts.Table().RowCount(), before + 1);
    EXPECT_EQ(posts.View()->ItemCount(), before + 1);
    EXPECT_GE(PostRowOf(static_cast<PostTable&>(posts.Table()).Items(), "5580"), 0);
}

// A booking type renamed or a label recoloured on another tab has the Contacts tab paint its rows
// again, which read the new title and colours; its view went on showing the former ones until the
// tab was built again.
TEST_F(MasterDataScreenTest, TheContactsTabPaintsARenamedBookingTypeAndARecolouredLabelAtOnce) {
    // Replaces the whole label list, so "urgent" is row 0, the row that `recolouring` edits below.
    books_->Labels = data::List<ColorLabel>({ColorLabel{.ID = "urgent", .Title = "Dringend"}});
    MasterDataScreen& contacts = Build(ContactScreen(InstalledBooksServices()));
    ASSERT_GT(contacts.Table().RowCount(), 0);
    auto& table = static_cast<ContactTable&>(contacts.Table());
    // A record refers to a label by a text made of the label's ID, "# " and its title.
    table.At(0)->Label = "urgent# Dringend";
    // The function takes the place of the dialog: it changes the record and answers true as OK
    // would. The edit thus runs through the table's own Edit without a window.
    BookingTypeTable renaming(AccountRegistry(), [](BookingType& type) -> data::Result<bool> {
        type.Title = "Renamed";
        return true;
    });
    // Ties the contact to the booking type that is about to be renamed, so that the new title has
    // a cell to appear in.
    table.At(0)->BookingTypeID = renaming.At(0)->ID;
    LabelTable recolouring(InstalledBooksServices(), [](ColorLabel& label) -> data::Result<bool> {
        label.LabelColor = 0x00FF00;
        return true;
    });
    const HWND list = contacts.View()->NormalListView();
    // The two changes are tried one by one, so each has to bring about a repaint by itself and
    // cannot hide behind the other.
    for (const auto& change : std::initializer_list<std::function<void()>>{
             [&renaming] { renaming.Edit(0); }, [&recolouring] { recolouring.Edit(0); }}) {
        // Painting now empties the update region, and the next line makes sure of it. Whatever is
        // marked for painting afterwards then comes from the change. No messages are pumped in
        // between, as that would paint the list and clear the mark.
        ASSERT_TRUE(::UpdateWindow(list));
        ASSERT_FALSE(::GetUpdateRect(list, nullptr, FALSE));
        change();
        EXPECT_TRUE(::GetUpdateRect(list, nullptr, FALSE));
    }
    // Columns 8 and 9 are Bookingtype and Label, counted from 0. Both are read from the table,
    // which shows that the repaint finds the new values.
    EXPECT_EQ(table.Text(0, 8), "Renamed");
    EXPECT_EQ(table.Colours(0, 9).background, 0x00FF00u);
}

// The centre of the table's first row on the screen, in the list part that shows it.
POINT FirstRowOnScreen(gui::TableView& view) {
    // A table view can have more than one list window, so its direct children of the list class
    // are gone through until one shows the row.
    for (HWND part = ::FindWindowExW(view.Handle(), nullptr, WC_LISTVIEWW, nullptr); part;
         part = ::FindWindowExW(view.Handle(), part, WC_LISTVIEWW, nullptr)) {
        // LVM_GETITEMRECT reads from `left` which rectangle is wanted before it overwrites the
        // struct; LVIR_BOUNDS asks for the whole row.
        RECT row{.left = LVIR_BOUNDS};
        RECT client{};
        ::GetClientRect(part, &client);
        // Passes over a part that is hidden, has no first row, or shows none of the row's width.
        if (!::IsWindowVisible(part) ||
            !::SendMessageW(part, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row)) ||
            std::min(row.right, client.right) <= row.left)
            continue;
        // The right edge is cut to the client area, as columns may run past it. A row from 0 to
        // 900 in a part 700 wide gives x = 350, not 450.
        POINT at{(row.left + std::min(row.right, client.right)) / 2, (row.top + row.bottom) / 2};
        ::ClientToScreen(part, &at);
        return at;
    }
    // A zero point stands for "no row found"; the caller checks x before it clicks.
    return {};
}

// Regression: the booking-type dialog opened from the table's context menu took no clicks, only
// keys. A hand clicks through the system's input: the first row with the right button, "Edit",
// the dialog's Name field, which takes the focus, and Cancel, each once.
TEST_F(MasterDataScreenTest, TheBookingTypeDialogOpenedFromTheContextMenuTakesClicks) {
    using gui::testing::ClickOnScreen;
    using gui::testing::WaitFor;
    MasterDataScreen& types = Build(
        BookingTypeScreen(InstalledBooksServices(), []() -> const Booking* { return nullptr; }));
    gui::TableView& view = *types.View();
    // Worked out before the hand starts, since the hand clicks on a fixed screen position and the
    // window has to stay where it is.
    const POINT row = FirstRowOnScreen(view);
    ASSERT_NE(row.x, 0) << "the first row is not shown";
    const HMENU menu = view.ContextMenu()->Handle();
    // The focus belongs to a thread, so the hand needs the id of this one to ask which field has
    // it.
    const DWORD guiThread = ::GetCurrentThreadId();
    // Atomic because this thread polls it while the hand sets it. The plain variables below are
    // written by the hand and read only after join.
    std::atomic<bool> ended = false;
    bool menuShown = false, nameFocused = false;
    int cancelClicks = -1;
    // The menu and the dialog each keep the GUI thread in their own loop until they close, so the
    // clicks have to come from another thread.
    std::thread hand([&] {
        // Whatever is left open when a step fails is closed, so the test ends.
        struct End {
            // The destructor runs on every way out of the hand, early returns included. It posts
            // the close message rather than sending it, so the hand does not wait for the GUI
            // thread, and it sets `ended` last.
            std::atomic<bool>& ended;
            ~End() {
                if (HWND dialog = ::FindWindowW(nullptr, L"Booking Type"))
                    ::PostMessageW(dialog, WM_CLOSE, 0, 0);
                ended = true;
            }
        } end{ended};
        ClickOnScreen(row, true);
        menuShown = gui::testing::ClickMenuEntry(menu, 0);  // "Edit"
        if (!menuShown) return;
        HWND dialog = nullptr;
        // The dialog is built by the GUI thread some time after the menu click, so its window is
        // polled for up to five seconds.
        if (!WaitFor(
                [&] {
                    dialog = ::FindWindowW(nullptr, L"Booking Type");
                    return gui::testing::Shown(dialog);
                },
                5000))
            return;
        const std::vector<HWND> edits = testing::ChildrenOfClass(dialog, "Edit");
        if (edits.size() < 2) return;
        gui::testing::ClickWhenShown(edits[1]);
        // The click is handled on the other thread, so the focus may arrive a little later; hence
        // a wait and not a single look.
        nameFocused = WaitFor([&] { return gui::testing::FocusOf(guiThread) == edits[1]; }, 3000);
        HWND cancel = nullptr;
        for (HWND button : testing::ChildrenOfClass(dialog, "Button"))
            if (testing::WindowText(button) == "Cancel") cancel = button;
        if (cancel) cancelClicks = gui::testing::ClicksUntilGone(dialog, cancel);
    });
    // Keeps this thread handling messages, without which neither menu nor dialog could open. The
    // limit of 30 seconds is well above the hand's own two waits of 5 and 3 seconds.
    gui::testing::PumpUntil([&] { return ended.load(); }, 30000);
    hand.join();
    EXPECT_TRUE(menuShown) << "no menu after the right click";
    EXPECT_TRUE(nameFocused) << "the click on the Name field left the focus where it was";
    // -1 means that the hand never got as far as Cancel, 0 that no click took, and 1 that the
    // first one closed the dialog.
    EXPECT_EQ(cancelClicks, 1) << "clicks Cancel took (0: none took)";
}

// Goes through the screen's key handler, so the key, the current row, the questions and the view's
// new count are covered together.
TEST_F(MasterDataScreenTest, DeletingPostFortyAsksToProceedWithSevenPosts) {
    MasterDataScreen& posts = Build(PostScreen(InstalledBooksServices()));
    const std::size_t all = books_->Posts.size();
    ASSERT_TRUE(posts.View()->SetCurrentIndex(PostRowOf(books_->Posts, "40")));
    // Both answers are queued beforehand, because the questions come up inside KeyUp and are
    // answered before it returns.
    asker_->Push(true);
    asker_->Push(true);
    posts.KeyUp(VK_DELETE);
    ASSERT_EQ(asker_->Asked().size(), 2u);
    EXPECT_EQ(asker_->Asked()[1], "Confirm: Proceed deleting 7 posts");
    // The number in the question is the number of posts that go, and the view has to drop the same
    // number as the books.
    EXPECT_EQ(books_->Posts.size(), all - 7);
    EXPECT_EQ(posts.View()->ItemCount(), static_cast<int>(all - 7));
}

// A percentage of 250 is refused at the field: OK stores the last one inside 0 to 200. The rows
// after the first blank one are dropped.
TEST_F(MasterDataScreenTest, TransferPercentOutOfRangeKeepsTheLastValidOne) {
    // A reference into the books, so the dialog works on the stored record and the checks below
    // read what OK left in it.
    BookingType& sales = *books_->BookingTypes[0];
    const int result =
        RunMasterSteps(BooksDialog(RunBookingTypeDialog), sales, [](const MasterFields& fields) {
            EXPECT_EQ(fields.dialog.Text(), "Booking Type");
            ASSERT_EQ(fields.numbers.size(), 3u) << "two rows and a blank one";
            // Contact and Label come first, then Debit and Credit for each of three rows: 2 + 3 *
            // 2 = 8. The second row's pair is therefore at 2 + 1 * 2 = 4 and at 5.
            ASSERT_EQ(fields.choices.size(), 2u + 3u * 2u);
            EXPECT_EQ(fields.lines[0]->Text(), "VK");
            EXPECT_EQ(fields.numbers[0]->Value(), 21);
            EXPECT_EQ(fields.numbers[2]->Value(), 100);
            EXPECT_EQ(fields.numbers[0]->Suffix(), "%");
            // The field itself accepts 250, as its own limits are far wider. The refusal comes
            // from the binder, so the row keeps its 21.
            ASSERT_TRUE(fields.numbers[0]->SetValue(250));
            // The second row cleared: only the first is stored.
            (void)fields.choices[4]->SetText("");
            (void)fields.choices[5]->SetText("");
            fields.Click("OK");
            EXPECT_FALSE(fields.Open());
        });
    EXPECT_EQ(result, gui::DlgCmdOK);
    ASSERT_EQ(sales.Transfers.size(), 1u);
    EXPECT_EQ(sales.Transfers.Items()[0].Percent, 21);
    EXPECT_EQ(sales.Transfers.Items()[0].DebitPostID, "411");
    EXPECT_TRUE(books_->IsChanged());
}

TEST_F(MasterDataScreenTest, ABookingTypeIdOfAPostWarnsAndKeepsTheDialogOpen) {
    BookingType fresh;
    // The steps capture by reference, as they look at the asker and at the record while the dialog
    // is still open.
    const int result =
        RunMasterSteps(BooksDialog(RunBookingTypeDialog), fresh, [&](const MasterFields& fields) {
            (void)fields.lines[0]->SetText("600");
            (void)fields.lines[1]->SetText("Aankoop");
            fields.Click("OK");
            // The refused ID leaves the dialog open for another try, and the record has taken
            // nothing by then, so a cancel has nothing to undo.
            EXPECT_TRUE(fields.Open());
            EXPECT_EQ(asker_->Asked(),
                      std::vector<std::string>{
                          "Note: !Invalid BookingType.ID (already used as Post.ID)"});
            EXPECT_TRUE(fresh.ID.empty());
        });
    // The steps finish without closing the dialog, and the run still ends as a cancel.
    EXPECT_EQ(result, gui::DlgCmdCancel);
    EXPECT_TRUE(fresh.ID.empty());
}

// A bank number typed in lower case without blanks is stored in its print form; the blank row
// adds nothing.
TEST_F(MasterDataScreenTest, ContactDialogFormatsTheBankNumber) {
    Contact contact{.ID = "NEWCO", .Title = "NEWCO"};
    const int result =
        RunMasterSteps(BooksDialog(RunContactDialog), contact, [](const MasterFields& fields) {
            EXPECT_EQ(fields.dialog.Text(), "Contact");
            // Seven line edits for the contact, then ID, Title and Number of the bank row; Label
            // is a choice and Money a number field. Index 9 is thus the Number: 7 + 2.
            ASSERT_EQ(fields.lines.size(), 7u + 3u) << "the fields and one blank bank row";
            EXPECT_EQ(fields.lines[0]->Text(), "NEWCO");
            (void)fields.lines[9]->SetText("be68539007547034");
            fields.Click("OK");
        });
    EXPECT_EQ(result, gui::DlgCmdOK);
    // The row typed into was the blank one. Once filled it is stored, and no second, empty bank
    // comes with it.
    ASSERT_EQ(contact.Banks.size(), 1u);
    EXPECT_EQ(contact.Banks.Items()[0].Number, "BE68 5390 0754 7034");
}

// One record is cancelled and one confirmed, to show that the text typed into a field reaches the
// record with OK and not before.
TEST_F(MasterDataScreenTest, LabelAndPostDialogsTakeWhatIsEnteredOnlyOnOk) {
    ColorLabel label{"x", "y", 10, 20};
    int result = RunMasterSteps(BooksDialog(RunLabelDialog), label, [](const MasterFields& fields) {
        ASSERT_EQ(fields.lines.size(), 2u);
        EXPECT_EQ(fields.lines[0]->Text(), "x");
        (void)fields.lines[0]->SetText("changed");
        fields.Click("Cancel");
    });
    EXPECT_EQ(result, gui::DlgCmdCancel);
    // Compares the whole label, so a text or a colour that slipped through on Cancel would fail
    // the test.
    EXPECT_EQ(label, (ColorLabel{"x", "y", 10, 20}));
    Post post;
    result = RunMasterSteps(BooksDialog(RunPostDialog), post, [](const MasterFields& fields) {
        EXPECT_EQ(fields.dialog.Text(), "Post");
        (void)fields.lines[0]->SetText("4001");
        (void)fields.lines[1]->SetText("Handelsdebiteuren extra");
        fields.Click("OK");
    });
    EXPECT_EQ(result, gui::DlgCmdOK);
    EXPECT_EQ(post.ID, "4001");
    EXPECT_EQ(post.Title, "Handelsdebiteuren extra");
}

TEST_F(MasterDataScreenTest, BookingTypesShot) {
    if (!gui::testing::Looking()) GTEST_SKIP() << "look only";
    // Fills label, contact and comment so that those columns and the pane have something to show.
    books_->BookingTypes[0]->Label = "verkoop# factuur";
    books_->BookingTypes[0]->ContactID = "DELTA";
    books_->BookingTypes[0]->Comment = "Sales";
    (void)Build(BookingTypeScreen(InstalledBooksServices(), {}));
    gui::testing::KeepUpForLooking();
}

TEST_F(MasterDataScreenTest, LabelsShot) {
    if (!gui::testing::Looking()) GTEST_SKIP() << "look only";
    (void)Build(LabelScreen(InstalledBooksServices()));
    gui::testing::KeepUpForLooking();
}

// Runs on the books' own record, which is harmless here as the books are made anew for each test.
TEST_F(MasterDataScreenTest, BookingTypeDialogShot) {
    if (!gui::testing::Looking()) GTEST_SKIP() << "look only";
    (void)RunMasterSteps(BooksDialog(RunBookingTypeDialog), *books_->BookingTypes[0],
                         [](const MasterFields&) { gui::testing::KeepUpForLooking(); });
}

TEST_F(MasterDataScreenTest, ContactDialogShot) {
    if (!gui::testing::Looking()) GTEST_SKIP() << "look only";
    (void)RunMasterSteps(BooksDialog(RunContactDialog), *books_->Contacts[0],
                         [](const MasterFields&) { gui::testing::KeepUpForLooking(); });
}

TEST_F(MasterDataScreenTest, LabelDialogShot) {
    if (!gui::testing::Looking()) GTEST_SKIP() << "look only";
    // A copy, so colours chosen while looking do not reach the books.
    ColorLabel label = books_->Labels.Items()[1];
    (void)RunMasterSteps(BooksDialog(RunLabelDialog), label,
                         [](const MasterFields&) { gui::testing::KeepUpForLooking(); });
}

}  // namespace
}  // namespace kestrel
