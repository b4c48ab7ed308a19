/*
 * Checks the combo box against the real window control: what its list holds, which index is
 * current and how often a change is published. A test builds a ComboForm, makes one or more boxes
 * in it, gives them a model and then changes the model, the box or the native control. Where a
 * model changes under a box, the test first edits the values and then publishes the matching
 * event. Texts are read back with window messages, so they show what the control holds and not
 * what the box remembers. User actions are imitated by sending the messages they would cause.
 */
#include "gui/controls/combobox.h"

#include "gui/containers/boxlayout.h"
#include "gui/containers/groupbox.h"
#include "gui/core/inifilesettings.h"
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

std::vector<std::string> ComboItemTexts(HWND combo) {
    return testing::ControlItemTexts(combo, CB_GETCOUNT, CB_GETLBTEXTLEN, CB_GETLBTEXT);
}

// A combo box that records the strings it is told to delete.
class SpyComboBox : public ComboBox {
  public:
    std::vector<int> deleted;
    LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == CB_DELETESTRING) deleted.push_back(static_cast<int>(wParam));
        return ComboBox::WndProc(hwnd, msg, wParam, lParam);
    }
};

struct ComboForm {
    FormBase form;
    ComboForm() {
        EXPECT_TRUE(form.Create());
        EXPECT_TRUE(form.SetLayout(BoxLayout::NewVBoxLayout()));
    }
    ComboBox* Editable() { return testing::MustNew(ComboBox::New(*form.ClientComposite())); }
    ComboBox* DropDownList() {
        return testing::MustNew(ComboBox::NewWithStyle(*form.ClientComposite(), CBS_DROPDOWNLIST));
    }
};

// Hands the box a WM_COMMAND as if its control had sent the notification: the code goes in the
// high word and the control's handle in lParam. The low word, the control's id, is 0.
void Command(ComboBox& box, WORD code) {
    box.WndProc(box.Handle(), WM_COMMAND, MAKEWPARAM(0, code),
                reinterpret_cast<LPARAM>(box.Handle()));
}

TEST_F(GuiTest, ComboBoxItemsRemovedDeletesFromTheLast) {
    ComboForm t;
    auto* box = *gui::New<SpyComboBox>(*t.form.ClientComposite(), DWORD{CBS_DROPDOWNLIST});
    auto model = std::make_shared<ValueListModel>(Texts({"a", "b", "c", "d", "e"}));
    ASSERT_TRUE(box->SetModel(model));
    // Forgets deletions made while the model was set, so that what follows counts the removal
    // alone.
    box->deleted.clear();
    model->values = Texts({"a", "e"});
    model->PublishItemsRemoved(1, 3);
    // Deleting a string shifts the later ones down. Going upwards through 1, 2, 3 would remove b,
    // then d, and then ask for an index past the end, leaving a, c, e.
    EXPECT_EQ(box->deleted, (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(ComboItemTexts(box->Handle()), (std::vector<std::string>{"a", "e"}));
    // Inserted items go in rising order.
    model->values = Texts({"a", "x", "y", "e"});
    // Both ends of the range are included: x goes in at 1, then y at 2, each at its final place.
    model->PublishItemsInserted(1, 2);
    EXPECT_EQ(ComboItemTexts(box->Handle()), (std::vector<std::string>{"a", "x", "y", "e"}));
}

TEST_F(GuiTest, ComboBoxOneItemModelSelectsOnlyInADropDownList) {
    ComboForm t;
    struct Case {
        bool dropDownList;
        int wantIndex, wantPublished;
    };
    // A drop-down list picks its single item by itself and publishes once; an editable box stays
    // at -1 and publishes nothing.
    for (const auto& c : {Case{true, 0, 1}, Case{false, -1, 0}}) {
        ComboBox* box = c.dropDownList ? t.DropDownList() : t.Editable();
        int published = 0;
        // Attached before the model is set, because the automatic selection happens inside
        // SetModel and would otherwise go uncounted.
        box->CurrentIndexChanged().Attach([&] { ++published; });
        ASSERT_TRUE(box->SetModel(std::make_shared<ValueListModel>(Texts({"only"}))));
        EXPECT_EQ(box->CurrentIndex(), c.wantIndex);
        EXPECT_EQ(published, c.wantPublished);
        EXPECT_EQ(box->Editable(), !c.dropDownList);
    }
}

TEST_F(GuiTest, ComboBoxItemTextsOfRationalsAndOtherValues) {
    ComboForm t;
    struct Case {
        data::Value value;
        int precision;
        std::string format, want;
    };
    // Halves round away from zero: 5/2 at precision 0 gives 3 and -5/2 gives -3. A text is shown
    // as it is even when a format is set, and an empty value gives an empty string. The format of
    // a time is a layout written with a reference time, where 02 is the day and 01 the month, so 9
    // March becomes 09/03.
    const std::vector<Case> cases = {
        {data::Value(data::Rational(2, 3)), 2, "", "0.67"},
        {data::Value(data::Rational(1, 3)), 2, "", "0.33"},
        {data::Value(data::Rational(5, 2)), 0, "", "3"},
        {data::Value(data::Rational(-5, 2)), 0, "", "-3"},
        {data::Value("text %d"), 2, "%d", "text %d"},
        {data::Value(42), 2, "No. %d", "No. 42"},
        {data::Value(42), 2, "", "42"},
        {data::Value(), 2, "%v", ""},
        {data::Value(data::Time::Date(2026, 3, 9, 14, 5, 0)), 2, "02/01/2006 15:04",
         "09/03/2026 14:05"},
    };
    ComboBox* box = t.DropDownList();
    auto model = std::make_shared<ValueListModel>();
    for (const auto& c : cases) {
        box->SetPrecision(c.precision);
        box->SetFormat(c.format);
        // Assigning the values publishes nothing; setting the same model again is what makes the
        // box read the new value with the current precision and format.
        model->values = {c.value};
        ASSERT_TRUE(box->SetModel(model));
        EXPECT_EQ(ComboItemTexts(box->Handle()), std::vector<std::string>{c.want}) << c.want;
    }
    EXPECT_EQ(t.Editable()->Precision(), 2);  // the default
}

// Nothing is selected at first, as three items lead to no automatic choice. The steps to 1 and to
// -1 publish once each; -1 again and the refused 7 leave the count at 2.
TEST_F(GuiTest, ComboBoxSetCurrentIndexPublishesChangesOnly) {
    ComboForm t;
    ComboBox* box = t.DropDownList();
    ASSERT_TRUE(box->SetModel(std::make_shared<ValueListModel>(Texts({"a", "b", "c"}))));
    int published = 0;
    box->CurrentIndexChanged().Attach([&] { ++published; });
    ASSERT_TRUE(box->SetCurrentIndex(1));
    EXPECT_EQ(published, 1);
    ASSERT_TRUE(box->SetCurrentIndex(-1));
    EXPECT_EQ(published, 2);
    EXPECT_EQ(box->CurrentIndex(), -1);
    ASSERT_TRUE(box->SetCurrentIndex(-1));
    EXPECT_EQ(published, 2);
    auto beyond = box->SetCurrentIndex(7);
    ASSERT_FALSE(beyond);
    EXPECT_EQ(beyond.error().Text(), "invalid index");
    EXPECT_EQ(published, 2);
}

TEST_F(GuiTest, ComboBoxItemChangedKeepsTheCurrentItemQuietly) {
    ComboForm t;
    ComboBox* box = t.DropDownList();
    auto model = std::make_shared<ValueListModel>(Texts({"a", "b", "c", "d"}));
    ASSERT_TRUE(box->SetModel(model));
    ASSERT_TRUE(box->SetCurrentIndex(2));
    int published = 0;
    box->CurrentIndexChanged().Attach([&] { ++published; });
    // The changed item is the current one, the case where replacing the string in the control
    // could lose the selection or publish a change that did not happen.
    model->values[2] = data::Value("C");
    model->PublishItemChanged(2);
    EXPECT_EQ(ComboItemTexts(box->Handle()), (std::vector<std::string>{"a", "b", "C", "d"}));
    EXPECT_EQ(box->CurrentIndex(), 2);
    EXPECT_EQ(published, 0);
}

TEST_F(GuiTest, ComboBoxRebuildClearsTheCurrentIndexBeforeInserting) {
    ComboForm t;
    ComboBox* box = t.DropDownList();
    auto model = std::make_shared<ValueListModel>(Texts({"a", "b"}));
    ASSERT_TRUE(box->SetModel(model));
    ASSERT_TRUE(box->SetCurrentIndex(1));
    std::vector<LRESULT> countsWhenPublished;
    box->CurrentIndexChanged().Attach(
        [&] { countsWhenPublished.push_back(box->SendMessage(CB_GETCOUNT, 0, 0)); });
    model->values = Texts({"x", "y", "z"});
    model->PublishItemsReset();
    // One entry means one publication, and its 0 means the handler ran after the list was emptied
    // and before x, y and z went in. A handler must therefore not expect items at that moment.
    EXPECT_EQ(countsWhenPublished, std::vector<LRESULT>{0});
    EXPECT_EQ(ComboItemTexts(box->Handle()), (std::vector<std::string>{"x", "y", "z"}));
}

TEST_F(GuiTest, ComboBoxMembersOfPlainTexts) {
    ComboForm t;
    ComboBox* box = t.Editable();
    ASSERT_TRUE(box->SetModel(std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(ComboItemTexts(box->Handle()), (std::vector<std::string>{"one", "two"}));
    auto refused = box->SetDisplayMember("Name");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().Text(), "invalid for a model of plain texts");
    EXPECT_FALSE(box->SetBindingMember("Name"));
    EXPECT_EQ(box->DisplayMember(), "");
    EXPECT_TRUE(box->SetDisplayMember(""));
    // A model that is no list of texts and no model fails as the reflection model does.
    auto other = box->SetModel(ModelSource::Other(3.5));
    ASSERT_FALSE(other);
    EXPECT_EQ(other.error().Text(),
              "dataSource must be a list of records or of pointers to records, or a "
              "ReflectListModel.");
    // The refused model leaves the earlier one in place, both in the control and in the box.
    EXPECT_EQ(ComboItemTexts(box->Handle()), (std::vector<std::string>{"one", "two"}));
    EXPECT_TRUE(box->Model().IsTexts());
}

TEST_F(GuiTest, ComboBoxValueFollowsTheBindingMember) {
    ComboForm t;
    ComboBox* box = t.DropDownList();
    ASSERT_TRUE(box->SetDisplayMember("Name"));
    ASSERT_TRUE(box->SetBindingMember("Code"));
    ASSERT_TRUE(box->SetModel(Currencies()));
    EXPECT_EQ(ComboItemTexts(box->Handle()), (std::vector<std::string>{"Euro", "Dollar", "Pound"}));
    Property* value = box->Property("Value");
    ASSERT_NE(value, nullptr);
    EXPECT_FALSE(value->Get().has_value());
    // Value works by code while the list shows names: GBP is looked up among the Code fields and
    // selects Pound at index 2.
    ASSERT_TRUE(value->Set(std::string("GBP")));
    EXPECT_EQ(box->CurrentIndex(), 2);
    EXPECT_EQ(std::any_cast<std::string>(value->Get()), "GBP");
    // A value that no record carries is no error: Set succeeds and clears the selection.
    ASSERT_TRUE(value->Set(std::string("XXX")));
    EXPECT_EQ(box->CurrentIndex(), -1);
    // A model without bound values refuses binding.
    ASSERT_TRUE(box->SetModel(std::make_shared<ValueListModel>(Texts({"a"}))));
    auto refused = value->Set(std::string("a"));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().Text(),
              "Data binding is only supported using a model that implements "
              "BindingValueProvider.");
}

TEST_F(GuiTest, ComboBoxCurrentItemComesFromTheRecordModel) {
    ComboForm t;
    ComboBox* box = t.DropDownList();
    auto model = std::make_shared<CurrencyModel>();
    model->Records() = Currencies();
    ASSERT_TRUE(box->SetDisplayMember("Code"));
    ASSERT_TRUE(box->SetModel(model));
    EXPECT_EQ(ComboItemTexts(box->Handle()), (std::vector<std::string>{"EUR", "USD", "GBP"}));
    Property* item = box->Property("CurrentItem");
    EXPECT_FALSE(item->Get().has_value());
    ASSERT_TRUE(box->SetCurrentIndex(1));
    // The current item is the whole record, not the displayed code: index 1 shows USD and yields
    // the record named Dollar.
    EXPECT_EQ(std::any_cast<testing::Currency>(item->Get()).Name, "Dollar");
    EXPECT_TRUE(std::any_cast<bool>(box->Property("HasCurrentItem")->Get()));
}

TEST_F(GuiTest, ComboBoxSelEndCancelKeepsTheItemMovedTo) {
    ComboForm t;
    ComboBox* box = t.DropDownList();
    ASSERT_TRUE(box->SetModel(std::make_shared<ValueListModel>(Texts({"a", "b", "c", "d"}))));
    int published = 0;
    box->CurrentIndexChanged().Attach([&] { ++published; });
    box->SendMessage(CB_SETCURSEL, 3, 0);  // the user arrows to item 3 in the open list
    Command(*box, CBN_SELCHANGE);
    // The control loses its selection here; the box must hold on to the 3 it took at CBN_SELCHANGE
    // and neither read -1 back nor publish a second time.
    box->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    Command(*box, CBN_SELENDCANCEL);  // and clicks elsewhere
    EXPECT_EQ(box->CurrentIndex(), 3);
    EXPECT_EQ(published, 1);
}

TEST_F(GuiTest, ComboBoxIgnoresTheWheelWhileDisabled) {
    ComboForm t;
    auto* group = testing::MustNew(GroupBox::New(*t.form.ClientComposite()));
    ASSERT_TRUE(group->SetLayout(BoxLayout::NewVBoxLayout()));
    ComboBox* inGroup =
        testing::MustNew(ComboBox::NewWithStyle(*group->AsContainer(), CBS_DROPDOWNLIST));
    ComboBox* alone = t.DropDownList();
    for (ComboBox* box : {inGroup, alone}) {
        ASSERT_TRUE(box->SetModel(std::make_shared<ValueListModel>(Texts({"a", "b", "c"}))));
        ASSERT_TRUE(box->SetCurrentIndex(1));
    }
    alone->SetEnabled(false);
    group->SetEnabled(false);
    for (ComboBox* box : {inGroup, alone}) {
        // The wheel delta sits in the high word. From index 1 of three items the selection could
        // move either way, so an unchanged 1 shows that the message had no effect. Sending it
        // straight to the box bypasses the system's choice of target window.
        EXPECT_EQ(
            box->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0), 0);
        EXPECT_EQ(box->CurrentIndex(), 1);
    }
}

TEST_F(GuiTest, ComboBoxEditReportsEditingFinishedOnReturn) {
    ComboForm t;
    ComboBox* box = t.Editable();
    ASSERT_NE(box->EditHandle(), nullptr);
    int changed = 0, finished = 0;
    box->TextChanged().Attach([&] { ++changed; });
    box->EditingFinished().Attach([&] { ++finished; });
    // This notification puts an edit in progress, which the first Return finishes and the second
    // no longer finds.
    Command(*box, CBN_EDITCHANGE);
    EXPECT_EQ(changed, 1);
    // Outside a dialog the edit takes Return.
    EXPECT_EQ(::SendMessageW(box->EditHandle(), WM_GETDLGCODE, VK_RETURN, 0), DLGC_WANTALLKEYS);
    ::SendMessageW(box->EditHandle(), WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(finished, 1);
    ::SendMessageW(box->EditHandle(), WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(finished, 1);  // no editing in progress
}

TEST_F(GuiTest, ComboBoxLetsGoOfItsModelWhenDisposed) {
    auto model = std::make_shared<ValueListModel>(Texts({"a", "b"}));
    auto records = std::make_shared<CurrencyModel>();
    {
        ComboForm t;
        ComboBox* box = t.Editable();
        ASSERT_TRUE(box->SetModel(model));
        EXPECT_TRUE(model->HasHandlers());
        // The test still owns the model, so the box must detach its handlers when disposed;
        // otherwise the next publication would call into a destroyed box.
        box->Dispose();
        EXPECT_FALSE(model->HasHandlers());
        model->PublishItemsReset();  // reaches no dead box

        ComboBox* other = t.DropDownList();
        ASSERT_TRUE(other->SetModel(records));
        EXPECT_TRUE(records->HasHandlers());
        ASSERT_TRUE(other->SetModel(model));  // the reflection model around `records` goes
        EXPECT_FALSE(records->HasHandlers());
    }
    // The form and its boxes are gone; the models stay and publish into nothing.
    EXPECT_FALSE(model->HasHandlers());
    model->values.push_back(data::Value("c"));
    model->PublishItemsInserted(2, 2);
}

TEST_F(GuiTest, ComboBoxSizeHintFitsTheWidestItem) {
    ComboForm t;
    ComboBox* box = t.DropDownList();
    const int empty = box->SizeHint().Width;
    ASSERT_TRUE(box->SetModel(std::make_shared<ValueListModel>(
        Texts({"a", "a rather long item text that is wider than thirty dialog units"}))));
    EXPECT_GT(box->SizeHint().Width, empty);
    EXPECT_EQ(box->SizeHint(), box->MinSizeHint());
    EXPECT_EQ(box->LayoutFlags(), GrowableHorz);
    EXPECT_EQ(t.Editable()->LayoutFlags(), static_cast<LayoutFlags>(GreedyHorz | GrowableHorz));
}

TEST_F(GuiTest, ComboBoxSavesAndRestoresItsCurrentIndex) {
    const std::string path = testing::TempFolder() + "\\combo_settings.ini";
    ::DeleteFileW(win::Wide(path).c_str());
    IniFileSettings store(path);
    store.SetPortable(true);
    // The application is given a pointer to this local store, so the pointer is taken back at the
    // end, before the store goes.
    App().SetSettings(&store);
    ComboForm t;
    t.form.SetName("Main");
    ComboBox* box = t.DropDownList();
    box->SetName("currency");
    box->SetPersistent(true);
    ASSERT_TRUE(box->SetModel(std::make_shared<ValueListModel>(Texts({"a", "b", "c"}))));
    ASSERT_TRUE(box->SetCurrentIndex(2));
    ASSERT_TRUE(box->SaveState());
    EXPECT_EQ(store.Get(box->Path()).value_or(""), "2");
    // Moves away from the saved index, so that reaching 2 again proves the restore.
    ASSERT_TRUE(box->SetCurrentIndex(0));
    ASSERT_TRUE(box->RestoreState());
    EXPECT_EQ(box->CurrentIndex(), 2);
    struct Case {
        std::string state;
        int want;
    };
    // -1 restores no selection; a text that is no number is ignored.
    for (const auto& c : {Case{"-1", -1}, Case{"x1", -1}, Case{"1", 1}, Case{"1.5", 1}}) {
        // An ignored text leaves the index of the round before, so the order of the cases matters:
        // x1 keeps the -1, and 1.5 keeps the 1.
        ASSERT_TRUE(store.Put(box->Path(), c.state));
        EXPECT_TRUE(box->RestoreState()) << c.state;
        EXPECT_EQ(box->CurrentIndex(), c.want) << c.state;
    }
    App().SetSettings(nullptr);
}

}  // namespace
}  // namespace gui
