/*
 * Describes six groups of settings controls and ties them to the settings record and the current
 * books. The description comes first; building it fills the slots in built_, and the reset of the
 * first group's binder then runs TakeHoldOfThePage, which takes weak references and subscribes to
 * the books. Totals and period names reach the record through data binders, favourites are stored
 * in it directly, and the fiscal start and the company go to the current account. busyLoading_
 * keeps values being loaded from being saved back.
 */
#include "kestrel/books/SettingsBooksGroups.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "data/FileOps.h"
#include "data/ScopeExit.h"
#include "data/Strings.h"
#include "data/Time.h"
#include "gui/declarative/containers.h"
#include "gui/declarative/layouts.h"
#include "gui/declarative/widgets.h"
#include "kestrel/books/core/Registry.h"
#include "kestrel/books/core/SettingsBooksEditor.h"
#include "kestrel/common/SettingsGroupFrame.h"
#include "kestrel/common/WhileAlive.h"
#include "kestrel/common/core/AreaContext.h"
#include "kestrel/common/core/Ask.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/shell/core/KestrelSettingsValidate.h"
#include "kestrel/shell/core/SettingsTabRules.h"

namespace kestrel {
namespace decl = gui::decl;

namespace {

// The groups that submit "just after the change": the binder's timer hands the submit to the GUI
// thread once the event that caused it has been handled.
constexpr std::chrono::milliseconds kJustAfter{1};

// Normalises a period level names edit: words capitalised and joined by single blanks, unless
// the text already has that form apart from letter case.
void NormaliseWords(gui::LineEdit& edit) {
    // SetText runs inside the edit's own change handler and so can raise it again; that ends
    // because CheckWords returns nothing for text already normalised.
    if (auto joined = CheckWords(edit.Text())) (void)edit.SetText(*joined);
}

template <class T>
gui::WeakRef<T> WeakOrNone(T* widget) {
    return widget ? gui::Weak(*widget) : gui::WeakRef<T>();
}

// The binders work on the live record through its SettingsFields base, so bound paths such as
// "Period.Years" are looked up from there. The record has to outlive the page.
data::DataSource WholeRecord(KestrelSettings& settings) {
    return data::DataSource(static_cast<SettingsFields*>(&settings));
}

// The spacer added after the rows takes up spare height, so the rows aren't spread over the whole
// box.
decl::Widget Group(std::string title, decl::Size max, decl::Size min, decl::Layout layout,
                   std::vector<decl::Widget> rows, decl::DataBinder binder = {}) {
    rows.push_back(decl::VSpacer{});
    return decl::GroupBox{.Window = {.MaxSize = max, .MinSize = min},
                          .Layout = std::move(layout),
                          .Children = std::move(rows),
                          .DataBinder = std::move(binder),
                          .Title = std::move(title)};
}

decl::Widget BalanceGroup(KestrelSettings& settings) {
    return Group("Balance", {400, 100}, {200, 100}, decl::Grid{.Columns = 2},
                 {decl::Label{.Text = "Show totals"},
                  decl::CheckBox{.Checked = decl::Bind("ShowBalanceTotals")},
                  decl::Label{.Text = "Gray totals"},
                  decl::CheckBox{.Checked = decl::Bind("GrayBalanceTotals")}},
                 {.AutoSubmit = true, .DataSource = WholeRecord(settings)});
}

// One favourite: a slot of Favorite.Dir (folders) or Favorite.File (files).
struct FavoriteKind {
    // Points to the member list to use, which lets one builder serve both folders and files.
    std::vector<std::string> FavoriteSettings::*slots;
    const char* question;
    std::function<std::string()> current;
    std::function<bool(std::string_view)> exists;
};

// Builds one row per slot: the key's label, an edit and a "set" button. A typed path is stored
// only if it exists, while the button stores the current path after a confirmed question.
decl::Widget FavoritesGroup(const AreaContext& area, std::string title, int firstKey,
                            const FavoriteKind& kind) {
    KestrelSettings& settings = area.settings;
    // The paths are copied under Exclusive, so the rows are built from one consistent state
    // without holding the record meanwhile.
    const std::vector<std::string> values =
        settings.Exclusive([&] { return settings.Favorite.*kind.slots; });
    std::vector<decl::Widget> rows;
    for (std::size_t slot = 0; slot < FavoriteSettings::kCount; ++slot) {
        // The handlers are made before the widget exists, so they share a heap slot that the build
        // fills later. Their copies of the pointer keep the slot alive after this function
        // returns.
        auto edit = std::make_shared<gui::LineEdit*>(nullptr);
        auto store = [&record = settings, slots = kind.slots, slot](const std::string& path) {
            record.Exclusive([&] {
                std::vector<std::string>& list = record.Favorite.*slots;
                // The stored list may be shorter than the number of slots. Storing slot 2 in a
                // list of one entry grows it to three and leaves slot 1 empty.
                if (list.size() <= slot) list.resize(slot + 1);
                list[slot] = path;
            });
        };
        // With firstKey 5, slot 0 is labelled [F5] and slot 1 [F6].
        rows.push_back(decl::Label{.Text = "[F" + std::to_string(firstKey + slot) + "]"});
        rows.push_back(decl::LineEdit{.AssignTo = edit.get(),
                                      .OnEditingFinished =
                                          [edit, store, exists = kind.exists] {
                                              if (!*edit) return;
                                              const std::string typed = (*edit)->Text();
                                              // A path that doesn't exist stays visible in the
                                              // edit, but the record keeps its former value.
                                              if (exists(typed)) store(typed);
                                          },
                                      .Text = slot < values.size() ? values[slot] : ""});
        rows.push_back(decl::PushButton{.OnClicked =
                                            [edit, store, question = std::string(kind.question),
                                             current = kind.current, &asker = area.asker] {
                                                // The path is read before the question is asked, so
                                                // the answer applies to what was current when the
                                                // button was pressed.
                                                const std::string path = current();
                                                if (!asker.Confirm(question)) return;
                                                if (*edit) (void)(*edit)->SetText(path);
                                                store(path);
                                            },
                                        .Text = "set"});
    }
    return Group(std::move(title), {800, 100}, {400, 100}, decl::Grid{.Columns = 3},
                 std::move(rows));
}

}  // namespace

// Runs on each reset of the "Who am I" binder. Running it again is harmless to the subscriptions,
// since assigning a new one replaces the one held before.
void SettingsBooksGroups::TakeHoldOfThePage() {
    companyContactID_ = WeakOrNone(built_.contactID);
    companyTitle_ = WeakOrNone(built_.title);
    companyStreet_ = WeakOrNone(built_.street);
    companyCity_ = WeakOrNone(built_.city);
    startYear_ = WeakOrNone(built_.startYear);
    startQ1_ = WeakOrNone(built_.startQ1);
    periodNames_ = built_.periodNames;
    if (area_.books) {
        booksFollowed_ =
            area_.books->SubscribeCurrentFirst([this](Account* books) { ShowCurrentBooks(books); });
    }
    // A repair of the record's period texts shows in the edits, so that the group's next submit
    // writes the repaired texts, not the old ones.
    repairsFollowed_ = SubscribePeriodRepairs([this](const PeriodRepairs&) {
        if (auto binder = periodNames_.lock()) (void)binder->Reset();
    });
    // Shows the books that are already current, so the page needn't wait for the next change.
    ShowCurrentBooks(Current().get());
}

// Returns shared ownership, so a caller passing Current().get() keeps the account alive until that
// call has returned.
std::shared_ptr<Account> SettingsBooksGroups::Current() const {
    return area_.books ? area_.books->Current() : nullptr;
}

// Both handlers capture this as a plain pointer, so the subscriptions must not outlast the object.
void SettingsBooksGroups::Dispose() {
    booksFollowed_.Reset();
    repairsFollowed_.Reset();
}

// The books became current (or none): the page shows their fiscal start and their company.
void SettingsBooksGroups::ShowCurrentBooks(Account* books) {
    // This step reads the registry's current books itself and returns early if there are none. The
    // company fields likewise keep their last contents when books is null.
    LoadFromAccount();
    if (!books) return;
    if (gui::LineEdit* edit = companyContactID_.Get()) {
        (void)edit->SetText(books->CompanyID);
        ShowCompany();  // also when the text was the same
    }
}

void SettingsBooksGroups::LoadFromAccount() {
    const std::shared_ptr<Account> books = Current();
    if (!books) return;
    // The former value is kept and put back on every return path, so a load nested in another one
    // doesn't clear the flag too early.
    const bool wasLoading = std::exchange(busyLoading_, true);
    const data::ScopeExit loaded([this, wasLoading] { busyLoading_ = wasLoading; });
    gui::NumberEdit* year = startYear_.Get();
    // The latest year is the smaller of the clock's year and the control's maximum, which was
    // fixed when the page was described. A page described in 2024 and still open in 2025 therefore
    // stays at 2024. The 0 used without a control matters little, as no year is shown then.
    const std::int64_t lastYear = std::min<std::int64_t>(
        area_.clock().Year(), year ? static_cast<std::int64_t>(year->MaxValue()) : 0);
    const FiscalStartShown shown = ShownFiscalStart(*books, lastYear);
    if (gui::ComboBox* q1 = startQ1_.Get()) (void)q1->SetCurrentIndex(shown.month);
    if (!year) return;
    // SetValue takes only a number, so an absent year is shown by blanking the text of the inner
    // edit. busyLoading_ is still set here, which stops the change handler from saving the blank
    // as a year.
    if (shown.year) {
        (void)year->SetValue(static_cast<double>(*shown.year));
    } else if (gui::LineEdit* text = year->InnerEdit()) {
        (void)text->SetText("");
    }
}

// Both controls' values are passed along, and changed tells SaveFiscalStart which of them the user
// moved.
void SettingsBooksGroups::SaveToAccount(StartControl changed) {
    gui::ComboBox* q1 = startQ1_.Get();
    gui::NumberEdit* year = startYear_.Get();
    // The references are empty until TakeHoldOfThePage has run, so the starting values set during
    // the build never reach the books.
    if (busyLoading_ || !q1 || !year) return;
    (void)SaveFiscalStart(Current().get(), {changed, year->Value(), q1->CurrentIndex()});
}

// Runs on every change of the text and only displays; the books aren't touched. When ShownCompany
// has no answer, the three fields keep their contents.
void SettingsBooksGroups::ShowCompany() {
    gui::LineEdit* edit = companyContactID_.Get();
    const auto shown = edit ? ShownCompany(Current().get(), edit->Text()) : std::nullopt;
    if (!shown) return;
    auto show = [](const gui::WeakRef<gui::LineEdit>& field, const std::string& text) {
        if (gui::LineEdit* w = field.Get()) (void)w->SetText(text);
    };
    show(companyTitle_, shown->title);
    show(companyStreet_, shown->street);
    show(companyCity_, shown->city);
}

// The books take the typed contact only here, once editing is finished, so half-typed IDs never
// get that far.
void SettingsBooksGroups::CheckCompany() {
    ShowCompany();
    if (gui::LineEdit* edit = companyContactID_.Get())
        (void)SetCompany(Current().get(), edit->Text());
}

// None of these edits is bound to the record, because the company belongs to the account. The
// binder is still needed: its OnReset is what starts TakeHoldOfThePage. The handlers hold only a
// weak reference, which weak_from_this can supply only when the object is owned by a shared_ptr.
decl::Widget SettingsBooksGroups::WhoAmIGroup() {
    const std::weak_ptr<SettingsBooksGroups> self = weak_from_this();
    // These fields are disabled because ShowCompany fills them from the contact found.
    auto disabled = [](gui::LineEdit** slot) {
        return decl::LineEdit{.Window = {.Enabled = false}, .AssignTo = slot};
    };
    return Group(
        "Who am I", {800, 0}, {200, 0}, decl::Grid{.Columns = 2},
        {decl::Label{.Text = "contactID"},
         decl::LineEdit{.AssignTo = &built_.contactID,
                        .OnEditingFinished = WhileAlive(self, [](auto& g) { g.CheckCompany(); }),
                        .OnTextChanged = WhileAlive(self, [](auto& g) { g.ShowCompany(); })},
         decl::Label{.Text = "Title"}, disabled(&built_.title), decl::Label{.Text = "Street"},
         disabled(&built_.street), decl::Label{.Text = "City"}, disabled(&built_.city)},
        {.AutoSubmit = true,
         .AutoSubmitDelay = kJustAfter,
         .DataSource = WholeRecord(area_.settings),
         .OnReset = WhileAlive(self, [](auto& g) { g.TakeHoldOfThePage(); })});
}

// This group has no binder, as its values belong to the account; the two change handlers save them
// through SaveToAccount.
decl::Widget SettingsBooksGroups::PeriodsGroup() {
    const std::weak_ptr<SettingsBooksGroups> self = weak_from_this();
    const int thisYear = area_.clock().Year();
    KestrelSettings& settings = area_.settings;
    // The month names are copied under Exclusive and then split into the list entries, so "January
    // February" gives index 0 and index 1. That index is what LoadFromAccount sets and
    // SaveToAccount passes on.
    const std::string months = settings.Exclusive([&] { return settings.Period.Months; });
    const data::Strings words = data::SplitWords(months);
    return Group("Periods", {400, 100}, {200, 100}, decl::Grid{.Columns = 2},
                 {decl::Label{.Text = "Start Year"},
                  decl::NumberEdit{.AssignTo = &built_.startYear,
                                   .Decimals = 0,
                                   .MaxValue = static_cast<double>(thisYear),
                                   .MinValue = kFirstStartYear,
                                   .OnValueChanged = WhileAlive(
                                       self, [](auto& g) { g.SaveToAccount(StartControl::Year); }),
                                   .Value = static_cast<double>(thisYear)},
                  decl::Label{.Text = "Start Q1"},
                  decl::ComboBox{.AssignTo = &built_.startQ1,
                                 .Model = std::vector<std::string>(words.begin(), words.end()),
                                 .OnCurrentIndexChanged = WhileAlive(
                                     self, [](auto& g) { g.SaveToAccount(StartControl::Q1); }),
                                 .Value = std::string("January")}});
}

// The binder is kept in built_.periodNames so that a repair of the record's texts can reset these
// four edits. Normalising happens on each text change, ahead of the delayed submit, so the record
// receives the tidied words.
decl::Widget SettingsBooksGroups::PeriodNamesGroup() {
    auto names = [](std::string path) {
        // The handler finds its own edit through the slot the build fills.
        auto edit = std::make_shared<gui::LineEdit*>(nullptr);
        return decl::LineEdit{.AssignTo = edit.get(),
                              .OnTextChanged =
                                  [edit] {
                                      if (*edit) NormaliseWords(**edit);
                                  },
                              .Text = decl::Bind(std::move(path))};
    };
    return Group("Period level names", {800, 100}, {400, 100}, decl::Grid{.Columns = 2},
                 {decl::Label{.Text = "level1: Year"}, names("Period.Years"),
                  decl::Label{.Text = "level2: Quarter"}, names("Period.Quarters"),
                  decl::Label{.Text = "level3: Month"}, names("Period.Months"),
                  decl::Label{.Text = "level4: Group"}, names("Period.Groups")},
                 {.AssignTo = &built_.periodNames,
                  .AutoSubmit = true,
                  .AutoSubmitDelay = kJustAfter,
                  .DataSource = WholeRecord(area_.settings)});
}

std::vector<gui::decl::Widget> SettingsBooksGroups::Description() {
    // The two kinds differ only in the list, the question, the source of the current path and the
    // existence check.
    const FavoriteKind dirs{&FavoriteSettings::Dir, "Assign current directory to function Key",
                            favorites_.folder,
                            [](std::string_view p) { return data::DirExists(p); }};
    const FavoriteKind files{&FavoriteSettings::File, "Assign current document to function Key",
                             favorites_.file,
                             [](std::string_view p) { return data::FileExists(p); }};
    // The labels count up from F5 for folders and from F9 for files, so there is room for four
    // slots before a folder's label would repeat a file's.
    return {WhoAmIGroup(),
            BalanceGroup(area_.settings),
            PeriodsGroup(),
            PeriodNamesGroup(),
            FavoritesGroup(area_, "Directory Favorites", 5, dirs),
            FavoritesGroup(area_, "File Favorites", 9, files)};
}

}  // namespace kestrel
