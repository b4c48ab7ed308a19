#pragma once
// What the main window and the folder tree do with a released key: Backspace and the browser's
// Back key go to the folder before; Ctrl+Alt+Shift+O opens the maintenance menu of the current
// books' periods, which locks, unlocks or rebuilds all of them after a warning and asks again
// until it is cancelled. GUI thread.

#include <cstdint>
#include <functional>

#include "kestrel/shell/core/Navigation.h"

namespace kestrel {

class Asker;
class BooksRegistry;

enum class BooksKeyAction { None, Back, PeriodMaintenance };

inline constexpr std::uint16_t kBackspaceKey = 8, kBrowserBackKey = 166, kMaintenanceKey = 'O';

// The action of a released key with the modifiers held at the time.
BooksKeyAction BooksKeyUpAction(std::uint16_t key, bool control, bool alt, bool shift);

// The menu's answers, as offered.
inline constexpr const char* kLockPeriods = "Lock periods";
inline constexpr const char* kUnlockPeriods = "Unlock periods";
inline constexpr const char* kRebuildPeriods = "Rebuild periods";

struct PeriodMaintenanceServices {
    // The books, whose current ones the functions run on.
    BooksRegistry& books;
    // Asks for the function and says it is done.
    Asker& asker;
    // Shows the Periods tab before a function runs on books.
    Navigation& navigation;
    // Tells the periods screen that all its rows changed.
    std::function<void()> periodsChanged;
};

// Asks for a function, warns, runs it on the current books (none: it does nothing) and says it is
// done, until a question is cancelled or refused.
void RunPeriodMaintenance(const PeriodMaintenanceServices& services);

}  // namespace kestrel
