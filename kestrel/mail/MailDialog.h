#pragma once
// The mail dialog: the one window in which a mail is read, written, saved as a draft and sent.
// Its header (From, To, date, subject), the original it answers, the text, the HTML (both shown
// as received text: policed, without scripts) and the mail folder's files, and, when it was opened
// on the mail list's current mail, steps through that list. The rules are the mail core's
// (MailDialogEditor.h). Each run has its own state; "Original" runs a read-only dialog of its own.
// GUI thread only.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/Error.h"
#include "data/Event.h"
#include "gui/core/container.h"
#include "gui/core/dialog.h"
#include "kestrel/common/core/Current.h"
#include "kestrel/mail/MailContactFinderDialog.h"
#include "kestrel/mail/core/MailModel.h"
#include "kestrel/mail/core/MailSend.h"

namespace kestrel {

struct AreaContext;

// The Files tab's table as the dialog drives it: rows added and removed by path, then reset.
class MailDialogFiles {
  public:
    virtual ~MailDialogFiles() = default;
    virtual void AddMailFile(std::string_view path) = 0;
    virtual void RemoveMailFile(std::string_view path) = 0;
    virtual void ResetRows() = 0;
};
using MailDialogFilesRef = std::shared_ptr<MailDialogFiles>;

// Makes a dialog's table the program-wide one for the scope, and gives the one before back at
// its end, so an outer dialog finds its own table again after "Original".
class MailDialogFilesScope {
  public:
    MailDialogFilesScope(Current<MailDialogFilesRef>* current, MailDialogFilesRef files);
    ~MailDialogFilesScope();
    MailDialogFilesScope(const MailDialogFilesScope&) = delete;
    MailDialogFilesScope& operator=(const MailDialogFilesScope&) = delete;

  private:
    Current<MailDialogFilesRef>* current_;
    MailDialogFilesRef previous_;
};

// The mail list the dialog steps through.
struct MailDialogList {
    std::function<int()> rowCount;
    std::function<int()> currentRow;
    std::function<mail::MailRef(int row)> mailAt;
    // Makes the row current in the list (which downloads its mail).
    std::function<void(int row)> setCurrentRow;
    // Tells of a mail whose download ended; none: a mail stepped to is shown as it is on disk.
    data::EventT<mail::MailRef>* downloaded = nullptr;
};

struct MailDialogLinks {
    MailDialogList list;  // no functions: no stepping
    mail::MailSendOptions send;
    // The markdown renderer's templates, and the reply block's template (empty: the
    // "emailheader" style in force, else the built-in block).
    std::string templatesFolder, headerTemplate;
    // The contacts the finder and the address editor offer, and the colour label choices of the
    // contact dialog.
    MailContactLinks contacts;
    // Builds the Files tab's table into the place on the working copy (none: the attachment
    // table), and the program-wide table that the dialog's own stands in for while it runs.
    std::function<MailDialogFilesRef(gui::ContainerBase& place, const mail::MailRef& working)>
        newFiles;
    Current<MailDialogFilesRef>* currentFiles = nullptr;
    // For tests: runs once the dialog runs.
    std::function<void(gui::Dialog&)> started;
};

// Runs the dialog on the mail; viewing (`readonly`) can neither save nor send. Gives 1 when Save
// or Send closed it (the mail then holds what was saved, also when sending failed: it is a saved
// draft), another value when it was cancelled; an error only when it could not be built. It asks,
// notes and speaks (a send) through the services of `area`.
data::Result<int> RunMailDialog(const AreaContext& area, const mail::MailRef& mail, bool readonly,
                                const MailDialogLinks& links = {});

}  // namespace kestrel
