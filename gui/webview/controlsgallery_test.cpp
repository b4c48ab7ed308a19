// A dialog with every standard control, for a look at the screen (a look-only test).

#include <string>

#include "gui/containers/boxlayout.h"
#include "gui/containers/gridlayout.h"
#include "gui/containers/groupbox.h"
#include "gui/containers/tabpage.h"
#include "gui/containers/tabwidget.h"
#include "gui/controls/checkbox.h"
#include "gui/controls/combobox.h"
#include "gui/controls/dateedit.h"
#include "gui/controls/imageview.h"
#include "gui/controls/label.h"
#include "gui/controls/lineedit.h"
#include "gui/controls/listbox.h"
#include "gui/controls/numberedit.h"
#include "gui/controls/progressbar.h"
#include "gui/controls/pushbutton.h"
#include "gui/controls/radiobutton.h"
#include "gui/controls/slider.h"
#include "gui/controls/spacer.h"
#include "gui/controls/textedit.h"
#include "gui/controls/textlabel.h"
#include "gui/core/dialog.h"
#include "gui/core/testing_test.h"
#include "gui/graphics/bitmap.h"
#include "gui/webview/webview.h"

namespace gui {
namespace {

using testing::GuiTest;

// A small picture: a blue square with a yellow diagonal.
std::shared_ptr<Image> Picture(int size) {
    RgbaImage raster;
    raster.Width = raster.Height = size;
    // The buffer holds four bytes a pixel, so a size of 16 needs 16 * 16 * 4 = 1024 bytes. The
    // cast stands first so that the whole product is computed in size_t rather than int.
    raster.Pix.resize(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            auto* p = raster.At(x, y);
            // The band reaches two pixels to either side of the diagonal: at y = 10 it covers x =
            // 8 to 12, and at y = 0 the edge cuts it to x = 0 to 2.
            bool line = std::abs(x - y) < 3;
            p[0] = line ? 250 : 40;
            p[1] = line ? 210 : 90;
            p[2] = line ? 30 : 200;
            // The fourth byte is alpha; 255 makes the square and the line fully opaque.
            p[3] = 255;
        }
    }
    return *NewBitmapFromImage(raster);
}

// A labelled row of the dialog's form grid.
template <class W>
W* Row(ContainerBase& grid, GridLayout& layout, int row, const char* caption, W* widget) {
    // The widget argument is evaluated before this body runs, so a widget exists before its
    // caption does. Their places come from the two SetRange calls: caption in column 0, widget in
    // column 1, same row.
    auto* label = testing::MustNew(Label::New(grid));
    // EXPECT_TRUE is needed here because ASSERT_TRUE returns without a value, which does not
    // compile in a function that returns a pointer.
    EXPECT_TRUE(label->SetText(caption));
    EXPECT_TRUE(layout.SetRange(label, {0, row, 1, 1}));
    EXPECT_TRUE(layout.SetRange(widget, {1, row, 1, 1}));
    return widget;
}

TEST_F(GuiTest, ControlsGallery) {
    // Skips before a window is made, so a normal run does not stop at the wait at the end.
    if (!testing::Looking()) GTEST_SKIP() << "look only";
    // WS_THICKFRAME gives the dialog a sizing border, so the layouts can be watched while the
    // window is resized.
    auto dialog = newDialogWithStyle(nullptr, WS_THICKFRAME);
    ASSERT_TRUE(dialog);
    Dialog& dlg = **dialog;
    ASSERT_TRUE(dlg.SetTitle("Every control"));
    ASSERT_TRUE(dlg.SetLayout(BoxLayout::NewVBoxLayout()));
    ContainerBase& client = *dlg.ClientComposite();

    auto* columns = testing::MustNew(Composite::New(client));
    ASSERT_TRUE(columns->SetLayout(BoxLayout::NewHBoxLayout()));

    // Left: a form grid of edits and boxes.
    auto* grid = testing::MustNew(Composite::New(*columns));
    auto gridLayout = GridLayout::NewGridLayout();
    // Take this reference before the move on the next line: gridLayout gives up ownership there,
    // while the Row calls below still need the layout.
    GridLayout& layout = *gridLayout;
    ASSERT_TRUE(grid->SetLayout(std::move(gridLayout)));
    auto* company = Row(*grid, layout, 0, "Company:", testing::MustNew(LineEdit::New(*grid)));
    ASSERT_TRUE(company->SetCueBanner("Name of the company"));
    auto* vat = Row(*grid, layout, 1, "VAT number:", testing::MustNew(LineEdit::New(*grid)));
    ASSERT_TRUE(vat->SetText("BE 0123.456.789"));
    ASSERT_TRUE(vat->SetReadOnly(true));
    auto* amount = Row(*grid, layout, 2, "Amount:", testing::MustNew(NumberEdit::New(*grid)));
    ASSERT_TRUE(amount->SetDecimals(2));
    ASSERT_TRUE(amount->SetPrefix("EUR "));
    // The value has three decimals and the field is set to two, so the look also shows what
    // happens to the extra digit.
    ASSERT_TRUE(amount->SetValue(1234567.891));
    auto* date = Row(*grid, layout, 3, "Date:", testing::MustNew(DateEdit::New(*grid)));
    ASSERT_TRUE(date->SetDate(data::Time::Date(2021, 3, 3, 14, 25, 0, 0, data::Time::Zone::Local)));
    auto* currency =
        Row(*grid, layout, 4,
            "Currency:", testing::MustNew(ComboBox::NewWithStyle(*grid, CBS_DROPDOWNLIST)));
    // The model goes in before the index, since the index refers to its items. CBS_DROPDOWNLIST
    // allows a choice from the list but no typed text; the next box takes its text through
    // SetText.
    ASSERT_TRUE(currency->SetModel(std::vector<std::string>{"Euro", "Dollar", "Pound"}));
    ASSERT_TRUE(currency->SetCurrentIndex(0));
    auto* share = Row(*grid, layout, 5, "Share:", testing::MustNew(ComboBox::New(*grid)));
    ASSERT_TRUE(share->SetModel(std::vector<std::string>{"1/2", "1/3", "2/3"}));
    ASSERT_TRUE(share->SetText("2/3"));
    auto* accounts =
        Row(*grid, layout, 6,
            "Accounts:", testing::MustNew(ListBox::NewWithStyle(*grid, LBS_EXTENDEDSEL)));
    ASSERT_TRUE(accounts->SetModel(std::vector<std::string>{
        "550000 Bank", "570000 Cash", "600000 Purchases", "700000 Sales", "400000 Customers"}));
    // Two items can be selected at once because of LBS_EXTENDEDSEL. Counted from 0, indexes 1 and
    // 3 are "570000 Cash" and "700000 Sales".
    accounts->SetSelectedIndexes({1, 3});
    auto* notes =
        Row(*grid, layout, 7, "Notes:", testing::MustNew(TextEdit::New(*grid, WS_VSCROLL)));
    notes->AddLine("First line of the notes");
    notes->AddLine("Second line");

    // Right: buttons in a group box, and a tab widget with the rest.
    auto* right = testing::MustNew(Composite::New(*columns));
    ASSERT_TRUE(right->SetLayout(BoxLayout::NewVBoxLayout()));
    auto* group = testing::MustNew(GroupBox::New(*right));
    auto groupLayout = BoxLayout::NewVBoxLayout();
    // The alignment is set while groupLayout still owns the layout; after the move below the
    // pointer can no longer be used.
    ASSERT_TRUE(groupLayout->SetAlignment(AlignHNearVNear));
    ASSERT_TRUE(group->SetLayout(std::move(groupLayout)));
    ASSERT_TRUE(group->SetTitle("Options"));
    group->SetCheckable(true);
    // The boxes and the wrapped label take this container as their parent, not the group box
    // object itself.
    ContainerBase& options = *group->AsContainer();
    auto* two = testing::MustNew(CheckBox::New(options));
    ASSERT_TRUE(two->SetText("Checked check box"));
    two->SetChecked(true);
    auto* three = testing::MustNew(CheckBox::New(options));
    ASSERT_TRUE(three->SetText("Indeterminate check box"));
    // Tristate comes first, because a two-state check box has no indeterminate state to show.
    ASSERT_TRUE(three->SetTristate(true));
    three->SetCheckState(CheckIndeterminate);
    for (const char* text : {"First choice", "Second choice"}) {
        auto* radio = testing::MustNew(RadioButton::New(options));
        ASSERT_TRUE(radio->SetText(text));
        // The std::string makes this a comparison of characters; two const char pointers would be
        // compared by address.
        if (std::string(text) == "Second choice") radio->SetChecked(true);
    }
    auto* wrapped = testing::MustNew(TextLabel::New(options));
    ASSERT_TRUE(wrapped->SetText(
        "A text label wraps its words at the width its layout gives it, line after line."));

    auto* tabs = testing::MustNew(TabWidget::New(*right));
    auto* progress = *tabs->AddPage("Progress");
    ASSERT_TRUE(progress->SetLayout(BoxLayout::NewVBoxLayout()));
    ASSERT_TRUE(progress->SetImage(Picture(16)));
    auto* bar = testing::MustNew(ProgressBar::New(*progress));
    // The range is set before the value, which is read against it: 60 of 100 here, and 3 of 10 for
    // the slider.
    bar->SetRange(0, 100);
    bar->SetValue(60);
    auto* slider = testing::MustNew(Slider::New(*progress));
    slider->SetRange(0, 10);
    slider->SetValue(3);
    auto* farLabel = testing::MustNew(Label::New(*progress));
    ASSERT_TRUE(farLabel->SetText("Right-aligned label"));
    ASSERT_TRUE(farLabel->SetTextAlignment(AlignFar));
    auto* view = testing::MustNew(ImageView::New(*progress));
    ASSERT_TRUE(view->SetMargin(4));
    ASSERT_TRUE(view->SetImage(Picture(48), true));
    auto* web = *tabs->AddPage("Web page");
    ASSERT_TRUE(web->SetLayout(BoxLayout::NewVBoxLayout()));
    // The factory fails whenever it is called, so this page shows a web view that has no browser,
    // and creating the view must still succeed.
    ASSERT_TRUE(WebView::New(*web, []() -> data::Result<win::ComPtr<IOleObject>> {
        return data::Fail("no browser in this look");
    }));

    // Bottom: the dialog's buttons on the right.
    auto* buttons = testing::MustNew(Composite::New(client));
    ASSERT_TRUE(buttons->SetLayout(BoxLayout::NewHBoxLayout()));
    // The spacer is created ahead of the buttons and is greedy in width, so it takes the spare
    // room at the left of the row.
    ASSERT_TRUE(Spacer::New(
        *buttons, static_cast<LayoutFlags>(ShrinkableHorz | GrowableHorz | GreedyHorz), {}));
    auto* pictured = testing::MustNew(PushButton::New(*buttons));
    ASSERT_TRUE(pictured->SetText("Picture"));
    ASSERT_TRUE(pictured->SetImage(Picture(16)));
    auto* ok = testing::MustNew(PushButton::New(*buttons));
    ASSERT_TRUE(ok->SetText("OK"));
    auto* cancel = testing::MustNew(PushButton::New(*buttons));
    ASSERT_TRUE(cancel->SetText("Cancel"));
    // The default button answers Enter and the cancel button answers Esc, so both keys can be
    // tried in the open dialog.
    ASSERT_TRUE(dlg.SetDefaultButton(ok));
    ASSERT_TRUE(dlg.SetCancelButton(cancel));

    // The dialog is shown first and the focus then goes to the first field, as a hidden window is
    // no use as a focus target.
    dlg.Show();
    ::SetFocus(company->Handle());
    testing::KeepUpForLooking();
}

}  // namespace
}  // namespace gui
