/*
 * Prepares the toolkit once, however often it is asked: log hook, window classes, messages, sync
 * window and default font.
 */
#include "gui/gui.h"

#include "data/Log.h"

#include "gui/font.h"
#include "gui/form.h"
#include "gui/window.h"
#include "win/assert.h"
#include "win/log.h"

namespace gui {

void Initialize() {
    // Stands before the early return so that the thread is checked on repeated calls too.
    win::CheckMessageThread();
    static bool done = false;
    if (done) return;
    done = true;
    win::SetLogHook([](std::string_view line) { data::LogLine(line); });
    MustRegisterWindowClass(L"Gui_Composite_Class");
    MustRegisterWindowClass(L"Gui_MainWindow_Class");
    MustRegisterWindowClass(L"Gui_Dialog_Class");
    MustRegisterWindowClass(L"Gui_Sync_Class");
    (void)SyncMessage();
    detail::CreateSyncWindow();
    (void)::RegisterWindowMessageW(L"TaskbarButtonCreated");
    (void)Font::Default();
}

}  // namespace gui
