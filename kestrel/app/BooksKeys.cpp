/*
 * Turns a released key into a step back or the period maintenance menu, and wires the bookings
 * pane's monitor to the current folder. BooksKeyUpAction makes the choice from the key and the
 * modifiers; the code here only carries it out.
 */
#include "kestrel/app/BooksKeys.h"

#include <windows.h>

#include "kestrel/app/CurrentData.h"
#include "kestrel/app/FilePanes.h"
#include "kestrel/app/ProgramContext.h"
#include "kestrel/app/WindowParts.h"
#include "kestrel/books/PeriodsScreen.h"
#include "kestrel/books/core/BooksPaneMonitor.h"
#include "kestrel/books/core/PeriodMaintenance.h"
#include "kestrel/books/core/Registry.h"
#include "kestrel/common/core/AreaContext.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/shell/core/Dispatch.h"

namespace kestrel {

namespace {

// The high bit means down; the low bit is the toggle state, so a released key with its toggle on
// gives 0x0001 and counts as not held.
bool KeyHeld(int key) {
    return (::GetKeyState(key) & 0x8000) != 0;
}

}  // namespace

void OnBooksKeyUp(ProgramContext& context, std::uint16_t key) {
    switch (BooksKeyUpAction(key, KeyHeld(VK_CONTROL), KeyHeld(VK_MENU), KeyHeld(VK_SHIFT))) {
        case BooksKeyAction::Back:
            context.panes.BackwardDir();
            break;
        case BooksKeyAction::PeriodMaintenance:
            RunPeriodMaintenance(
                {context.books, context.area.asker, context.navigation, [&window = context.window] {
                     // The screen is held weakly: once it is gone, lock() gives null and no rows
                     // are reset.
                     if (auto shown = window.periodsScreen.lock()) shown->Table().ResetRows();
                 }});
            break;
        case BooksKeyAction::None:
            break;
    }
}

std::unique_ptr<BooksPaneMonitor> StartBooksPaneMonitor(ProgramContext& context) {
    // Both callbacks keep references into the context, which must therefore outlive the returned
    // monitor.
    return std::make_unique<BooksPaneMonitor>(
        BooksPaneMonitorServices{
            .currentFolder = [&current = context.current] { return current.Folder.Get(); },
            .showBookings =
                [&window = context.window](bool shown) {
                    // `shown` is captured by value because the inner lambda may run after this
                    // call has returned.
                    GUA([&window, shown] { SetBookingsVisible(window, shown); });
                }},
        context.booksPaneTick);
}

}  // namespace kestrel
