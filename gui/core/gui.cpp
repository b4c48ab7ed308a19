/*
 * Prepares what the process needs before its first window, in one function whose later calls do no
 * further set-up.
 */
#include "gui/core/gui.h"

#include "data/Format.h"
#include "data/Log.h"

#include "gui/core/form.h"
#include "gui/core/window.h"
#include "gui/graphics/font.h"
#include "win/assert.h"

namespace gui {

void Initialize() {
    // Stands before the test of done, so repeated calls are checked too; the flag itself has no
    // lock.
    win::CheckMessageThread();
    static bool done = false;
    if (done) return;
    done = true;
    MustRegisterWindowClass(L"Gui_Composite_Class");
    MustRegisterWindowClass(L"Gui_MainWindow_Class");
    MustRegisterWindowClass(L"Gui_Dialog_Class");
    (void)SyncMessage();
    detail::CreateSyncWindow();
    (void)::RegisterWindowMessageW(L"TaskbarButtonCreated");
    (void)Font::Default();
    // The user's decimal and thousands separators, read once: shown numbers use them.
    wchar_t decimal[4] = {}, group[4] = {};
    // Both separators must be read and non-empty, otherwise neither is changed. Only the first
    // UTF-16 unit of each is used.
    if (::GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, decimal, 4) > 0 &&
        ::GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, group, 4) > 0 && decimal[0] &&
        group[0])
        data::SetNumberSeparators(static_cast<char16_t>(decimal[0]),
                                  static_cast<char16_t>(group[0]));
}

}  // namespace gui
