/*
 * Creates modal dialogs, places them over their owner and turns Enter and Escape into button
 * clicks. Run shows the dialog, enters the form's modal loop and returns result_, which Accept and
 * Cancel set before they send WM_CLOSE. WndProc receives the keys as the commands IDOK and
 * IDCANCEL and passes them to press, which sends the click notification for the button chosen with
 * SetDefaultButton or SetCancelButton. Both buttons are plain pointers the dialog doesn't own.
 */
#include "gui/core/dialog.h"

#include "gui/core/action.h"
#include "win/assert.h"
#include "win/user32.h"
#include "win/win.h"

namespace gui {

data::Result<std::unique_ptr<Dialog>> newDialogWithStyle(FormBase* owner, DWORD style) {
    std::unique_ptr<Dialog> dlg(new Dialog());
    if (auto s = dlg->Create(owner, style | WS_CAPTION | WS_SYSMENU, 0, L"Gui_Dialog_Class"); !s)
        return std::unexpected(s.error());
    dlg->centerInOwnerWhenRun_ = owner != nullptr;
    return dlg;
}

gui::Rectangle fitRectToScreen(HWND hwnd, gui::Rectangle r) {
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    if (!::GetMonitorInfoW(::MonitorFromWindow(hwnd, MONITOR_DEFAULTTOPRIMARY), &mi)) return r;
    const RECT& work = mi.rcWork;
    // Each axis is handled by itself, and one that doesn't fit stays as it was. With a work area
    // from 0 to 1040 and a caption of 23, 1017 is usable: a window at Y 900 with height 300 moves
    // up to 717.
    int usableHeight = (work.bottom - work.top) - ::GetSystemMetrics(SM_CYCAPTION);
    if (r.Width <= work.right - work.left) {
        if (r.X < work.left)
            r.X = work.left;
        else if (r.X + r.Width > work.right)
            r.X = work.right - r.Width;
    }
    if (r.Height <= usableHeight) {
        if (r.Y < work.top)
            r.Y = work.top;
        else if (r.Y + r.Height > work.top + usableHeight)
            r.Y = work.top + usableHeight - r.Height;
    }
    return r;
}

data::Status Dialog::SetDefaultButton(WidgetBase* button) {
    // Null passes and leaves the dialog without a default button.
    if (button && !::IsChild(Handle(), button->Handle()))
        return data::Fail("not a descendant of the dialog");
    auto setDefLook = [](WidgetBase* b, bool on) -> data::Status {
        LONG style = ::GetWindowLongW(b->Handle(), GWL_STYLE);
        LONG next = on ? (style | BS_DEFPUSHBUTTON) : (style & ~BS_DEFPUSHBUTTON);
        ::SetLastError(0);
        // SetWindowLongW returns the former style, which may rightly be 0, so failure shows only
        // in the last error, cleared just before.
        if (!::SetWindowLongW(b->Handle(), GWL_STYLE, next) && ::GetLastError() != 0)
            return data::Fail(win::LastError("SetWindowLong"));
        ::InvalidateRect(b->Handle(), nullptr, TRUE);
        return {};
    };
    // The old button loses the look before the new one gains it; if the new one fails, the old
    // look is put back and defaultButton_ stays.
    if (defaultButton_ && defaultButton_->Handle())
        if (auto s = setDefLook(defaultButton_, false); !s) return s;
    if (button) {
        if (auto s = setDefLook(button, true); !s) {
            if (defaultButton_ && defaultButton_->Handle()) (void)setDefLook(defaultButton_, true);
            return s;
        }
    }
    defaultButton_ = button;
    return {};
}

data::Status Dialog::SetCancelButton(WidgetBase* button) {
    if (button && !::IsChild(Handle(), button->Handle()))
        return data::Fail("not a descendant of the dialog");
    cancelButton_ = button;
    return {};
}

void Dialog::Accept() {
    // Set before the message, because closing can end the loop in Run, which then returns this
    // value.
    result_ = DlgCmdOK;
    SendMessage(WM_CLOSE, 0, 0);
}

void Dialog::Cancel() {
    result_ = DlgCmdCancel;
    SendMessage(WM_CLOSE, 0, 0);
}

void Dialog::Show() {
    if (Owner()) {
        gui::Size size = SizePixels();
        if (auto* layout = Layout()) {
            gui::Size min = SizeFromClientSizePixels(layout->MinSize());
            gui::Size own = MinSizePixels();
            // The larger wins on each axis: a layout needing 300x120 and a minimum of 200x150 give
            // 300x150.
            size = {std::max(min.Width, own.Width), std::max(min.Height, own.Height)};
        }
        gui::Rectangle b = BoundsPixels();
        b.Width = size.Width;
        b.Height = size.Height;
        if (centerInOwnerWhenRun_) {
            gui::Rectangle ob = Owner()->BoundsPixels();
            // An owner at X 100 with width 800 puts a dialog 300 wide at 100 + 250 = 350.
            b.X = ob.X + (ob.Width - size.Width) / 2;
            b.Y = ob.Y + (ob.Height - size.Height) / 2;
            b = fitRectToScreen(Handle(), b);
        }
        (void)SetBoundsPixels(b);
    } else {
        (void)SetBoundsPixels(BoundsPixels());
    }
    FormBase::Show();
}

int Dialog::Run() {
    win::CheckMessageThread();
    Show();
    (void)FormBase::Run();
    return result_;
}

bool Dialog::press(WidgetBase* button) {
    if (!button || !button->Handle()) return false;
    // Reads the button's own style bit, which doesn't depend on whether its parents are visible.
    bool visible = (::GetWindowLongW(button->Handle(), GWL_STYLE) & WS_VISIBLE) != 0;
    if (!visible || !button->Enabled()) return false;
    // The notification the button sends when it is clicked; its parent hands it to the button.
    HWND h = button->Handle();
    // Goes to the direct parent, which may be a container inside the dialog. The handle in lParam
    // keeps WndProc from taking it for another Enter or Escape.
    win::SendMessage(::GetParent(h), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(h), BN_CLICKED),
                     reinterpret_cast<LPARAM>(h));
    return true;
}

LRESULT Dialog::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COMMAND && lParam == 0 && HIWORD(wParam) == 0) {
        // Enter and Escape (IsDialogMessage) and menu or accelerator commands.
        WORD id = LOWORD(wParam);
        if (id == IDOK) (void)press(defaultButton_);
        if (id == IDCANCEL) (void)press(cancelButton_);
        // The action is tried first, so one with the id of IDOK or IDCANCEL still runs. Those two
        // ids end here even when no button was pressed; other ids without an action go on to the
        // form.
        if (TriggerActionById(id) || id == IDOK || id == IDCANCEL) return 0;
    }
    return FormBase::WndProc(hwnd, msg, wParam, lParam);
}

}  // namespace gui
