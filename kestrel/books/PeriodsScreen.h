#pragma once
// The Periods tab: the periods of every loaded books above the history of the selected period's
// chain, and the period's comment box below them. The rules are the PeriodTable's and the
// PeriodHistory's; the screen shows them, runs the period dialog and hands the two delayed
// selections' timers back to the GUI thread.
//
// The page it is built into owns the screen; the timers stop with it. GUI thread.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "data/Error.h"
#include "data/OneShotTimer.h"
#include "gui/controls/textedit.h"
#include "gui/core/action.h"
#include "gui/core/dialog.h"
#include "gui/declarative/builder.h"
#include "gui/itemviews/tableview.h"
#include "kestrel/books/core/PeriodHistory.h"
#include "kestrel/books/core/PeriodTable.h"
#include "kestrel/books/core/Registry.h"
#include "kestrel/common/core/Current.h"
#include "kestrel/shell/core/Navigation.h"

namespace kestrel {

struct PeriodsScreenServices {
    BooksServices books;
    Navigation& navigation;
    // The current folder, whose period's row the table selects a moment after it changes.
    Current<std::string>& folder;
    // Turns the side panes on when they are off.
    std::function<void()> showPanes;
    // Whether the Periods tab is the main window's current tab.
    std::function<bool()> showingPeriods;
    // Told after a period's edit was taken (the bookings pane lists its bookings again).
    std::function<void()> periodEdited;
};

class PeriodsScreen : public std::enable_shared_from_this<PeriodsScreen> {
  public:
    [[nodiscard]] static data::Result<PeriodsScreen*> BuildInto(gui::ContainerBase& page,
                                                                PeriodsScreenServices services);

    explicit PeriodsScreen(PeriodsScreenServices services);
    PeriodsScreen(const PeriodsScreen&) = delete;
    PeriodsScreen& operator=(const PeriodsScreen&) = delete;

    PeriodTable& Table() { return *table_; }
    PeriodHistory& History() { return history_; }
    gui::TableView* TableView() const { return tableView_.Get(); }
    gui::TableView* HistoryView() const { return historyView_.Get(); }

    // The Edit verb: the period dialog on the current row; `started` (for tests) runs once the
    // dialog runs.
    void Edit(std::function<void(gui::Dialog&)> started = {});
    // Picks a history view method, as its menu entry does.
    void PickHistory(int method);

    // The page is going: the screen stops following the books and the folder, and its timers.
    void Dispose();

  private:
    // A one-shot timer whose action runs on the GUI thread while the screen lives.
    class GuiTimer final : public DelayedAction {
      public:
        GuiTimer(GuiHandOver& gui, std::function<void()> onGui);
        void Restart(std::chrono::milliseconds delay) override { timer_.Start(delay); }
        void Stop() { timer_.Stop(); }

      private:
        data::OneShotTimer timer_;
    };

    std::vector<gui::decl::Widget> Description();
    std::vector<gui::decl::MenuItem> Menu();
    void Built();
    void Follow();
    void ShowCurrent(int row);
    void ShowMenuStates();
    void ShowHistory();
    void ShowHistoryColumns();
    void Insert();
    void KeyUp(std::uint16_t key);

    PeriodsScreenServices services_;
    std::optional<GuiTimer> dirOfPeriod_, periodOfDir_;
    std::optional<PeriodTable> table_;
    PeriodHistory history_;
    std::shared_ptr<gui::TableModelBase> tableModel_, historyModel_;
    std::vector<data::Subscription> subscriptions_;
    // The widgets and actions, once built.
    gui::TableView* tableViewSlot_ = nullptr;
    gui::TableView* historyViewSlot_ = nullptr;
    gui::TextEdit* commentSlot_ = nullptr;
    gui::WeakRef<gui::TableView> tableView_, historyView_;
    gui::WeakRef<gui::TextEdit> comment_;
    gui::ActionPtr goto_, edit_, delete_, lock_, unlock_;
    std::vector<gui::ActionPtr> historyEntries_;
};

}  // namespace kestrel
