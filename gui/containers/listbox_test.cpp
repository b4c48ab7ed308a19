/*
 * Drives list boxes in real windows by method calls and Windows messages, then compares what the
 * native control holds with what the list reports. Most cases build a form, hang one or two lists
 * on it and give them a model; lambdas attached to the events count or log what is published.
 * Whether a lambda is attached before or after SetModel decides if the event of the first model is
 * counted. Notifications that Windows would send to a parent are handed straight to WndProc, so no
 * user input is needed. The last two cases add combo boxes, for the handling of Return and for a
 * common layout.
 */
#include "gui/controls/listbox.h"

#include "gui/containers/boxlayout.h"
#include "gui/core/dialog.h"
#include "gui/core/models_test.h"
#include "gui/core/testing_test.h"
#include "win/win.h"

namespace gui {
namespace {

using testing::Currencies;
using testing::CurrencyModel;
using testing::GuiTest;
using testing::Texts;
using testing::ValueListModel;

// Asks the native control by its LB_ messages, so a comparison covers what the list box really
// holds and not what the model would return.
std::vector<std::string> ListItemTexts(HWND list) {
    return testing::ControlItemTexts(list, LB_GETCOUNT, LB_GETTEXTLEN, LB_GETTEXT);
}

// The form owns the lists it hands out: the pointers from Single and Multi are good only while the
// ListForm lives.
struct ListForm {
    FormBase form;
    ListForm() {
        // A constructor cannot use the ASSERT_ macros, since they return from the function; a
        // failure here is recorded and the test goes on.
        EXPECT_TRUE(form.Create());
        EXPECT_TRUE(form.SetLayout(BoxLayout::NewVBoxLayout()));
    }
    ListBox* Single() { return testing::MustNew(ListBox::New(*form.ClientComposite())); }
    ListBox* Multi() {
        return testing::MustNew(ListBox::NewWithStyle(*form.ClientComposite(), LBS_EXTENDEDSEL));
    }
};

// Makes a new model per call, so two lists do not share handlers. Valid indexes run from 0 to 5.
std::shared_ptr<ValueListModel> SixItems() {
    return std::make_shared<ValueListModel>(Texts({"zero", "one", "two", "three", "four", "five"}));
}

TEST_F(GuiTest, ListBoxFirstModelPublishesTheClearedIndexOnce) {
    ListForm t;
    ListBox* list = t.Single();
    int published = 0;
    // Attached before SetModel, so that the event caused by the model's arrival is counted.
    list->CurrentIndexChanged().Attach([&] { ++published; });
    ASSERT_TRUE(list->SetModel(SixItems()));
    EXPECT_EQ(published, 1);
    EXPECT_EQ(ListItemTexts(list->Handle()).size(), 6u);
    EXPECT_EQ(list->Precision(), 0);
}

TEST_F(GuiTest, ListBoxSetCurrentIndex) {
    ListForm t;
    ListBox* list = t.Single();
    ASSERT_TRUE(list->SetModel(SixItems()));
    // Counting starts after SetModel, which leaves the event of the first model out.
    int published = 0;
    list->CurrentIndexChanged().Attach([&] { ++published; });
    ASSERT_TRUE(list->SetCurrentIndex(2));
    EXPECT_EQ(list->CurrentIndex(), 2);
    EXPECT_EQ(published, 1);
    // -1 only records the change: the control keeps its selection.
    ASSERT_TRUE(list->SetCurrentIndex(-1));
    EXPECT_EQ(published, 2);
    EXPECT_EQ(list->CurrentIndex(), 2);
    // The second -1 equals the recorded index and publishes nothing, although CurrentIndex still
    // reads 2 from the control: changes are judged against the record, not the selection.
    ASSERT_TRUE(list->SetCurrentIndex(-1));
    EXPECT_EQ(published, 2);
    const std::string invalid = "Invalid index or ensure lb is single-selection listbox";
    auto beyond = list->SetCurrentIndex(9);
    ASSERT_FALSE(beyond);
    EXPECT_EQ(beyond.error().Text(), invalid);

    ListBox* multi = t.Multi();
    ASSERT_TRUE(multi->SetModel(SixItems()));
    // Index 0 exists here, so the refusal comes from the list's multiple selection and not from
    // the range.
    auto refused = multi->SetCurrentIndex(0);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().Text(), invalid);
}

TEST_F(GuiTest, ListBoxSelectedIndexes) {
    ListForm t;
    ListBox* single = t.Single();
    ASSERT_TRUE(single->SetModel(SixItems()));
    ASSERT_TRUE(single->SetCurrentIndex(3));
    // Item 3 is current, yet the result is empty: a single-selection list reports its choice by
    // CurrentIndex alone.
    EXPECT_TRUE(single->SelectedIndexes().empty());

    ListBox* multi = t.Multi();
    ASSERT_TRUE(multi->SetModel(SixItems()));
    int selected = 0, current = 0;
    multi->SelectedIndexesChanged().Attach([&] { ++selected; });
    multi->CurrentIndexChanged().Attach([&] { ++current; });
    // The result comes back in ascending order, whatever the order given: {5, 0} is read as {0,
    // 5}.
    struct Case {
        std::vector<int> set, want;
    };
    const std::vector<Case> cases = {
        {{2, 5}, {2, 5}},
        {{1, 4}, {1, 4}},
        {{5, 0}, {0, 5}},
        {{}, {}},
    };
    int published = 0;
    for (const auto& c : cases) {
        multi->SetSelectedIndexes(c.set);
        EXPECT_EQ(multi->SelectedIndexes(), c.want);
        // A call publishes one event however many indexes it sets, the empty set included. It also
        // replaces the earlier selection: after {2, 5}, setting {1, 4} leaves neither 2 nor 5.
        EXPECT_EQ(selected, ++published);
    }
    EXPECT_EQ(current, 0);
}

TEST_F(GuiTest, ListBoxSelectionChangePublishesBothEvents) {
    ListForm t;
    ListBox* list = t.Single();
    ASSERT_TRUE(list->SetModel(SixItems()));
    std::vector<std::string> seen;
    list->CurrentIndexChanged().Attach([&] { seen.push_back("current"); });
    list->SelectedIndexesChanged().Attach([&] { seen.push_back("selected"); });
    // LB_SETCURSEL moves the selection without notifying the parent, which is why LBN_SELCHANGE is
    // delivered by hand below.
    list->SendMessage(LB_SETCURSEL, 4, 0);  // as a click does
    // The second round repeats the notification with the selection unchanged, and both events are
    // still published, current before selected.
    for (int i = 0; i < 2; ++i)
        list->WndProc(list->Handle(), WM_COMMAND, MAKEWPARAM(0, LBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(list->Handle()));
    EXPECT_EQ(seen, (std::vector<std::string>{"current", "selected", "current", "selected"}));
    // The index is recorded: setting it again publishes nothing.
    seen.clear();
    ASSERT_TRUE(list->SetCurrentIndex(4));
    EXPECT_TRUE(seen.empty());
}

TEST_F(GuiTest, ListBoxItemActivatedByReturnAndDoubleClick) {
    ListForm t;
    ListBox* list = t.Single();
    ASSERT_TRUE(list->SetModel(SixItems()));
    int activated = 0;
    list->ItemActivated().Attach([&] { ++activated; });
    // Bit 30 of a WM_KEYDOWN's lParam says the key was already down, which marks an automatic
    // repeat.
    const LPARAM repeat = static_cast<LPARAM>(1) << 30;
    list->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(activated, 0);  // no current item
    ASSERT_TRUE(list->SetCurrentIndex(1));
    list->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
    list->SendMessage(WM_KEYDOWN, VK_RETURN, repeat);  // held down
    list->SendMessage(WM_KEYDOWN, VK_RETURN, repeat);
    EXPECT_EQ(activated, 1);
    list->WndProc(list->Handle(), WM_COMMAND, MAKEWPARAM(0, LBN_DBLCLK),
                  reinterpret_cast<LPARAM>(list->Handle()));
    EXPECT_EQ(activated, 2);
    // Outside a dialog with a default button the list takes Return.
    EXPECT_EQ(list->SendMessage(WM_GETDLGCODE, VK_RETURN, 0) & DLGC_WANTALLKEYS, DLGC_WANTALLKEYS);
}

TEST_F(GuiTest, ListBoxShowsRecordsAndTheirCurrentItem) {
    ListForm t;
    ListBox* list = t.Single();
    auto model = std::make_shared<CurrencyModel>();
    model->Records() = Currencies();
    // The member is set before the model, so the first fill already shows rates, with the two
    // decimals of SetPrecision.
    ASSERT_TRUE(list->SetDataMember("Rate"));
    list->SetPrecision(2);
    ASSERT_TRUE(list->SetModel(model));
    EXPECT_EQ(ListItemTexts(list->Handle()), (std::vector<std::string>{"1.00", "1.08", "0.67"}));
    Property* item = list->Property("CurrentItem");
    EXPECT_FALSE(item->Get().has_value());
    ASSERT_TRUE(list->SetCurrentIndex(2));
    // The property hands out the whole record and not its shown text; the cast throws if it holds
    // another type.
    EXPECT_EQ(std::any_cast<testing::Currency>(item->Get()).Code, "GBP");
    EXPECT_TRUE(std::any_cast<bool>(list->Property("HasCurrentItem")->Get()));
    EXPECT_EQ(std::any_cast<int>(list->Property("CurrentIndex")->Get()), 2);
    // A change in the model shows at once and keeps the current item.
    ASSERT_TRUE(list->SetDataMember("Code"));
    // Writing to the record tells the list nothing; PublishItemChanged makes it read item 1 again.
    model->Records()[1].Code = "US$";
    model->PublishItemChanged(1);
    // Items 0 and 2 still show their rates: SetDataMember alone does not reread items, so just the
    // published one shows its code.
    EXPECT_EQ(ListItemTexts(list->Handle()), (std::vector<std::string>{"1.00", "US$", "0.67"}));
    EXPECT_EQ(list->CurrentIndex(), 2);

    // A fixed list has no model that hands out its items.
    ASSERT_TRUE(list->SetModel(Currencies()));
    ASSERT_TRUE(list->SetCurrentIndex(0));
    EXPECT_FALSE(item->Get().has_value());
    // The member "Code" set earlier still holds for the new model, and this fill applies it to all
    // three items.
    EXPECT_EQ(ListItemTexts(list->Handle()), (std::vector<std::string>{"EUR", "USD", "GBP"}));
}

TEST_F(GuiTest, ListBoxRefusesUnsupportedModels) {
    ListForm t;
    ListBox* list = t.Single();
    auto refused = list->SetModel(ModelSource::Other(std::string("not a list")));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().Text(),
              "dataSource must be a list of records or of pointers to records, or a "
              "ReflectListModel.");
    ASSERT_TRUE(list->SetModel(std::vector<std::string>{"a"}));
    // Plain texts have no members to choose from, so a member name is refused while such a model
    // is set.
    auto member = list->SetDataMember("Name");
    ASSERT_FALSE(member);
    EXPECT_EQ(member.error().Text(), "invalid for a model of plain texts");
}

TEST_F(GuiTest, ListBoxScrollsToItsWidestItem) {
    ListForm t;
    ListBox* list = t.Single();
    const std::string wide(120, 'W');
    ASSERT_TRUE(list->SetModel(std::make_shared<ValueListModel>(Texts({"a", wide.c_str()}))));
    const auto extent = list->SendMessage(LB_GETHORIZONTALEXTENT, 0, 0);
    EXPECT_EQ(extent, list->SizeHint().Width);
    // The 120 letters must decide the width; without this check a fixed default width could
    // satisfy the comparison above.
    EXPECT_GT(extent, list->DialogBaseUnitsToPixels({50, 12}).Width);
    EXPECT_EQ(list->LayoutFlags(), static_cast<LayoutFlags>(63));
}

TEST_F(GuiTest, ListBoxLetsGoOfItsModelWhenDisposed) {
    // The model is made outside the block so that it outlives the form and can be asked for
    // leftover handlers.
    auto model = SixItems();
    {
        ListForm t;
        ListBox* list = t.Single();
        ASSERT_TRUE(list->SetModel(model));
        EXPECT_TRUE(model->HasHandlers());
        list->Dispose();
        EXPECT_FALSE(model->HasHandlers());
        // The second list is not disposed by hand, so the end of the form has to detach it.
        ASSERT_TRUE(t.Single()->SetModel(model));
    }
    EXPECT_FALSE(model->HasHandlers());
    // Publishes with both lists gone; a handler left behind would run on a destroyed list.
    model->PublishItemsReset();
}

class DefaultButton : public WidgetBase {
  public:
    data::Status Create(ContainerBase& parent) {
        return InitWidget(parent, L"BUTTON", WS_TABSTOP | WS_VISIBLE | BS_PUSHBUTTON, 0);
    }
};

// In a dialog with a default button Return goes to the button, except while the user edits the
// text of a combo box: that Return ends the editing.
TEST_F(GuiTest, ReturnReachesTheDefaultButtonUnlessEditing) {
    FormBase owner;
    ASSERT_TRUE(owner.Create());
    auto made = newDialogWithStyle(&owner, 0);
    ASSERT_TRUE(made);
    // Declared after its owner, so the dialog is destroyed before the form it belongs to.
    std::unique_ptr<Dialog> dialog = std::move(*made);
    ASSERT_TRUE(dialog->SetLayout(BoxLayout::NewVBoxLayout()));
    ComboBox* combo = testing::MustNew(ComboBox::New(*dialog->ClientComposite()));
    ListBox* list = testing::MustNew(ListBox::New(*dialog->ClientComposite()));
    // Asks a control as the dialog manager does: with DLGC_WANTALLKEYS in the answer, Return stays
    // with the control instead of pressing the default button.
    auto wantsReturn = [](HWND hwnd) {
        return (::SendMessageW(hwnd, WM_GETDLGCODE, VK_RETURN, 0) & DLGC_WANTALLKEYS) ==
               DLGC_WANTALLKEYS;
    };
    EXPECT_TRUE(wantsReturn(list->Handle()));  // no default button yet
    EXPECT_TRUE(wantsReturn(combo->EditHandle()));
    ASSERT_TRUE(dialog->SetDefaultButton(*New<DefaultButton>(*dialog->ClientComposite())));
    EXPECT_FALSE(wantsReturn(list->Handle()));
    EXPECT_FALSE(wantsReturn(combo->EditHandle()));
    int finished = 0;
    combo->EditingFinished().Attach([&] { ++finished; });
    // This notification stands for typing: it puts the combo box into editing, so its edit control
    // claims Return.
    combo->WndProc(combo->Handle(), WM_COMMAND, MAKEWPARAM(0, CBN_EDITCHANGE),
                   reinterpret_cast<LPARAM>(combo->Handle()));
    EXPECT_TRUE(wantsReturn(combo->EditHandle()));
    ::SendMessageW(combo->EditHandle(), WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(finished, 1);
    // The Return ended the editing, so the next one belongs to the default button again.
    EXPECT_FALSE(wantsReturn(combo->EditHandle()));
}

// A small form with both kinds of combo box and a list box; with KESTREL_SHOT=1 it stays up for a
// screenshot.
TEST_F(GuiTest, ListsShownTogether) {
    FormBase form;
    ASSERT_TRUE(form.Create());
    ASSERT_TRUE(form.SetLayout(BoxLayout::NewVBoxLayout()));
    ComboBox* list =
        testing::MustNew(ComboBox::NewWithStyle(*form.ClientComposite(), CBS_DROPDOWNLIST));
    ASSERT_TRUE(list->SetDisplayMember("Name"));
    ASSERT_TRUE(list->SetModel(Currencies()));
    ASSERT_TRUE(list->SetCurrentIndex(1));
    ComboBox* editable = testing::MustNew(ComboBox::New(*form.ClientComposite()));
    auto rates = std::make_shared<ValueListModel>(std::vector<data::Value>{
        data::Value(data::Rational(2, 3)), data::Value(data::Rational(1234567, 8))});
    ASSERT_TRUE(editable->SetModel(rates));
    ASSERT_TRUE(editable->SetText("0.67"));
    ListBox* box =
        testing::MustNew(ListBox::NewWithStyle(*form.ClientComposite(), LBS_EXTENDEDSEL));
    ASSERT_TRUE(box->SetModel(SixItems()));
    box->SetSelectedIndexes({2, 5});
    ASSERT_TRUE(form.SetBoundsPixels({40, 40, form.IntFrom96DPI(260), form.IntFrom96DPI(240)}));
    form.Show();
    ::UpdateWindow(form.Handle());
    EXPECT_GT(list->BoundsPixels().Width, 0);
    EXPECT_GT(box->BoundsPixels().Height, list->BoundsPixels().Height);
    // The text is the Name of record 1 (USD), taken by the display member.
    EXPECT_EQ(WindowText(list->Handle()), "Dollar");
    if (testing::Looking()) testing::KeepUpForLooking();
}

}  // namespace
}  // namespace gui
