#pragma once
// Modal dialogs: a captioned window owned by another form, centred on its owner inside the work
// area, with a default button (Enter) and a cancel button (Escape) and a result code.

#include <memory>

#include "gui/core/form.h"

namespace gui {

// The Win32 command ids under the toolkit's names; message boxes answer with them too.
enum DlgCmd : int {
    DlgCmdNone = 0,
    DlgCmdOK = 1,
    DlgCmdCancel = 2,
    DlgCmdAbort = 3,
    DlgCmdRetry = 4,
    DlgCmdIgnore = 5,
    DlgCmdYes = 6,
    DlgCmdNo = 7,
    DlgCmdClose = 8,
    DlgCmdHelp = 9,
    DlgCmdTryAgain = 10,
    DlgCmdContinue = 11,
    DlgCmdTimeout = 32000,
};

class Dialog : public FormBase {
  public:
    // The button Enter presses (a push button inside the dialog), or null. Only one button shows
    // the default look; "not a descendant of the dialog" for any other window.
    WidgetBase* DefaultButton() const { return defaultButton_; }
    data::Status SetDefaultButton(WidgetBase* button);
    WidgetBase* CancelButton() const { return cancelButton_; }
    data::Status SetCancelButton(WidgetBase* button);

    int Result() const { return result_; }
    // Result 1 (OK) or 2 (Cancel), then the closing sequence. The close box leaves the result as
    // it was: such a dialog returns 0 unless a result was set before.
    void Accept();
    void Cancel();

    // Sizes the dialog to what its layout needs, centres it on its owner inside the work area and
    // shows it (a saved placement wins).
    void Show();
    // Shows the dialog and runs it modally; returns the result code.
    int Run();

    LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    friend data::Result<std::unique_ptr<Dialog>> newDialogWithStyle(FormBase* owner, DWORD style);
    Dialog() = default;
    // Clicks a visible, enabled button; false when it cannot be pressed.
    bool press(WidgetBase* button);

    int result_ = DlgCmdNone;
    WidgetBase* defaultButton_ = nullptr;
    WidgetBase* cancelButton_ = nullptr;
    bool centerInOwnerWhenRun_ = false;
};

// Style WS_CAPTION | WS_SYSMENU plus `style` (WS_THICKFRAME for a resizable dialog).
data::Result<std::unique_ptr<Dialog>> newDialogWithStyle(FormBase* owner, DWORD style);

// Moves r (never resizing it) into the work area of the window's monitor, on each axis where it
// fits; the usable height leaves room for a caption.
gui::Rectangle fitRectToScreen(HWND hwnd, gui::Rectangle r);

}  // namespace gui
