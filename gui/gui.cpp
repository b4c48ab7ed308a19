#include "gui/gui.h"

#include "gui/font.h"
#include "gui/form.h"
#include "gui/window.h"
#include "win/assert.h"

namespace gui {

void Initialize() {
    win::CheckMessageThread();
    static bool done = false;
    if (done) return;
    done = true;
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
