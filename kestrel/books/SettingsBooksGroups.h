#pragma once
// The Settings tab's first six groups: the company of the current books ("Who am I"), the
// balance's totals, the fiscal start of the current books ("Periods"), the period level names
// and the favourite folders and files of the function keys. The settings screen owns one for
// the page it built; the rules are the books editor's (SettingsBooksEditor). GUI thread.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/Event.h"
#include "gui/controls/combobox.h"
#include "gui/controls/lineedit.h"
#include "gui/controls/numberedit.h"
#include "gui/core/databinder.h"
#include "gui/core/window.h"
#include "gui/declarative/builder.h"
#include "kestrel/books/core/SettingsBooksEditor.h"
#include "kestrel/common/SettingsGroups.h"

namespace kestrel {

class BooksRegistry;
struct AreaContext;

// The current folder and file, which the favourites' "set" buttons take.
struct SettingsFavoriteLinks {
    std::function<std::string()> folder, file;
};

class SettingsBooksGroups final : public SettingsGroups,
                                  public std::enable_shared_from_this<SettingsBooksGroups> {
  public:
    // The settings record, the questions, the clock and the books are the area's, which outlives
    // the groups.
    SettingsBooksGroups(const AreaContext& area, SettingsFavoriteLinks favorites)
        : area_(area), favorites_(std::move(favorites)) {}
    SettingsBooksGroups(const SettingsBooksGroups&) = delete;
    SettingsBooksGroups& operator=(const SettingsBooksGroups&) = delete;

    // The six groups' descriptions; their handlers reach this object while it lives. Made
    // shared.
    std::vector<gui::decl::Widget> Description() override;

    // Shows the current books' fiscal start in "Periods": a value outside its range shows
    // empty. Nothing without current books.
    void LoadFromAccount();
    // Writes the changed control's value into the current books (marked changed when it
    // differs). Nothing without books, while loading, or while no month is selected.
    void SaveToAccount(StartControl changed);
    // "contactID" as typed: the company fields show the contact of that ID in the current
    // books, or "?" each; nothing without books.
    void ShowCompany();
    // "contactID" finished: the found contact becomes the books' company.
    void CheckCompany();

    // The widgets, once the page is built (null before, and once they are gone).
    gui::LineEdit* CompanyContactID() const { return companyContactID_.Get(); }
    gui::LineEdit* CompanyTitle() const { return companyTitle_.Get(); }
    gui::LineEdit* CompanyStreet() const { return companyStreet_.Get(); }
    gui::LineEdit* CompanyCity() const { return companyCity_.Get(); }
    gui::NumberEdit* StartYear() const { return startYear_.Get(); }
    gui::ComboBox* StartQ1() const { return startQ1_.Get(); }
    std::shared_ptr<gui::DataBinder> PeriodNamesBinder() const { return periodNames_.lock(); }
    bool BusyLoading() const { return busyLoading_; }

    // The page is going: the groups stop following the books.
    void Dispose() override;

  private:
    // The page exists: the widget references follow its widgets, the books and the period
    // repairs reach it, and it shows the books current now.
    void TakeHoldOfThePage();
    void ShowCurrentBooks(Account* books);
    // The current books, or null (also when the area has no books).
    std::shared_ptr<Account> Current() const;
    gui::decl::Widget WhoAmIGroup();
    gui::decl::Widget PeriodsGroup();
    gui::decl::Widget PeriodNamesGroup();

    // What the build fills through AssignTo, until TakeHoldOfThePage takes hold of it.
    struct Built {
        gui::LineEdit *contactID = nullptr, *title = nullptr, *street = nullptr, *city = nullptr;
        gui::NumberEdit* startYear = nullptr;
        gui::ComboBox* startQ1 = nullptr;
        std::shared_ptr<gui::DataBinder> periodNames;
    };
    const AreaContext& area_;
    const SettingsFavoriteLinks favorites_;
    Built built_;
    gui::WeakRef<gui::LineEdit> companyContactID_, companyTitle_, companyStreet_, companyCity_;
    gui::WeakRef<gui::NumberEdit> startYear_;
    gui::WeakRef<gui::ComboBox> startQ1_;
    std::weak_ptr<gui::DataBinder> periodNames_;
    // Set while code, not the user, fills controls whose change handlers would write back.
    bool busyLoading_ = false;
    data::Subscription booksFollowed_, repairsFollowed_;
};

}  // namespace kestrel
