#pragma once
// The mail filter editor: a filter's name, description and lock, its conditions on the IF pages
// (Mail: the text conditions with their negation icons; Set: the five flags) and, for an action,
// its actions on the THEN pages (Set: the move and the five flags; Reply; Forward). The rules are
// the MailFilterEditor's: every button works on its copy, Test and Run now use the copy as it
// stands, and OK writes it back into the filter only when it is valid. GUI thread only.

#include <array>
#include <functional>
#include <string>

#include "data/Error.h"
#include "gui/controls/checkbox.h"
#include "gui/controls/combobox.h"
#include "gui/controls/imageview.h"
#include "gui/controls/lineedit.h"
#include "gui/controls/radiobutton.h"
#include "gui/controls/textedit.h"
#include "gui/core/dialog.h"
#include "gui/declarative/containers.h"
#include "gui/declarative/forms.h"
#include "gui/declarative/layouts.h"
#include "kestrel/common/core/WindowServices.h"
#include "kestrel/mail/core/MailFilterEditor.h"

namespace kestrel {

struct AreaContext;

// The five flags as the editor's Set pages show them, in their order.
inline constexpr std::size_t kMailFilterFlags = 5;

class MailFilterDialog {
  public:
    // `refill` shows the mail list anew once a Run now is done (none: nothing to show).
    // Its warnings, notes and questions go through `area`, which outlives the runs it starts.
    MailFilterDialog(const AreaContext& area, mail::MailFilter& filter, bool isView,
                     std::function<void()> refill = {});

    // Runs the dialog, owned by the current form: gui::DlgCmdOK when the filter was valid and
    // written, gui::DlgCmdCancel otherwise; an error only when the dialog could not be built, and
    // then nothing was shown. `started` (for tests) runs once the dialog runs.
    data::Result<int> Run(std::function<void(gui::Dialog&)> started = {});

    mail::MailFilterEditor& Editor() { return editor_; }

  private:
    gui::decl::Dialog Description();
    gui::decl::Widget NamePart();
    gui::decl::TabPage MailPage();
    gui::decl::TabPage CheckFlagsPage();
    gui::decl::TabPage ActionFlagsPage();
    gui::decl::TabPage TextsPage(bool reply);
    gui::decl::Widget ButtonRow();
    // The widgets' values into the copy, and the copy's into the widgets.
    void Submit();
    void Reset();
    void ShowIcons();
    void ToggleNegation(mail::MailFilterNegation which);
    void LockChanged();
    void Test();
    void RunNow();
    void Accept();

    mail::MailFilter& filter_;
    WindowServices windows_;
    mail::MailFilterEditor editor_;
    std::function<void()> refill_;
    // The widgets while the dialog runs.
    gui::Dialog* dialog_ = nullptr;
    gui::LineEdit *id_ = nullptr, *title_ = nullptr, *from_ = nullptr, *to_ = nullptr,
                  *subject_ = nullptr, *replySubject_ = nullptr, *forwardTo_ = nullptr,
                  *forwardSubject_ = nullptr;
    gui::ComboBox *mailbox_ = nullptr, *olderThan_ = nullptr, *moveTo_ = nullptr;
    gui::TextEdit *replyText_ = nullptr, *forwardText_ = nullptr;
    gui::CheckBox* locked_ = nullptr;
    gui::ImageView* lockImage_ = nullptr;
    std::array<gui::ImageView*, mail::kMailFilterNegations.size()> negationIcons_{};
    // Per flag: "ON", "OFF" and "ignore".
    using FlagButtons = std::array<gui::RadioButton*, 3>;
    std::array<FlagButtons, kMailFilterFlags> checkFlags_{}, actionFlags_{};
    gui::PushButton *test_ = nullptr, *runNow_ = nullptr, *ok_ = nullptr, *cancel_ = nullptr;
    bool resetting_ = false;  // the lock box set from the copy is no change of the user's
};

// Runs the editor on the filter; `refill` as for the dialog.
data::Result<int> RunMailFilterDialog(const AreaContext& area, mail::MailFilter& filter,
                                      bool isView, std::function<void()> refill = {});

}  // namespace kestrel
