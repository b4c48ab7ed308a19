#pragma once
// The periods table: the periods of every books loaded during the run, with the verbs of the
// periods screen (go to, delete, lock, unlock, what follows an edit, the comment) and the two
// delayed selections between the table and the current folder. Choosing a row moves the current
// folder to the period's folder 2 s after the last choice; a new current folder selects its
// period's row 1 s after the last change; both act only while the Periods tab shows. Rows refer
// to the books' own records. GUI thread only; the timers' actions are handed to it.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/Event.h"
#include "data/Value.h"
#include "kestrel/books/core/Period.h"
#include "kestrel/shell/core/Navigation.h"

namespace kestrel {

class Account;
class Asker;
class BooksRegistry;

// A one-shot timer that each Restart sets anew; its action was given where it was made.
class DelayedAction {
  public:
    virtual ~DelayedAction() = default;
    virtual void Restart(std::chrono::milliseconds delay) = 0;
};

inline constexpr std::chrono::milliseconds kDirOfPeriodDelay{2000}, kPeriodOfDirDelay{1000};

enum class PeriodColumn { DB, ID, Prev, From, To, Count, Locked, Dir };
inline constexpr int kPeriodColumns = 8;
const std::vector<std::string>& PeriodColumnNames();

// Colours as 0x00BBGGRR (none keeps the view's own) and the name of the cell's icon.
struct PeriodCellStyle {
    std::optional<std::uint32_t> text;
    std::string icon;
};

struct PeriodMenuState {
    bool gotoPeriod = false, edit = false, remove = false, lock = false, unlock = false;
    bool operator==(const PeriodMenuState&) const = default;
};

// What the table reaches of the program.
struct PeriodTableServices {
    Navigation& navigation;
    // Asks before a period is locked, unlocked, deleted or rebalanced.
    Asker& asker;
    // Whether the Periods tab is the current main tab; any thread.
    std::function<bool()> showingPeriods;
    // The current folder's full path (empty: none).
    std::function<std::string()> currentFolder;
    std::function<bool(std::string_view)> dirExists;
    // Turns the side panes on when they are off.
    std::function<void()> showPanes;
    // Told after a period's edit was taken, so that the bookings listed by period are listed
    // again; none: nothing more.
    std::function<void()> periodEdited;
};

class PeriodTable {
  public:
    // Lists the registry's periods now and again whenever other books become current or a listed
    // books' periods change; a listed books' rebuilt counts and balances are told as row changes.
    // The two delayed actions must call DirOfPeriodDue and PeriodOfDirDue on the GUI thread.
    PeriodTable(BooksRegistry& registry, PeriodTableServices services, DelayedAction& dirOfPeriod,
                DelayedAction& periodOfDir);
    PeriodTable(const PeriodTable&) = delete;
    PeriodTable& operator=(const PeriodTable&) = delete;

    // Lists every registered books' periods again, keeping the current period when it stays.
    void ResetRows();
    int RowCount() const { return static_cast<int>(rows_.size()); }
    Period* PeriodAt(int row) const;
    int RowOf(const Period* period) const;

    data::Value Value(int row, int column) const;
    PeriodCellStyle Style(int row, int column) const;

    Period* Current() const { return current_; }
    int CurrentRow() const { return RowOf(current_); }
    // The view's current row changed (-1: none): the menus, comment and history follow, and the
    // current folder follows after the delay. Nothing when the row's period is current already.
    void Select(int row);
    // Makes the period's row current (none: no row), as the view is asked to show.
    void SetPeriod(const Period* period);

    PeriodMenuState MenuState() const;
    // The comment box's text: the period's comment, "~" without a current row.
    std::string CommentText() const;
    void CommentChanged(std::string_view text);

    void GotoPeriod();
    void Lock();
    void Unlock();
    void Delete();
    // After the period dialog ran on the current period.
    void Edited(bool accepted);

    // A new current folder: its period's row becomes current after the delay.
    void FolderChanged(std::string_view folder);
    void DirOfPeriodDue();
    void PeriodOfDirDue();

    // The rows were listed again.
    data::Subscription SubscribeRowsReset(std::function<void()> callback);
    // One row's cells changed.
    data::Subscription SubscribeRowChanged(std::function<void(int)> callback);
    // Another row (or none, -1) became current: the view shows it, the screen follows.
    data::Subscription SubscribeCurrentChanged(std::function<void(int)> callback);
    // The menu states changed without another row becoming current.
    data::Subscription SubscribeMenuChanged(std::function<void()> callback);
    // A listed books' periods were rebuilt (their rows were told changed): what shows their
    // stored balances shows them again.
    data::Subscription SubscribeBalancesChanged(std::function<void()> callback);

  private:
    void Changed(Period& period);
    void BalancesChanged(const Account& books);

    BooksRegistry& registry_;
    PeriodTableServices services_;
    DelayedAction& dirOfPeriod_;
    DelayedAction& periodOfDir_;
    // The books whose periods are listed, kept while their rows may be asked for.
    std::vector<std::shared_ptr<Account>> listed_;
    std::vector<Period*> rows_;
    Period* current_ = nullptr;
    data::PublisherT<> rowsReset_, menuChanged_, balancesChanged_;
    data::PublisherT<int> rowChanged_, currentChanged_;
    data::Subscription booksCurrent_;
    std::vector<data::Subscription> periodsFollowed_;  // one for each listed books
};

}  // namespace kestrel
