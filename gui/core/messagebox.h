#pragma once
// Windows' message box.

#include <functional>
#include <string>
#include <string_view>

#include "gui/core/dialog.h"

namespace gui {

class FormBase;

enum MsgBoxStyle : unsigned {
    MsgBoxOK = 0,
    MsgBoxOKCancel = 1,
    MsgBoxAbortRetryIgnore = 2,
    MsgBoxYesNoCancel = 3,
    MsgBoxYesNo = 4,
    MsgBoxRetryCancel = 5,
    MsgBoxCancelTryContinue = 6,
    MsgBoxIconHand = 16,
    MsgBoxIconError = 16,
    MsgBoxIconStop = 16,
    MsgBoxIconQuestion = 32,
    MsgBoxIconExclamation = 48,
    MsgBoxIconWarning = 48,
    MsgBoxIconAsterisk = 64,
    MsgBoxIconInformation = 64,
    MsgBoxUserIcon = 128,
    MsgBoxDefButton1 = 0,
    MsgBoxDefButton2 = 256,
    MsgBoxDefButton3 = 512,
    MsgBoxDefButton4 = 768,
    MsgBoxApplModal = 0,
    MsgBoxSystemModal = 4096,
    MsgBoxTaskModal = 8192,
    MsgBoxHelp = 16384,
    MsgBoxSetForeground = 65536,
    MsgBoxDefaultDesktopOnly = 131072,
    MsgBoxTopMost = 262144,
    MsgBoxRight = 524288,
    MsgBoxRTLReading = 1048576,
    MsgBoxServiceNotification = 2097152,
};

// Shows the box owned by the form (or none) and answers the button pressed (a DlgCmd). NUL
// characters in the title and message show as U+2400; a run without blanks wider than half the
// work area (a long name or path) is broken over lines, so the box stays on the screen.
int MsgBox(FormBase* owner, const std::string& title, const std::string& message, unsigned style);

// The text as it goes to Windows: every NUL replaced by U+2400.
std::wstring msgBoxText(const std::string& text);

// Breaks every run of a text without blanks that is wider than `limit` (by `width`) over lines:
// each line as long as fits, cut after a path separator or punctuation in its second half where
// there is one. Blanks and the rest of the text stay as they are.
std::wstring BreakLongRuns(std::wstring_view text, int limit,
                           const std::function<int(std::wstring_view)>& width);

}  // namespace gui
