#pragma once
// The period dialog: edits one accounting period or defines a new one, its ID
// composed from the settings' year, quarter, month and group words, its dates
// from the books' fiscal calendar or picked by hand. The rules are the
// PeriodEditor's; the dialog shows them. GUI thread only.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "data/Error.h"
#include "gui/controls/checkbox.h"
#include "gui/controls/combobox.h"
#include "gui/controls/dateedit.h"
#include "gui/controls/lineedit.h"
#include "gui/controls/listbox.h"
#include "gui/core/dialog.h"
#include "gui/declarative/forms.h"
#include "kestrel/books/core/PeriodEditor.h"
#include "kestrel/books/core/Registry.h"
#include "kestrel/common/core/WindowServices.h"

namespace kestrel {

class PeriodDialog {
  public:
    // `current`: the current books (null: none), which give the dates of a
    // composed ID; `windows` give the font and the help's services.
    PeriodDialog(WindowServices windows, Period& period, bool isNew, PeriodWordLists words,
                 const Account* current);

    // Runs the dialog, owned by the current form. gui::DlgCmdOK when accepted,
    // gui::DlgCmdCancel otherwise; an error only when the dialog could not be
    // built, and then nothing was shown. `started` (for tests) runs once the
    // dialog runs.
    data::Result<int> Run(std::function<void(gui::Dialog&)> started = {});

  private:
    gui::decl::Dialog Description();
    void Built(const std::function<void(gui::Dialog&)>& started);
    void Chosen(PeriodLevel level);
    void Show();
    void ShowDays();
    void Submit();

    WindowServices windows_;
    Period& period_;
    PeriodEditor editor_;
    const std::vector<std::string> prevIDs_;
    // The widgets while the dialog runs.
    gui::Dialog* dialog_ = nullptr;
    gui::ComboBox* prev_ = nullptr;
    gui::LineEdit* id_ = nullptr;
    std::array<gui::ListBox*, kPeriodLevels> lists_{};
    gui::DateEdit *from_ = nullptr, *to_ = nullptr;
    gui::CheckBox *locked_ = nullptr, *autoExtend_ = nullptr;
    gui::PushButton *ok_ = nullptr, *cancel_ = nullptr;
    // Set while the lists are set from the editor, whose changes are no choice of
    // the user's.
    bool showing_ = false;
    int daysShown_ = 0;
};

// Runs the dialog on a period of books with the settings' period words and the
// current books.
data::Result<int> RunPeriodDialog(const BooksServices& services, Period& period, bool isNew,
                                  std::function<void(gui::Dialog&)> started = {});

// The folder tree's new-period command: a new period of the current books in
// the dialog; a dialog that can't be built is a fault of the program.
void NewPeriodOfCurrentBooks(const BooksServices& services);

}  // namespace kestrel
