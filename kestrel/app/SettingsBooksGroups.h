#pragma once
// The Settings tab's first six groups: the company of the current books ("Who am I"), the
// balance's totals, the fiscal start of the current books ("Periods"), the period level names
// and the favourite folders and files of the function keys. The groups' descriptions come from
// SettingsBooksGroups (SettingsGroups.h); what other code reaches of them is here. GUI thread.

#include <memory>

#include "data/Event.h"

#include "gui/controls/combobox.h"
#include "gui/controls/lineedit.h"
#include "gui/controls/numberedit.h"
#include "gui/core/databinder.h"
#include "gui/core/window.h"
#include "kestrel/books/core/SettingsBooksEditor.h"

namespace kestrel {

// The widgets of the groups once the page has been built (null before, and once they are gone).
struct SettingsBooksWidgets {
    gui::WeakRef<gui::LineEdit> companyContactID;
    gui::WeakRef<gui::LineEdit> companyTitle, companyStreet, companyCity;
    gui::WeakRef<gui::NumberEdit> settingsStartYear;
    gui::WeakRef<gui::ComboBox> settingsStartQ1;
    std::weak_ptr<gui::DataBinder> periodNamesBinder;
    // Set while code, not the user, fills controls whose change handlers would write back.
    bool busyLoading = false;
    // The groups follow the current books and the repairs of the period names from the page's
    // build on.
    data::Subscription booksFollowed, repairsFollowed;
};
SettingsBooksWidgets& SettingsBooksHandles();

// Shows the current books' fiscal start in "Periods": a value outside its range shows empty.
// Nothing without current books.
void SettingsLoadFromAccount();

// Writes the changed control's value into the current books (marked changed when it differs).
// Nothing without books, while loading, or while no month is selected.
void SettingsSaveToAccount(StartControl changed);

// Normalises a period level names edit: words capitalised and joined by single blanks, unless
// the text already has that form apart from letter case.
void checkWords(gui::LineEdit& edit);

// "contactID" as typed: the company fields show the contact of that ID in the current books, or
// "?" each; nothing without books.
void ShowCompany();
// "contactID" finished: the found contact becomes the books' company.
void checkCompany();

}  // namespace kestrel
