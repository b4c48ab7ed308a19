// A dialog described with every kind of description against the same dialog built with the
// toolkit's calls: both must paint the same pixels, at 96 and at 144 DPI. With KESTREL_SHOT set
// the pictures are written as "describeddialog-<dpi>.ppm" and "handbuiltdialog-<dpi>.ppm" in the
// working folder, for a look.

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "gui/containers/boxlayout.h"
#include "gui/containers/gridlayout.h"
#include "gui/containers/splitterlayout.h"
#include "gui/core/testing_test.h"
#include "gui/declarative/actions.h"
#include "gui/declarative/containers.h"
#include "gui/declarative/forms.h"
#include "gui/declarative/itemviews.h"
#include "gui/declarative/layouts.h"
#include "gui/declarative/widgets.h"
#include "gui/graphics/bitmap.h"
#include "gui/graphics/screenpicture_test.h"
#include "gui/webview/fakebrowser_test.h"
#include "win/user32.h"

namespace gui::decl {
namespace {

using gui::testing::FakeBrowser;
using gui::testing::GuiTest;

// The record behind both dialogs. The described one binds to it through the names in Fields, while
// HandBuilt reads the members directly, so a default changed here reaches both. "card" has to
// match one of the radio buttons for one to start checked.
struct Order {
    std::string Method = "card";
    double Amount = 12.5;
    std::string Name = "Ann";
    static constexpr auto Fields() {
        return std::tuple{data::Field("Method", &Order::Method),
                          data::Field("Amount", &Order::Amount), data::Field("Name", &Order::Name)};
    }
};

// A row of the table. The names in Fields are the ones the columns of both dialogs give as their
// data member.
struct Line {
    std::string Item;
    int Count = 0;
    static constexpr auto Fields() {
        return std::tuple{data::Field("Item", &Line::Item), data::Field("Count", &Line::Count)};
    }
};

// Makes a new vector on each call, so the two tables show equal rows without sharing a model.
std::shared_ptr<std::vector<Line>> Lines() {
    return std::make_shared<std::vector<Line>>(
        std::vector<Line>{{"Paper", 3}, {"Ink", 1}, {"Stamps", 20}});
}

// The lambda holds its own ComPtr, which keeps the fake browser alive as long as a copy of the
// factory exists.
WebBrowserFactory FactoryOf(const win::ComPtr<FakeBrowser>& fake) {
    return [fake]() -> data::Result<win::ComPtr<IOleObject>> { return fake->AsOleObject(); };
}

// Makes every window report this DPI while it lives.
struct ReportedDpi {
    explicit ReportedDpi(UINT dpi) { win::SetDpiForWindowOverride(dpi); }
    // 0 ends the override. Copying is deleted because the destructor of a copy would end it while
    // the first object still lives.
    ~ReportedDpi() { win::SetDpiForWindowOverride(0); }
    ReportedDpi(const ReportedDpi&) = delete;
    ReportedDpi& operator=(const ReportedDpi&) = delete;
};

// Used for both dialogs, since DifferentPixels treats pictures of unequal size as a mismatch.
constexpr gui::Size kDialogSize{640, 520};

// The binder gets the address of order, so order must outlive the dialog. The grid has two columns
// and its children name no cell, so the six of them fill three rows: "Amount" and its edit, "Name"
// and its edit, then the check box and the combo box. HandBuilt gives the same cells by number.
std::unique_ptr<gui::Dialog> Described(Order& order, const win::ComPtr<FakeBrowser>& fake) {
    auto built =
        Dialog{
            .Window = {.ContextMenuItems = {Action{.Text = "Copy"}, Separator{}}},
            .DataBinder = {.DataSource = &order},
            .Layout = VBox{},
            .Children =
                {ToolBar{.ButtonStyle = gui::ToolBarButtonTextOnly,
                         .Items = {Action{.Text = "New"},
                                   Menu{.Text = "More", .Items = {Action{.Text = "Other"}}}}},
                 Composite{.Layout = Grid{.Columns = 2},
                           .Children = {Label{.Text = "Amount"},
                                        NumberEdit{.Decimals = 2, .Value = Bind("Amount")},
                                        Label{.Text = "Name"}, LineEdit{.Text = Bind("Name")},
                                        CheckBox{.Text = "Paid"},
                                        ComboBox{.Model = gui::ModelSource(
                                                     std::vector<std::string>{"one", "two"})}}},
                 GroupBox{.Layout = HBox{},
                          .Children = {RadioButtonGroup{
                              .Buttons = {RadioButton{.Text = "cash", .Value = std::string("cash")},
                                          RadioButton{.Text = "card", .Value = std::string("card")},
                                          RadioButton{.Text = "transfer",
                                                      .Value = std::string("transfer")}},
                              .DataMember = "Method"}},
                          .Title = "Payment"},
                 HSplitter{.Children = {TableView{.Columns = {{.DataMember = "Item",
                                                               .Title = "Item",
                                                               .Width = 120},
                                                              {.DataMember = "Count",
                                                               .Title = "Count",
                                                               .Width = 60}},
                                                  .Model = Lines()},
                                        TreeView{}}},
                 TabWidget{.Pages = {TabPage{.Content = WebView{.BrowserFactory = FactoryOf(fake)},
                                             .Title = "Web"}}},
                 Composite{.Layout = HBox{.MarginsZero = true},
                           .Children = {HSpacer{}, PushButton{.Text = "OK"},
                                        PushButton{.Text = "Cancel"}}}},
            .Title = "Order",
            .Size = {kDialogSize.Width, kDialogSize.Height}}
            .Create(nullptr);
    // A failed build is reported with its error text and becomes null, on which the test stops.
    EXPECT_TRUE(built) << built.error().Text();
    return built ? std::move(*built) : nullptr;
}

// Unwraps a newly made widget and puts the error text in the test output if making it failed.
template <class W>
W* Must(data::Result<W*> made) {
    EXPECT_TRUE(made) << made.error().Text();
    return *made;
}

// Uses the values a description falls back to, margins 9 and spacing 6. noMargins stands for
// MarginsZero = true, as in the row of buttons.
std::unique_ptr<gui::BoxLayout> Box(bool horizontal, bool noMargins = false) {
    auto box = horizontal ? gui::BoxLayout::NewHBoxLayout() : gui::BoxLayout::NewVBoxLayout();
    EXPECT_TRUE(box->SetMargins(noMargins ? gui::Margins{} : gui::Margins{9, 9, 9, 9}));
    EXPECT_TRUE(box->SetSpacing(6));
    return box;
}

// Repeats Described step by step with toolkit calls, so a change to one function needs its
// counterpart in the other. The values of order are copied into the widgets instead of being
// bound. Containers stay suspended while they are filled, and the actions of the menu and the tool
// bar are added near the end.
std::unique_ptr<gui::Dialog> HandBuilt(Order& order, const win::ComPtr<FakeBrowser>& fake) {
    auto made = gui::newDialogWithStyle(nullptr, WS_THICKFRAME);
    EXPECT_TRUE(made);
    std::unique_ptr<gui::Dialog> dlg = std::move(*made);
    // The menu is attached while still empty. The local variable is used again below to add its
    // actions.
    auto menu = *gui::NewMenu();
    dlg->SetContextMenu(menu);
    gui::ContainerBase& client = *dlg->ClientComposite();
    // Every container lays out once, when all is there.
    std::vector<gui::WindowBase*> suspended{&client};
    client.SetSuspended(true);
    // Suspends a container and notes it for the loop at the end that resumes them. A container
    // suspended without this lambda would have to be added to the list by hand, as client is.
    auto suspend = [&](gui::WindowBase* w) {
        w->SetSuspended(true);
        suspended.push_back(w);
    };
    EXPECT_TRUE(dlg->SetLayout(Box(false)));

    auto* bar = Must(
        gui::New<gui::ToolBar>(client, gui::Orientation::Horizontal, gui::ToolBarButtonTextOnly));
    EXPECT_TRUE(bar->SetMaxTextRows(1));

    auto* fields = Must(gui::Composite::New(client));
    suspend(fields);
    auto grid = gui::GridLayout::NewGridLayout();
    // The plain pointer is taken before the layout moves into the composite, because place still
    // needs the grid afterwards.
    gui::GridLayout* cells = grid.get();
    EXPECT_TRUE(grid->SetMargins({9, 9, 9, 9}));
    EXPECT_TRUE(grid->SetSpacing(6));
    EXPECT_TRUE(fields->SetLayout(std::move(grid)));
    // Puts a widget into a single cell. The column comes first: place(amount, 1, 0) means second
    // column, first row.
    auto place = [&](gui::WidgetBase* w, int column, int row) {
        EXPECT_TRUE(cells->SetRange(w, {column, row, 1, 1}));
    };
    // A described Label is made with NewPainted and this one with NewWithStyle, so the comparison
    // also covers these two ways of making a caption.
    auto* amountLabel = Must(gui::Label::NewWithStyle(*fields, 0));
    EXPECT_TRUE(amountLabel->SetText("Amount"));
    place(amountLabel, 0, 0);
    auto* amount = Must(gui::NumberEdit::New(*fields));
    EXPECT_TRUE(amount->SetDecimals(2));
    EXPECT_TRUE(amount->SetValue(order.Amount));
    place(amount, 1, 0);
    auto* nameLabel = Must(gui::Label::NewWithStyle(*fields, 0));
    EXPECT_TRUE(nameLabel->SetText("Name"));
    place(nameLabel, 0, 1);
    auto* name = Must(gui::LineEdit::New(*fields));
    EXPECT_TRUE(name->SetText(order.Name));
    place(name, 1, 1);
    auto* paid = Must(gui::CheckBox::New(*fields));
    EXPECT_TRUE(paid->SetText("Paid"));
    place(paid, 0, 2);
    // The same style ComboBox::Create passes when Editable is off: the user picks from the list
    // and cannot type.
    auto* combo = Must(gui::ComboBox::NewWithStyle(*fields, CBS_DROPDOWNLIST));
    EXPECT_TRUE(combo->SetModel(std::vector<std::string>{"one", "two"}));
    place(combo, 1, 2);

    auto* group = Must(gui::GroupBox::New(client));
    suspend(group);
    EXPECT_TRUE(group->SetLayout(Box(true)));
    for (const char* text : {"cash", "card", "transfer"}) {
        // The buttons belong to the inner composite of the group box, not to the group box itself.
        auto* radio = Must(gui::RadioButton::New(*group->InnerComposite()));
        EXPECT_TRUE(radio->SetText(text));
        // Does by hand what binding to "Method" does in the description. With the default order
        // this checks "card".
        if (order.Method == text) radio->SetChecked(true);
    }
    EXPECT_TRUE(group->SetTitle("Payment"));

    auto* splitter = Must(gui::Splitter::New(client, gui::Orientation::Horizontal));
    suspend(splitter);
    auto* table = Must(gui::TableView::New(*splitter));
    // One string serves as data member and as title, since the two are equal in the description as
    // well.
    for (auto [member, width] : {std::pair{"Item", 120}, std::pair{"Count", 60}}) {
        auto column = gui::TableViewColumn::New();
        column->SetDataMember(member);
        EXPECT_TRUE(column->SetTitle(member));
        EXPECT_TRUE(column->SetWidth(width));
        EXPECT_TRUE(table->Columns().Add(column));
    }
    EXPECT_TRUE(table->SetModel(Lines()));
    auto* tree = Must(gui::TreeView::New(*splitter));
    // The stretch factors belong to the splitter's layout, which is reached by a cast. Equal
    // factors give the table and the tree the same weight.
    auto* split = dynamic_cast<gui::SplitterLayout*>(splitter->Layout());
    EXPECT_TRUE(split->SetStretchFactor(*table, 1));
    EXPECT_TRUE(split->SetStretchFactor(*tree, 1));

    auto* tabs = Must(gui::TabWidget::New(client));
    auto page = *gui::TabPage::New();
    // Adopt takes over the page that was moved in, so from here on the returned pointer is the one
    // to use.
    gui::TabPage* web = tabs->Adopt(std::move(page));
    EXPECT_TRUE(web->SetLayout(Box(true)));
    Must(gui::WebView::New(*web, FactoryOf(fake)));
    EXPECT_TRUE(web->SetTitle("Web"));
    EXPECT_TRUE(tabs->Pages()->Add(*web));

    auto* buttons = Must(gui::Composite::New(client));
    suspend(buttons);
    EXPECT_TRUE(buttons->SetLayout(Box(true, true)));
    // These are the flags Spacer::Create chooses for a horizontal spacer of size 0. The spacer
    // takes the free width and so pushes both buttons to the right.
    Must(gui::Spacer::New(*buttons, ShrinkableHorz | GrowableHorz | GreedyHorz, {}));
    for (const char* text : {"OK", "Cancel"}) {
        auto* button = Must(gui::PushButton::New(*buttons));
        EXPECT_TRUE(button->SetText(text));
    }
    EXPECT_TRUE(dlg->SetTitle("Order"));
    EXPECT_TRUE(dlg->SetSizePixels(kDialogSize));
    // The lambda is called on the spot and gives Add a finished action. "Copy" comes before the
    // separator, as in ContextMenuItems.
    EXPECT_TRUE(menu->Actions()->Add([] {
        auto copy = gui::NewAction();
        (void)copy->SetText("Copy");
        return copy;
    }()));
    EXPECT_TRUE(menu->Actions()->Add(gui::NewSeparatorAction()));
    auto newAction = gui::NewAction();
    EXPECT_TRUE(newAction->SetText("New"));
    EXPECT_TRUE(bar->Actions()->Add(newAction));
    auto more = *gui::NewMenu();
    auto other = gui::NewAction();
    EXPECT_TRUE(other->SetText("Other"));
    EXPECT_TRUE(more->Actions()->Add(other));
    // A submenu enters the tool bar as an action that wraps the menu, and the text "More" is set
    // on that action.
    auto moreAction = gui::NewMenuAction(more);
    EXPECT_TRUE(moreAction->SetText("More"));
    EXPECT_TRUE(bar->Actions()->Add(moreAction));
    // Resumes in the order of suspending, so client comes first and the containers inside it
    // follow.
    for (auto* w : suspended)
        w->SetSuspended(false);
    // The bounds keep their values. The call comes after the loop, when no container in the list
    // is suspended any more.
    EXPECT_TRUE(dlg->SetBoundsPixels(dlg->BoundsPixels()));
    return dlg;
}

// Shows the dialog, lets it settle and takes its picture.
gui::RgbaImage Picture(gui::Dialog& dlg, const std::string& name) {
    dlg.Show();
    // Windows paint while their messages are handled, so the picture has to wait for this.
    gui::testing::PumpMessagesFor(600);
    auto image = gui::testing::ScreenPicture(dlg.Handle());
    EXPECT_TRUE(image) << image.error().Text();
    if (gui::testing::Looking() && image) {
        if (FILE* f = std::fopen(name.c_str(), "wb")) {
            // Binary PPM: a text header with width, height and the highest channel value 255, then
            // the rows from the top. Three bytes are written for each pixel and the fourth is left
            // out, as the format has no alpha.
            std::fprintf(f, "P6\n%d %d\n255\n", image->Width, image->Height);
            for (int y = 0; y < image->Height; ++y)
                for (int x = 0; x < image->Width; ++x)
                    std::fwrite(image->At(x, y), 1, 3, f);
            std::fclose(f);
        }
    }
    // Removes the dialog before the caller shows the next one, so the two are not on the screen
    // together.
    dlg.Dispose();
    return image ? *image : gui::RgbaImage{};
}

// Counts the pixels whose first three bytes differ, ignoring alpha. Unequal sizes give -1, which
// can never pass for the 0 of equal pictures.
int DifferentPixels(const gui::RgbaImage& a, const gui::RgbaImage& b) {
    if (a.Width != b.Width || a.Height != b.Height) return -1;
    int different = 0;
    for (int y = 0; y < a.Height; ++y)
        for (int x = 0; x < a.Width; ++x)
            if (std::memcmp(a.At(x, y), b.At(x, y), 3) != 0) ++different;
    return different;
}

class LookTest : public GuiTest, public ::testing::WithParamInterface<UINT> {};

// The dialogs are built and pictured one after the other under the same DPI. Each has its own
// Order, so nothing the bound dialog writes back can reach the other, while the fake browser is
// shared.
TEST_P(LookTest, DescribedDialogPaintsLikeTheHandBuiltOne) {
    // Declared first and therefore destroyed last, so the override outlasts both dialogs.
    ReportedDpi dpi(GetParam());
    const std::string suffix = std::to_string(GetParam()) + ".ppm";
    Order described, byHand;
    auto fake = FakeBrowser::New();
    auto dlg = Described(described, fake);
    ASSERT_NE(dlg, nullptr);
    gui::RgbaImage fromDescription = Picture(*dlg, "describeddialog-" + suffix);
    auto hand = HandBuilt(byHand, fake);
    gui::RgbaImage fromCalls = Picture(*hand, "handbuiltdialog-" + suffix);
    // Two empty pictures would have 0 different pixels, so the comparison alone could pass with
    // nothing painted.
    EXPECT_GT(fromDescription.Width, 0);
    EXPECT_EQ(DifferentPixels(fromDescription, fromCalls), 0);
}

// 144 DPI is a scale of 1.5: a spacing of 6 becomes 9 pixels, but a margin of 9 becomes 13.5, so
// both dialogs must also round alike.
INSTANTIATE_TEST_SUITE_P(Dpi, LookTest, ::testing::Values(96u, 144u));

}  // namespace
}  // namespace gui::decl
