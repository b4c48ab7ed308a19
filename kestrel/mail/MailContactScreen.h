#pragma once
// The Contacts tab's "Email" page: the search field and the table of the stored correspondents,
// with Edit, Insert and Delete in its context menu, Enter or a double click to edit and the Insert
// and Delete keys. The rules are the MailContactTable's; the screen shows them. Choosing a contact
// whose correspondent folder exists makes that folder current and opens it in the folder tree
// (through the program's navigation), and a correspondent folder made current elsewhere chooses
// its contact. The search is applied
// once, a second after the last change of its text, and the status line then tells the count.
// Built into its page, which owns it. GUI thread only, but for the search's sleeping tasks.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/Event.h"
#include "gui/controls/lineedit.h"
#include "gui/core/container.h"
#include "gui/itemviews/tablemodels.h"
#include "gui/itemviews/tableview.h"
#include "kestrel/mail/core/MailContactRefresh.h"
#include "kestrel/mail/core/MailContactTable.h"
#include "kestrel/shell/core/Navigation.h"

namespace kestrel {

struct AreaContext;

// What the page reaches of the running program.
struct MailContactScreenLinks {
    // The stored contacts, the registry and the accounts' folders; none: an empty table.
    mail::MailModel* model = nullptr;
    Navigation* navigation = nullptr;
    // Tells each new current folder (none: the page does not follow the folders).
    data::EventT<const std::string&>* folderChanged = nullptr;
    // Starts the search's background tasks (joined before the program ends).
    std::function<void(std::function<void()>)> spawn;
    // Whether the Contacts tab is the main window's current tab.
    std::function<bool()> shown;
    // The colour labels (may be empty) and the label choices of the contact dialog.
    mail::MailLabelLookup labels;
    std::function<std::vector<std::string>()> labelChoices;
};

// The table view's model: the table's rows, cells and sort.
class MailContactViewModel final : public gui::TableModelBase,
                                   public gui::Sorter,
                                   public gui::CellStyler {
  public:
    MailContactViewModel(mail::MailContactTable& table, mail::MailLabelLookup labels);

    void SetView(gui::TableView* view) { view_ = view; }
    int RowCount() const override { return table_ ? table_->RowCount() : 0; }
    data::Value Value(int row, int column) const override;
    void StyleCell(gui::CellStyle& style) override;
    bool ColumnSortable(int column) const override {
        return column >= 0 && column < mail::kMailContactColumnCount;
    }
    data::Status Sort(int column, data::SortOrder order) override;
    gui::Event& SortChanged() override { return sortChanged_.Event(); }
    data::SortOrder SortOrder() const override;
    int SortedColumn() const override;
    void TellRowsReset() { PublishRowsReset(); }
    void TellRowChanged(int row) { PublishRowChanged(row); }
    // The page is going: the view may keep the model, which then lists nothing.
    void Detach() { table_ = nullptr; }

  private:
    mail::MailContactTable* table_;
    mail::MailLabelLookup labels_;
    gui::TableView* view_ = nullptr;
    gui::EventPublisher sortChanged_;
};

class MailContactScreen : public std::enable_shared_from_this<MailContactScreen> {
  public:
    // It asks, opens its dialogs and hands work to the GUI thread through `area`, which outlives
    // it.
    MailContactScreen(const AreaContext& area, MailContactScreenLinks links);
    ~MailContactScreen();
    MailContactScreen(const MailContactScreen&) = delete;
    MailContactScreen& operator=(const MailContactScreen&) = delete;

    // Builds the page's content; the page owns the screen.
    static MailContactScreen& BuildInto(gui::ContainerBase& page, const AreaContext& area,
                                        MailContactScreenLinks links);
    void Dispose();

    // Lists the contacts matching the search field's text; no row is current afterwards.
    void ResetRows();
    // Counts each correspondent's mails anew when listings brought mails since the last count,
    // then lists the contacts again (the tab is shown).
    void Recount();
    // The search field's text changed: a refresh follows a second after the last change.
    void SearchChanged();
    // The current row changed: its correspondent folder, where it exists, becomes current.
    void SelectContact();
    // The current folder changed while the Contacts tab shows (or the tab opened on it): its
    // contact's row becomes current.
    void SelectContactByDir(std::string_view dir);
    // The commands on the current row.
    void Edit();
    void Insert();
    void Delete();
    void KeyUp(std::uint16_t key);

    int RowCount() const { return table_ ? table_->RowCount() : 0; }
    mail::MailContactTable* Table() const { return table_.get(); }
    gui::TableView* View() const { return view_; }
    gui::LineEdit* SearchField() const { return search_; }
    // How often the rows were listed by the search (its bursts come to one).
    int SearchRefreshes() const { return searchRefreshes_; }

  private:
    void Build(gui::ContainerBase& page);
    int CurrentRow() const;
    data::Result<bool> RunDialog(mail::MailContact& contact, std::string_view usage);

    const AreaContext& area_;
    MailContactScreenLinks links_;
    // Without a mail model the table lists these, empty.
    mail::MailContactList noContacts_;
    mail::MailContactRegistry noRegistry_;
    std::unique_ptr<mail::MailContactTable> table_;
    std::shared_ptr<MailContactViewModel> viewModel_;
    std::unique_ptr<mail::MailContactRefresh> refresh_;
    gui::TableView* view_ = nullptr;
    gui::LineEdit* search_ = nullptr;
    int searchRefreshes_ = 0;
    bool selectingByDir_ = false;
    bool disposed_ = false;
    data::Subscription followFolder_;
};

}  // namespace kestrel
