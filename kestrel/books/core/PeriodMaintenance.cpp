/*
 * Turns released keys into an action and runs the maintenance menu. Each round takes an answer
 * text, has it confirmed, matches the text to one Account member function and runs that on the
 * books current at that moment. The loop ends on a cancelled choice, a refused warning or a text
 * that names no function.
 */
#include "kestrel/books/core/PeriodMaintenance.h"

#include <memory>
#include <string>
#include <vector>

#include "kestrel/books/core/Account.h"
#include "kestrel/books/core/BooksTabNames.h"
#include "kestrel/books/core/Registry.h"
#include "kestrel/common/core/Ask.h"

namespace kestrel {

BooksKeyAction BooksKeyUpAction(std::uint16_t key, bool control, bool alt, bool shift) {
    // The modifiers are not looked at here: key 8 with Ctrl, Alt and Shift held still gives Back.
    if (key == kBackspaceKey || key == kBrowserBackKey) return BooksKeyAction::Back;
    if (key == kMaintenanceKey && control && alt && shift) return BooksKeyAction::PeriodMaintenance;
    return BooksKeyAction::None;
}

namespace {

// Runs one function on the current books; false for an answer that names none.
bool RunMaintenanceFunction(const std::string& answer, const PeriodMaintenanceServices& services) {
    void (Account::*function)() = nullptr;
    if (answer == kLockPeriods) function = &Account::lockPeriods;
    if (answer == kUnlockPeriods) function = &Account::unlockPeriods;
    if (answer == kRebuildPeriods) function = &Account::rebuildPeriods;
    if (!function) return false;
    // A copy of the shared pointer, so the books stay alive through the function and the callback.
    const std::shared_ptr<Account> books = services.books.Current();
    // True although nothing ran, because false would end the menu.
    if (!books) return true;
    services.navigation.ShowTab(kPeriodsTabName);
    ((*books).*function)();
    if (services.periodsChanged) services.periodsChanged();
    return true;
}

}  // namespace

void RunPeriodMaintenance(const PeriodMaintenanceServices& services) {
    const std::vector<std::string> answers{kLockPeriods, kUnlockPeriods, kRebuildPeriods};
    for (;;) {
        const std::string answer =
            services.asker.Select("Unlock dangerous function", answers, "", false).answer;
        // The empty answer is tested first, so a cancelled choice brings up no warning.
        if (answer.empty() || !services.asker.Confirm("Danger:" + answer)) return;
        if (!RunMaintenanceFunction(answer, services)) return;
        services.asker.Note("Done:" + answer);
    }
}

}  // namespace kestrel
