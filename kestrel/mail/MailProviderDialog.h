#pragma once
// The mail account dialog: the account's own address and name, its name, folders, servers,
// login, lock and settings, each with a status icon beside it; " Complete + Check " fills in what
// the address gives and tries both servers. The rules are the MailAccountEditor's; the dialog
// shows them and works on its form, so Cancel leaves the account as it was. GUI thread only.

#include <array>
#include <functional>
#include <string>

#include "data/Error.h"
#include "gui/controls/checkbox.h"
#include "gui/controls/imageview.h"
#include "gui/controls/lineedit.h"
#include "gui/controls/numberedit.h"
#include "gui/core/dialog.h"
#include "gui/declarative/forms.h"
#include "kestrel/common/core/WindowServices.h"
#include "kestrel/mail/core/MailAccountEditor.h"

namespace kestrel {

struct AreaContext;

// What the dialog takes of the running program.
struct MailProviderServices {
    std::string credentialKey;      // the mail core's credential key
    mail::MailAccountCheck check;   // the servers' check over an enciphered copy
    mail::MailFolderMaker folders;  // the folders the completion looks for and makes
};

class MailProviderDialog {
  public:
    // The editor asks, notes and speaks through `area`, which outlives the dialog.
    MailProviderDialog(const AreaContext& area, mail::MailProvider& account,
                       MailProviderServices services);

    // Runs the dialog, owned by the current form: gui::DlgCmdOK when the account was written,
    // gui::DlgCmdCancel otherwise; an error only when the dialog could not be built, and then
    // nothing was shown. `started` (for tests) runs once the dialog runs.
    data::Result<int> Run(std::function<void(gui::Dialog&)> started = {});

    const mail::MailAccountEditor& Editor() const { return editor_; }

  private:
    gui::decl::Dialog Description();
    void Built(const std::function<void(gui::Dialog&)>& started);
    // The widgets' values into the form, and the form's back into the widgets.
    void Submit();
    void Reset();
    void ShowIcons();
    void Complete();
    void Check();
    void LockChanged();
    void Accept();

    mail::MailProvider& account_;
    WindowServices windows_;
    MailProviderServices services_;
    mail::MailAccountEditor editor_;
    // The widgets while the dialog runs.
    gui::Dialog* dialog_ = nullptr;
    gui::LineEdit *email_ = nullptr, *ownName_ = nullptr, *name_ = nullptr, *mailsDir_ = nullptr,
                  *archiveDir_ = nullptr, *imap_ = nullptr, *smtp_ = nullptr, *user_ = nullptr,
                  *password_ = nullptr;
    gui::CheckBox *locked_ = nullptr, *expand_ = nullptr, *speech_ = nullptr;
    gui::NumberEdit *blockSize_ = nullptr, *recent_ = nullptr, *checkInterval_ = nullptr;
    std::array<gui::ImageView*, mail::kMailAccountIcons> icons_{};
    gui::PushButton *complete_ = nullptr, *ok_ = nullptr, *cancel_ = nullptr;
    bool resetting_ = false;  // the lock box set from the form is no change of the user's
};

}  // namespace kestrel
