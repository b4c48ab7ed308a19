#include "kestrel/books/PeriodDialog.h"

#include <windows.h>

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/Must.h"
#include "data/Strings.h"
#include "gui/containers/boxlayout.h"
#include "gui/containers/gridlayout.h"
#include "gui/containers/groupbox.h"
#include "gui/controls/checkbox.h"
#include "gui/controls/combobox.h"
#include "gui/controls/dateedit.h"
#include "gui/controls/label.h"
#include "gui/controls/lineedit.h"
#include "gui/controls/listbox.h"
#include "kestrel/books/core/Account.h"
#include "kestrel/books/core/PeriodEditor.h"
#include "kestrel/books/core/Registry.h"
#include "kestrel/common/HelpDialog.h"
#include "kestrel/common/ServiceWindowParts.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/shell/core/KestrelSettingsValidate.h"
#include "win/assert.h"

namespace kestrel {
namespace {

// The dialog's widgets over the editor: the four lists show the editor's choices, the ID edit its
// composed ID, and the pickers its days each time a composition sets them.
class PeriodForm {
  public:
    PeriodForm(gui::Dialog& dialog, Period& period, PeriodEditor& editor)
        : dialog_(dialog), period_(period), editor_(editor) {}

    void Build() {
        gui::ContainerBase& client = *dialog_.ClientComposite();
        gui::GroupBox* box = data::Must(gui::GroupBox::New(client));
        box->SetName("PeriodBox");
        data::Must(box->SetTitle("Period"));
        auto gridLayout = gui::GridLayout::NewGridLayout();
        grid_ = gridLayout.get();
        data::Must(box->SetLayout(std::move(gridLayout)));
        gui::ContainerBase& fields = *box->AsContainer();

        Caption(fields, 0, 0, "Previous");
        prev_ = data::Must(gui::ComboBox::NewWithStyle(fields, CBS_DROPDOWNLIST));
        prevIDs_ = editor_.PrevIDs();
        data::Must(prev_->SetModel(prevIDs_));
        data::Must(prev_->SetCurrentIndex(data::StringsIndexOf(prevIDs_, period_.PrevID)));
        Place(prev_, {1, 0, 4, 1});

        Caption(fields, 0, 1, "ID");
        id_ = data::Must(gui::LineEdit::New(fields));
        data::Must(id_->SetText(editor_.ID()));
        id_->SetEnabled(false);
        Place(id_, {1, 1, 4, 1});

        gui::Label* select = Caption(fields, 0, 2, "select");
        data::Must(select->SetMinMaxSize({20, 200}, {}));
        for (std::size_t level = 0; level < kPeriodLevels; ++level) {
            gui::ListBox* list = data::Must(gui::ListBox::New(fields));
            data::Must(list->SetModel(editor_.Lists()[level]));
            // As wide as its longest word needs, so it never scrolls sideways.
            data::Must(list->SetMinMaxSizePixels({list->SizeHint().Width, 0}, {}));
            ::SendMessageW(list->Handle(), LB_SETHORIZONTALEXTENT, 0, 0);
            data::Must(grid_->SetColumnStretchFactor(static_cast<int>(level) + 1, 1));
            Place(list, {static_cast<int>(level) + 1, 2, 1, 1});
            list->CurrentIndexChanged().Attach(
                [this, list, level] { Chosen(static_cast<PeriodLevel>(level), *list); });
            lists_[level] = list;
        }

        Caption(fields, 0, 3, "From/To");
        from_ = data::Must(gui::DateEdit::New(fields));
        Place(from_, {1, 3, 2, 1});
        to_ = data::Must(gui::DateEdit::New(fields));
        Place(to_, {3, 3, 2, 1});
        ShowDays();

        Caption(fields, 0, 4, "locked");
        locked_ = CheckBox(fields, 1, period_.Locked, "allow modifications in this period?");
        Caption(fields, 2, 4, "auto extend");
        autoExtend_ = CheckBox(fields, 3, period_.AutoExtend,
                               "automatically create new periods behind this period");

        gui::Composite* buttons = AddHelpRow(client, {"Period", "input"});
        AddOkCancel(dialog_, *buttons, {100, 40}, {100, 40}, [this] { Submit(); });
    }

    // Shows the editor's state.
    void Show() {
        showing_ = true;
        for (std::size_t level = 0; level < kPeriodLevels; ++level)
            (void)lists_[level]->SetCurrentIndex(editor_.Current(static_cast<PeriodLevel>(level)));
        (void)id_->SetText(editor_.ID());
        if (editor_.DaysSet() != daysShown_) ShowDays();
        showing_ = false;
    }

  private:
    void Place(gui::WidgetBase* widget, gui::Rectangle range) {
        data::Must(grid_->SetRange(widget, range));
    }
    gui::Label* Caption(gui::ContainerBase& fields, int column, int row, std::string_view text) {
        gui::Label* caption = data::Must(gui::Label::New(fields));
        data::Must(caption->SetText(text));
        Place(caption, {column, row, 1, 1});
        return caption;
    }
    gui::CheckBox* CheckBox(gui::ContainerBase& fields, int column, bool checked,
                            std::string_view tip) {
        gui::CheckBox* box = data::Must(gui::CheckBox::New(fields));
        box->SetChecked(checked);
        data::Must(box->SetToolTipText(tip));
        Place(box, {column, 4, 1, 1});
        return box;
    }

    // A list's new current entry, by the user or by code; the lists are set back from the
    // editor, which may choose a year as well, without composing again.
    void Chosen(PeriodLevel level, gui::ListBox& list) {
        if (showing_) return;
        if (editor_.Choose(level, list.CurrentIndex())) Show();
    }

    void ShowDays() {
        (void)from_->SetDate(editor_.Days().from);
        (void)to_->SetDate(editor_.Days().to);
        daysShown_ = editor_.DaysSet();
    }

    void Submit() {
        PeriodEntry entry;
        const int prev = prev_->CurrentIndex();
        // A previous ID that names no period stays as it is.
        entry.PrevID =
            prev >= 0 && prev < static_cast<int>(prevIDs_.size()) ? prevIDs_[prev] : period_.PrevID;
        entry.ID = id_->Text();
        entry.From = from_->Date();
        entry.To = to_->Date();
        entry.Locked = locked_->Checked();
        entry.AutoExtend = autoExtend_->Checked();
        if (editor_.Accept(entry)) dialog_.Accept();
    }

    gui::Dialog& dialog_;
    Period& period_;
    PeriodEditor& editor_;
    gui::GridLayout* grid_ = nullptr;
    gui::ComboBox* prev_ = nullptr;
    std::vector<std::string> prevIDs_;
    gui::LineEdit* id_ = nullptr;
    std::array<gui::ListBox*, kPeriodLevels> lists_{};
    gui::DateEdit *from_ = nullptr, *to_ = nullptr;
    gui::CheckBox *locked_ = nullptr, *autoExtend_ = nullptr;
    bool showing_ = false;
    int daysShown_ = 0;
};

PeriodWordLists SettingsPeriodWords() {
    KestrelSettings& settings = kestrelSettings();
    return SplitPeriodWords(settings.Exclusive([&settings] { return settings.Period; }));
}

}  // namespace

data::Result<int> RunPeriodDialog(Period& period, bool isNew,
                                  std::function<void(gui::Dialog&)> started) {
    win::CheckMessageThread();
    (void)KestrelSettingsValidate();
    PeriodEditor editor(period, isNew, SettingsPeriodWords(), CurrentAccount().get());
    std::unique_ptr<gui::Dialog> dialog;
    std::unique_ptr<PeriodForm> form;
    try {
        auto made = NewServiceDialog("PeriodDialog", "Period", {400, 200});
        if (!made) return std::unexpected(made.error());
        dialog = std::move(*made);
        form = std::make_unique<PeriodForm>(*dialog, period, editor);
        form->Build();
    } catch (const data::Fault& fault) {
        return std::unexpected(fault.error());
    }
    // The lists show the period's ID, word by word, as a user would choose it.
    editor.SelectID(period.ID);
    form->Show();
    if (started) dialog->Starting().Attach([&dialog, started] { started(*dialog); });
    return dialog->Run() == gui::DlgCmdOK ? gui::DlgCmdOK : gui::DlgCmdCancel;
}

void NewPeriodOfCurrentBooks() {
    const std::shared_ptr<Account> books = CurrentAccount();
    if (!books) return;
    Period period = books->NewPeriod();
    if (auto shown = RunPeriodDialog(period, true); !shown) data::Panic(shown.error());
}

}  // namespace kestrel
