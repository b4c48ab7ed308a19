// The note-style dialog, the style table and the note dialog over real windows: each dialog is
// answered by steps that run once it shows, through its own widgets, and the program's style list
// is the test's own. With KESTREL_SHOT set the look tests stay up for a screenshot.

#include "kestrel/common/ServiceWindows_test.h"

#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "gui/controls/button.h"
#include "gui/controls/combobox.h"
#include "gui/controls/label.h"
#include "gui/controls/lineedit.h"
#include "gui/controls/slider.h"
#include "gui/controls/textedit.h"
#include "gui/declarative/builder.h"
#include "gui/graphics/font.h"
#include "gui/itemviews/tableviewcolumn.h"
#include "kestrel/common/DialogDriver_test.h"
#include "kestrel/common/WindowsShell.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/shell/core/GuiHandOver.h"
#include "kestrel/viewer/NoteDialog.h"
#include "kestrel/viewer/NoteStyleDialog.h"
#include "kestrel/viewer/NoteStyleTableView.h"

namespace kestrel {
namespace {

using testing::ClickButton;
using testing::WhenFormRuns;

// The toolkit's widgets of a kind under a window, in creation order.
template <class Widget>
std::vector<Widget*> NoteWidgets(gui::FormBase& form) {
    std::vector<Widget*> found;
    for (HWND child : ChildWindows(form.Handle())) {
        // The cast gives null for a child that is no widget of this kind, and such a child is
        // skipped. Subclasses of the kind pass the cast and count too.
        if (auto* widget = dynamic_cast<Widget*>(gui::WindowBase::FromHandle(child)))
            found.push_back(widget);
    }
    return found;
}

// The text must match exactly, leading blanks included. A miss records a failure without ending
// the test, so callers check for null before they use the label.
gui::Label* NoteLabel(gui::FormBase& form, std::string_view text) {
    for (gui::Label* label : NoteWidgets<gui::Label>(form))
        if (label->Text() == text) return label;
    ADD_FAILURE() << "no label " << text;
    return nullptr;
}

// Several boxes can share a text, so `which` counts from 0 among the matching ones: "Italic" with
// 1 is the second Italic box, the body's.
gui::CheckBox* NoteCheckBox(gui::FormBase& form, std::string_view text, int which) {
    int seen = 0;
    for (gui::CheckBox* box : NoteWidgets<gui::CheckBox>(form))
        if (box->Text() == text && seen++ == which) return box;
    ADD_FAILURE() << "no check box " << text;
    return nullptr;
}

// Each call makes a new style, so a test can change one without touching another.
std::shared_ptr<EditStyle> NoteDialogsStyle(const std::string& id) {
    return std::make_shared<EditStyle>(DefaultEditStyle(id));
}

// The program's styles are the test's: kept aside and put back.
class NoteDialogsTest : public testing::ServiceWindowTest {
  protected:
    void SetUp() override {
        ServiceWindowTest::SetUp();
        KestrelSettings& settings = kestrelSettings();
        // The exchange leaves an empty list behind, so tests can rely on no program style being
        // there unless they put one in.
        settings.Exclusive([&] { previous_ = std::exchange(settings.EditStyles, {}); });
    }
    void TearDown() override {
        KestrelSettings& settings = kestrelSettings();
        // Put back before the base class tears down, and moved, as the fixture has no more use for
        // it.
        settings.Exclusive([&] { settings.EditStyles = std::move(previous_); });
        ServiceWindowTest::TearDown();
    }
    // A reference into the settings record: assigning to it replaces the list the dialogs read.
    EditStyleList& ProgramStyles() { return kestrelSettings().EditStyles; }

    GuiHandOver gui_;

  private:
    EditStyleList previous_;
};

TEST_F(NoteDialogsTest, TheStyleDialogEditsAtOnceAndCancelPutsEveryFieldBack) {
    EditStyle style = DefaultEditStyle("memo");
    style.Usage = "letters";
    // A copy by value, taken before the dialog can touch the style; the last check compares every
    // field against it.
    const EditStyle opened = style;
    bool seen = false;
    // The step is registered before the dialog is opened, because the call that opens it blocks
    // until the step has closed it.
    WhenFormRuns("EditStyleDialog", [&](gui::FormBase& dialog) {
        seen = true;
        EXPECT_EQ(dialog.Title(), "Style");
        const auto lines = NoteWidgets<gui::LineEdit>(dialog);
        // The checks below go by creation order: the ID edit comes first, the usage edit second.
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0]->Text(), "memo");
        EXPECT_EQ(lines[1]->Text(), "letters");
        testing::TypeText(lines[0]->Handle(), "changed");
        testing::TypeText(lines[1]->Handle(), "other use");
        const auto sliders = NoteWidgets<gui::Slider>(dialog);
        ASSERT_EQ(sliders.size(), 6u);
        // Title: transparency, size; body: transparency, size; line; corners.
        const int ranges[][2] = {{0, 100}, {5, 40}, {0, 100}, {5, 20}, {0, 10}, {0, 50}};
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(sliders[i]->MinValue(), ranges[i][0]) << i;
            EXPECT_EQ(sliders[i]->MaxValue(), ranges[i][1]) << i;
        }
        // The new values lie inside the ranges checked above (30 in 0 to 100, 20 in 5 to 40, 7 in
        // 0 to 10), so the sliders have no reason to clamp them.
        sliders[0]->SetValue(30);
        sliders[1]->SetValue(20);
        sliders[4]->SetValue(7);
        if (gui::CheckBox* bold = NoteCheckBox(dialog, "Bold", 0)) bold->SetChecked(true);
        // Lets the messages of the changes above be handled before the style is looked at.
        testing::PumpFor(100);
        // Every change is in the style at once, and the title preview takes it.
        EXPECT_EQ(style.ID, "changed");
        EXPECT_EQ(style.Usage, "other use");
        EXPECT_EQ(style.Title.Transparency, 30);
        EXPECT_EQ(style.Title.Font.PointSize, 20);
        EXPECT_TRUE(style.Title.Font.Bold);
        EXPECT_EQ(style.LineThickness, 7);
        if (gui::Label* title = NoteLabel(dialog, "Title")) {
            ASSERT_NE(title->Font(), nullptr);
            EXPECT_TRUE(title->Font()->Bold());
            EXPECT_EQ(title->Font()->PointSize(), 20);
        }
        // Set behind the widgets' back, so Cancel has to restore the style as a whole and not just
        // what the edits and sliders changed.
        style.Text.FillColor = 0x123456;  // as a colour button stores its answer
        ClickButton(dialog, "Cancel");
    });
    const auto result = RunEditStyleDialog(style, Services());
    ASSERT_TRUE(result) << result.error().Text();
    EXPECT_EQ(*result, gui::DlgCmdCancel);
    // Without this a step that did not run would let the comparison below pass on an untouched
    // style.
    EXPECT_TRUE(seen);
    EXPECT_EQ(style, opened);
}

// The width of a label's whole text, blanks included, in the font its text is drawn in.
int NoteLabelTextWidth(gui::Label& label) {
    const std::string text(label.Text());
    // Widens byte by byte, which is right for ASCII texts such as this dialog's labels.
    const std::wstring wide(text.begin(), text.end());
    HDC dc = ::GetDC(label.Handle());
    // A fresh device context holds the system font, so the label's own font at its own DPI is
    // selected before measuring, and the old one goes back before the release.
    HGDIOBJ previous = ::SelectObject(dc, label.Font()->HandleForDPI(label.DPI()));
    SIZE extent{};
    ::GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &extent);
    ::SelectObject(dc, previous);
    ::ReleaseDC(label.Handle(), dc);
    return extent.cx;
}

// Labels with a trailing blank were measured without it and wrapped their word out of sight, and
// the dialog was wider than a 1280-pixel screen at 150 %.
TEST_F(NoteDialogsTest, TheStyleDialogShowsEveryLabelOnOneLineAndFitsAScreenAt150Percent) {
    EditStyle style = DefaultEditStyle("memo");
    bool seen = false;
    WhenFormRuns("EditStyleDialog", [&](gui::FormBase& dialog) {
        seen = true;
        std::vector<std::string> texts;
        for (gui::Label* label : NoteWidgets<gui::Label>(dialog)) {
            texts.push_back(label->Text());
            // A label at least as wide as its whole text has no need to wrap.
            EXPECT_GE(label->WidthPixels(), NoteLabelTextWidth(*label)) << label->Text();
        }
        // Makes sure the loop above really met these labels; the leading blanks are part of their
        // texts.
        for (const char* text : {"ID", "Usage", "Title", " Trans", " Font", "Size", "body", "frame",
                                 " Line", " Corners"})
            EXPECT_NE(std::ranges::find(texts, text), texts.end()) << text;
        // Scales the width from the window's DPI to 144, which is 150 % of 96. At 96 DPI a width
        // of 853 gives 1279 and passes, while 854 gives 1281 and fails.
        EXPECT_LE(dialog.WidthPixels() * 144 / dialog.DPI(), 1280);
        ClickButton(dialog, "Cancel");
    });
    ASSERT_TRUE(RunEditStyleDialog(style, Services()));
    EXPECT_TRUE(seen);
}

// Two runs on one style: the first ends with OK and must keep its changes, the second ends with
// the close box and must lose its own.
TEST_F(NoteDialogsTest, TheStyleDialogKeepsItsChangesOnOkAndTheCloseBoxCancels) {
    EditStyle style = DefaultEditStyle("memo");
    WhenFormRuns("EditStyleDialog", [](gui::FormBase& dialog) {
        // Index 1 is the body's Italic box; the checks after the run make sure the title's font
        // stayed upright.
        if (gui::CheckBox* italic = NoteCheckBox(dialog, "Italic", 1)) italic->SetChecked(true);
        const auto sliders = NoteWidgets<gui::Slider>(dialog);
        ASSERT_EQ(sliders.size(), 6u);
        sliders[5]->SetValue(12);
        testing::PumpFor(100);
        // The body preview shows the body's font.
        if (gui::Label* body = NoteLabel(dialog, "body")) {
            ASSERT_NE(body->Font(), nullptr);
            EXPECT_TRUE(body->Font()->Italic());
        }
        ClickButton(dialog, "OK");
    });
    auto result = RunEditStyleDialog(style, Services());
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, gui::DlgCmdOK);
    EXPECT_TRUE(style.Text.Font.Italic);
    EXPECT_FALSE(style.Title.Font.Italic);
    EXPECT_EQ(style.CornerRadius, 12);

    // Taken after the OK, so the second run has to come back to the edited style and not to the
    // default one.
    const EditStyle kept = style;
    WhenFormRuns("EditStyleDialog", [](gui::FormBase& dialog) {
        const auto sliders = NoteWidgets<gui::Slider>(dialog);
        ASSERT_EQ(sliders.size(), 6u);
        // A real change, so that the close box has something to undo.
        sliders[4]->SetValue(9);
        testing::PumpFor(100);
        ::PostMessageW(dialog.Handle(), WM_CLOSE, 0, 0);
    });
    result = RunEditStyleDialog(style, Services());
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, gui::DlgCmdCancel);
    EXPECT_EQ(style, kept);
}

using NoteStyleTableTest = testing::ListTableTest<NoteStyleTableView, EditStyleList>;

TEST_F(NoteStyleTableTest, InsertAddsANamedStyleOnOkOnlyAndDeleteAsks) {
    NoteStyleTableView& table = MakeTable();
    NoteStyleTableModel& model = table.Styles();
    EXPECT_EQ(model.RowCount(), 0);
    // OK with an empty ID, then Cancel with an ID: nothing added.
    WhenFormRuns("EditStyleDialog", [](gui::FormBase& dialog) { ClickButton(dialog, "OK"); });
    // Blocks until the step registered above has answered the dialog, so the list can be checked
    // right after these calls.
    table.AddEditStyle();
    WhenFormRuns("EditStyleDialog", [](gui::FormBase& dialog) {
        testing::TypeText(NoteWidgets<gui::LineEdit>(dialog)[0]->Handle(), "memo");
        ClickButton(dialog, "Cancel");
    });
    table.AddEditStyle();
    EXPECT_TRUE(list_.empty());
    // OK with an ID: appended and current; a repeated ID is a second style.
    for (int i = 0; i < 2; ++i) {
        // Registered again on each pass, as each step answers one run of the dialog.
        WhenFormRuns("EditStyleDialog", [](gui::FormBase& dialog) {
            testing::TypeText(NoteWidgets<gui::LineEdit>(dialog)[0]->Handle(), "memo");
            ClickButton(dialog, "OK");
        });
        // The second time through the Insert key, which acts on its release.
        if (i == 0) {
            table.AddEditStyle();
        } else {
            ::SendMessageW(table.Handle(), WM_KEYUP, VK_INSERT, 0xC0000001);
        }
    }
    ASSERT_EQ(list_.size(), 2u);
    EXPECT_EQ(list_[1]->ID, "memo");
    EXPECT_EQ(list_[1]->Title.Font.PointSize, 14);
    // The current row moves to the style just added, the second of two.
    EXPECT_EQ(table.CurrentIndex(), 1);
    EXPECT_EQ(model.Value(1, 0), data::Value(std::string("memo")));
    // The title column describes the font as size and family, here the default style's 14 points.
    EXPECT_EQ(model.Value(1, 2), data::Value(std::string("#14 Segoe UI")));
    EXPECT_EQ(model.Value(1, 4), data::Value(std::string("3")));
    // Row 2 is one past the last of two rows and gives an empty value.
    EXPECT_EQ(model.Value(2, 0), data::Value());
    // Delete asks first; No keeps the style.
    ASSERT_TRUE(table.SetCurrentIndex(0));
    // The answer is queued before the deletion, which asks within the call; false stands for No.
    asker_->Push(false);
    table.DeleteEditStyle();
    EXPECT_EQ(list_.size(), 2u);
    asker_->Push(true);
    ::SendMessageW(table.Handle(), WM_KEYUP, VK_DELETE, 0xC0000001);
    EXPECT_EQ(list_.size(), 1u);
    EXPECT_EQ(asker_->Asked().back(), "Confirm: Delete this EditStyle: memo");
    // With row 0 gone the remaining style moves up and is the current one.
    EXPECT_EQ(table.CurrentIndex(), 0);
    // Fails if a registered step is still waiting for its dialog.
    EXPECT_TRUE(testing::AllStepsRan());
}

TEST_F(NoteStyleTableTest, SortingOrdersTheListItselfAndKeepsTheCurrentStyle) {
    // The IDs mix letter case and digits so that a plain byte order would show: it would put "A10"
    // before "a9".
    for (const char* id : {"A10", "b", "a9"})
        list_.push_back(NoteDialogsStyle(id));
    // The other two keep the default 14 points, so sorting by title has one style to set apart.
    list_[1]->Title.Font.PointSize = 9;
    NoteStyleTableView& table = MakeTable();
    NoteStyleTableModel& model = table.Styles();
    ASSERT_TRUE(table.SetCurrentIndex(0));
    // Held by pointer, to check that the selection follows the style and not the row number.
    const std::shared_ptr<EditStyle> current = list_[0];
    ASSERT_TRUE(model.Sort(0, data::SortAscending));
    // Case is ignored and digits compare as numbers: 9 comes before 10, so "a9" leads "A10".
    EXPECT_EQ(list_[0]->ID, "a9");
    EXPECT_EQ(list_[1]->ID, "A10");
    // The current style started in row 0 and now sits in row 1, and the index has moved with it.
    EXPECT_EQ(list_[table.CurrentIndex()], current);
    // The title descriptions by their bytes: "#14" before "#9".
    ASSERT_TRUE(model.Sort(2, data::SortAscending));
    // "b" has the 9-point title, and '1' sorts before '9' as a byte, so it comes last although 9
    // is the smaller number.
    EXPECT_EQ(list_[2]->ID, "b");
    ASSERT_TRUE(model.Sort(0, data::SortDescending));
    EXPECT_EQ(list_[0]->ID, "b");
    EXPECT_EQ(model.SortedColumn(), 0);
    // A style the list gained elsewhere resets the rows once, after the paint that saw it.
    int resets = 0;
    // Attached after the sorting above, so the count covers nothing but the change made below.
    model.RowsReset().Attach([&] { ++resets; });
    (void)model.Value(0, 0);
    EXPECT_EQ(resets, 0);
    // Added straight to the list, without telling the model, which can notice it when a value is
    // next read.
    list_.push_back(NoteDialogsStyle("new"));
    (void)model.Value(0, 0);
    (void)model.Value(1, 0);
    // Both reads came after the change, yet the reset has to wait for the message loop: it must
    // not happen in the middle of a paint.
    EXPECT_EQ(resets, 0);
    testing::PumpUntil([&] { return resets > 0; }, 2000);
    // Gives a second reset time to show up, since two reads saw the change and one reset is
    // wanted.
    testing::PumpFor(100);
    EXPECT_EQ(resets, 1);
}

// A note book whose own "note" differs from the program's.
struct NoteDialogsBook {
    EditDocument book{"C:\\docs\\scan.pdf"};
    NoteDialogsBook() {
        auto own = NoteDialogsStyle("note");
        // 30 points here, 22 in the test's program style and 14 by default: the size shown tells
        // which style was picked.
        own->Title.Font.PointSize = 30;
        // A name the program's list lacks, so a lookup has to fall back to the book to find it.
        auto other = NoteDialogsStyle("bookonly");
        other->Text.Font.PointSize = 18;
        other->Text.TextColor = 0x0000FF;
        book.EditStyles = EditStyleList{own, other};
    }
};

TEST_F(NoteDialogsTest, TheNoteDialogShowsTheProgramsStyleFirstAndOkKeepsTheNoteAndStyle) {
    auto programNote = NoteDialogsStyle("note");
    programNote->Title.Font.PointSize = 22;
    programNote->Title.TextColor = 0x00AA00;
    // The list shares the style with `programNote`, which lets the test compare pointers at the
    // end.
    ProgramStyles() = EditStyleList{programNote};
    NoteDialogsBook fixture;
    EditNote note = EditDocument::NewNote();
    WhenFormRuns("EditNoteDialog", [&](gui::FormBase& dialog) {
        EXPECT_EQ(dialog.Title(), "Note");
        const auto lines = NoteWidgets<gui::LineEdit>(dialog);
        const auto texts = NoteWidgets<gui::TextEdit>(dialog);
        const auto boxes = NoteWidgets<gui::ComboBox>(dialog);
        ASSERT_FALSE(lines.empty());
        ASSERT_EQ(texts.size(), 1u);
        ASSERT_EQ(boxes.size(), 1u);
        // The program's "note" wins over the book's.
        ASSERT_NE(lines[0]->Font(), nullptr);
        // 22 is the program's size; 30 would mean the book's own "note" was taken.
        EXPECT_EQ(lines[0]->Font()->PointSize(), 22);
        EXPECT_EQ(lines[0]->TextColor(), gui::Color{0x00AA00});
        EXPECT_EQ(boxes[0]->Text(), "note");
        testing::TypeText(lines[0]->Handle(), "Invoice 12");
        testing::TypeText(texts[0]->Handle(), "paid in cash");
        ClickButton(dialog, "OK");
    });
    const auto result = RunEditNoteDialog(Services(), gui_, fixture.book, note);
    ASSERT_TRUE(result) << result.error().Text();
    EXPECT_EQ(*result, gui::DlgCmdOK);
    EXPECT_EQ(note.Title, "Invoice 12");
    EXPECT_EQ(note.Text, "paid in cash");
    EXPECT_EQ(note.Style, "note");
    // The unchanged program style joins the book; the program's list stays as it was.
    ASSERT_EQ(fixture.book.EditStyles.size(), 3u);
    // Shared pointers compare by address, so the book must hold the program's very style and not
    // an equal copy. It comes third, behind the book's own two.
    EXPECT_EQ(fixture.book.EditStyles[2], programNote);
    ASSERT_EQ(ProgramStyles().size(), 1u);
}

TEST_F(NoteDialogsTest, ANamedStyleRestylesTheEditsAndCancelLeavesTheNote) {
    NoteDialogsBook fixture;
    EditNote note = EditDocument::NewNote();
    note.Title = "kept";
    // The whole note is compared later, so a style name written too early would show as well as a
    // changed title or text.
    const EditNote before = note;
    WhenFormRuns("EditNoteDialog", [&](gui::FormBase& dialog) {
        const auto texts = NoteWidgets<gui::TextEdit>(dialog);
        const auto boxes = NoteWidgets<gui::ComboBox>(dialog);
        ASSERT_EQ(texts.size(), 1u);
        ASSERT_EQ(boxes.size(), 1u);
        // Typed into the box's edit, then left.
        HWND typed = ::FindWindowExW(boxes[0]->Handle(), nullptr, L"Edit", nullptr);
        ASSERT_NE(typed, nullptr);
        // Empties the edit first, so the name typed next does not join the one already there.
        testing::TypeText(typed, "");
        testing::TypeInto(typed, "bookonly");
        ::SendMessageW(typed, WM_KILLFOCUS, 0, 0);
        testing::PumpFor(100);
        EXPECT_EQ(boxes[0]->Text(), "bookonly");
        ASSERT_NE(texts[0]->Font(), nullptr);
        // 18 points and the text colour checked next belong to the book's "bookonly", so the typed
        // name took effect before any OK.
        EXPECT_EQ(texts[0]->Font()->PointSize(), 18);
        EXPECT_EQ(texts[0]->TextColor(), gui::Color{0x0000FF});
        ClickButton(dialog, "Cancel");
    });
    const auto result = RunEditNoteDialog(Services(), gui_, fixture.book, note);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, gui::DlgCmdCancel);
    EXPECT_EQ(note, before);
    // Choosing a style adds nothing to either list; that waits for OK.
    EXPECT_EQ(fixture.book.EditStyles.size(), 2u);
    EXPECT_TRUE(ProgramStyles().empty());
}

TEST_F(NoteDialogsTest, StyleOpensTheStyleDialogOnTheWorkingStyle) {
    NoteDialogsBook fixture;
    EditNote note = EditDocument::NewNote();
    // Neither list has this name, so the dialog has to make a new style for it.
    note.Style = "fresh";
    // The click opens the style dialog inside the note dialog, so three steps take turns: this
    // one, the style dialog's, then a second one on the same note dialog once the style dialog has
    // closed.
    WhenFormRuns("EditNoteDialog", [](gui::FormBase& dialog) { ClickButton(dialog, "Style"); });
    WhenFormRuns("EditStyleDialog", [](gui::FormBase& dialog) {
        // The new style's name is the one the note gave.
        EXPECT_EQ(NoteWidgets<gui::LineEdit>(dialog)[0]->Text(), "fresh");
        const auto sliders = NoteWidgets<gui::Slider>(dialog);
        ASSERT_EQ(sliders.size(), 6u);
        // Slider 3 is the body's size, from 5 to 20, so 16 fits and differs from the default.
        sliders[3]->SetValue(16);
        testing::PumpFor(100);
        ClickButton(dialog, "OK");
    });
    WhenFormRuns("EditNoteDialog", [](gui::FormBase& dialog) {
        const auto texts = NoteWidgets<gui::TextEdit>(dialog);
        ASSERT_EQ(texts.size(), 1u);
        ASSERT_NE(texts[0]->Font(), nullptr);
        // The text edit shows the new size without OK in the note dialog, so it was repainted
        // after the style dialog ended.
        EXPECT_EQ(texts[0]->Font()->PointSize(), 16);
        ClickButton(dialog, "OK");
    });
    const auto result = RunEditNoteDialog(Services(), gui_, fixture.book, note);
    ASSERT_TRUE(result);
    EXPECT_TRUE(testing::AllStepsRan());
    // A style no list knew reaches both.
    ASSERT_EQ(fixture.book.EditStyles.size(), 3u);
    EXPECT_EQ(fixture.book.EditStyles[2]->Text.Font.PointSize, 16);
    ASSERT_EQ(ProgramStyles().size(), 1u);
    // Both lists share one style object, so a later edit through one is seen through the other.
    EXPECT_EQ(ProgramStyles()[0], fixture.book.EditStyles[2]);
}

TEST_F(NoteDialogsTest, NoteStyleDialogShot) {
    // Skipped in ordinary runs, as it checks nothing and waits for somebody to look.
    if (!gui::testing::Looking()) GTEST_SKIP() << "look only";
    EditStyle style = DefaultEditStyle("invoice");
    style.Usage = "bills and receipts";
    style.Title.Font.Bold = true;
    style.Title.TextColor = 0x800000;
    style.Text.FillColor = 0xE0FFFF;
    WhenFormRuns("EditStyleDialog", [](gui::FormBase& dialog) {
        testing::HoldForLook();
        ClickButton(dialog, "Cancel");
    });
    (void)RunEditStyleDialog(style, Services());
}

TEST_F(NoteDialogsTest, NoteDialogShot) {
    if (!gui::testing::Looking()) GTEST_SKIP() << "look only";
    NoteDialogsBook fixture;
    EditNote note = EditDocument::NewNote();
    // Picks the book's own style, so the picture shows a look that differs from the default.
    note.Style = "bookonly";
    note.Title = "Receipt 2026-114";
    // A Windows multi-line edit breaks its lines at a carriage return with a line feed.
    note.Text = "Paid in cash at the counter.\r\nKeep with the December bills.";
    WhenFormRuns("EditNoteDialog", [](gui::FormBase& dialog) {
        testing::HoldForLook();
        ClickButton(dialog, "Cancel");
    });
    (void)RunEditNoteDialog(Services(), gui_, fixture.book, note);
}

// The table as the Styles tab's page holds it: built from its description into the form.
class DescribedNoteStyleTableTest : public NoteStyleTableTest {
  protected:
    NoteStyleTableView& BuildTable() {
        EXPECT_TRUE(gui::decl::BuildInto(*form_.ClientComposite(),
                                         {DescribedNoteStyleTable(list_, Services())}));
        EXPECT_TRUE(form_.SetBoundsPixels({20, 20, 600, 300}));
        form_.Show();
        auto* table =
            dynamic_cast<NoteStyleTableView*>(&form_.ClientComposite()->Children()->At(0));
        // An ASSERT would not compile in a function that returns a value, so this records the
        // failure and goes on.
        EXPECT_NE(table, nullptr);
        return *table;
    }
};

TEST_F(DescribedNoteStyleTableTest, TheTableHasItsColumnsSizesAndStretch) {
    list_.push_back(NoteDialogsStyle("note"));
    NoteStyleTableView& table = BuildTable();
    EXPECT_EQ(table.Name(), "EditStyleTableView");
    std::vector<std::string> columns;
    for (int i = 0; i < table.Columns().Len(); ++i) {
        const gui::TableViewColumn& column = table.Columns().At(i);
        // Marks right-aligned columns with " >", so the one comparison below covers titles, order
        // and alignment together.
        columns.push_back(column.Title() + (column.Alignment() == gui::AlignFar ? " >" : ""));
    }
    EXPECT_EQ(columns,
              (std::vector<std::string>{"ID", "Usage", "Title", "Text", "Border >", "Corner >"}));
    EXPECT_TRUE(table.ColumnsOrderable());
    EXPECT_EQ(table.MinSize(), (gui::Size{400, 200}));
    EXPECT_EQ(table.MaxSize(), (gui::Size{}));
    auto* layout = dynamic_cast<gui::BoxLayout*>(form_.ClientComposite()->Layout());
    ASSERT_NE(layout, nullptr);
    // The factor belongs to the layout and not to the table, so it is asked of the form's box
    // layout.
    EXPECT_EQ(layout->StretchFactor(table), 10);
    EXPECT_EQ(table.Styles().Value(0, 0), data::Value(std::string("note")));
}

TEST_F(DescribedNoteStyleTableTest, NoteStyleTableShot) {
    if (!gui::testing::Looking()) GTEST_SKIP() << "look only";
    // The `bold` flag also makes the title 30 % transparent, which gives the rows more visible
    // differences.
    auto make = [](const char* id, const char* usage, Color title, Color fill, bool bold) {
        auto style = NoteDialogsStyle(id);
        style->Usage = usage;
        style->Title.TextColor = title;
        style->Title.Font.Bold = bold;
        style->Text.FillColor = fill;
        style->Title.Transparency = bold ? 30 : 0;
        return style;
    };
    list_.push_back(make("note", "everyday notes", 0x000000, 0xFFFFFF, false));
    list_.push_back(make("invoice", "bills", 0x800000, 0xE0FFFF, true));
    list_.push_back(make("warning", "to check", 0x0000C0, 0xC0FFFF, true));
    // Built after the styles are in the list, so the table starts with all three rows.
    NoteStyleTableView& table = BuildTable();
    (void)table.SetCurrentIndex(1);
    gui::testing::KeepUpForLooking();
}

}  // namespace
}  // namespace kestrel
