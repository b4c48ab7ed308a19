#include "kestrel/app/BooksKeys.h"

#include <windows.h>

#include "kestrel/app/CurrentData.h"
#include "kestrel/app/FilePanes.h"
#include "kestrel/app/MainWindow.h"
#include "kestrel/books/PeriodsScreen.h"
#include "kestrel/books/core/BooksPaneMonitor.h"
#include "kestrel/books/core/PeriodMaintenance.h"
#include "kestrel/shell/core/Dispatch.h"

namespace kestrel {

namespace {

bool KeyHeld(int key) {
    return (::GetKeyState(key) & 0x8000) != 0;
}

}  // namespace

void OnBooksKeyUp(Navigation& navigation, SidePanes& panes, std::uint16_t key) {
    switch (BooksKeyUpAction(key, KeyHeld(VK_CONTROL), KeyHeld(VK_MENU), KeyHeld(VK_SHIFT))) {
        case BooksKeyAction::Back:
            panes.BackwardDir();
            break;
        case BooksKeyAction::PeriodMaintenance:
            RunPeriodMaintenance({navigation, [] {
                                      if (auto shown = Handles().periodsScreen.lock())
                                          shown->Table().ResetRows();
                                  }});
            break;
        case BooksKeyAction::None:
            break;
    }
}

std::unique_ptr<BooksPaneMonitor> StartBooksPaneMonitor(const CurrentPaths& current,
                                                        std::chrono::milliseconds tick) {
    return std::make_unique<BooksPaneMonitor>(
        BooksPaneMonitorServices{
            .currentFolder = [&current] { return current.Folder.Get(); },
            .showBookings = [](bool shown) { GUA([shown] { SetBookingsVisible(shown); }); }},
        tick);
}

}  // namespace kestrel
