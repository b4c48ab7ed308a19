/*
 * Joins the program to its areas: it turns the ProgramContext into the bundles of references and
 * callbacks that the books, mail, diary and settings pages take, and puts the rows they return
 * into the window's tab order. MainTabRows makes the bundles once, but their lambdas run later and
 * read the current tab, folder and books at that moment. They capture the context or its members
 * by reference, so the context must outlive the rows and the pages built from them. Screens made
 * later report back through the built callbacks, which note them in context.window.
 */
#include "kestrel/app/MainTabRows.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "data/Must.h"
#include "kestrel/app/CurrentData.h"
#include "kestrel/app/MainTabIndex.h"
#include "kestrel/app/ProgramContext.h"
#include "kestrel/app/ProgramMedia.h"
#include "kestrel/app/ProgramTasks.h"
#include "kestrel/app/SettingsProgram.h"
#include "kestrel/app/SettingsScreen.h"
#include "kestrel/app/WindowParts.h"
#include "kestrel/books/BooksTabs.h"
#include "kestrel/books/core/Account.h"
#include "kestrel/books/core/Registry.h"
#include "kestrel/common/WindowsShell.h"
#include "kestrel/common/core/DocumentTypes.h"
#include "kestrel/common/core/ProgramState.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/diary/DiaryTab.h"
#include "kestrel/mail/MailTabs.h"
#include "kestrel/media/PlayListScreen.h"
#include "kestrel/shell/FormPoster.h"
#include "kestrel/shell/core/ProgramValues.h"
#include "kestrel/shell/core/StatusBar.h"
#include "kestrel/tools/ToolsTab.h"
#include "kestrel/viewer/NoteStyleTableView.h"

namespace kestrel {
namespace {

BooksTabLinks BooksLinksOf(ProgramContext& context) {
    return {
        .books = context.books,
        .tables = context.booksTables,
        .area = context.area,
        .navigation = context.navigation,
        .folder = context.current.Folder,
        .folderPeriod = [&current = context.current]() -> std::optional<std::string> {
            // Both tests come before the ID is asked for, so a folder that is no period's, or a
            // program without books, gives no period rather than an ID made from an unrelated
            // path.
            if (!CurrentAccount() || !current.DirIsPeriod()) return std::nullopt;
            return current.DirPeriodID();
        },
        .showingBills = [] { return CurrentMainTab() == kTabBills; },
        .showingPeriods = [] { return CurrentMainTab() == kTabPeriods; },
        .folderCounts = [&current = context.current] { return DirStatus(current.Folder.Get()); },
        .showPanes =
            [&window = context.window, &settings = context.area.settings] {
                // The exchange hands back the old ViewNav while setting it to true. If the panes
                // were already on, the old value is true and nothing is left to do; if it was
                // false, the setting is now on and the window still has to follow it. Test and set
                // share one Exclusive call, and the window is updated outside it.
                if (settings.Exclusive([&] { return std::exchange(settings.ViewNav, true); }))
                    return;
                CheckViewSettings(window);
            },
        .noteStyles =
            [&area = context.area](gui::TabPage& notes) {
                EditStyleList& styles = area.settings.EditStyles;
                data::Must(gui::decl::BuildInto(notes, {DescribedNoteStyleTable(styles, area)}));
            },
        .periodsBuilt =
            [&window = context.window](PeriodsScreen& screen) {
                // Held weakly, so the window doesn't keep the screen alive; whoever uses it must
                // lock it first and expect nothing once the page is gone. The mail and contact
                // screens below are noted the same way.
                window.periodsScreen = screen.weak_from_this();
            }};
}

// Whether the current books hold a contact of that ID (the mail folders named after one).
bool IsBooksContact(std::string_view id) {
    // The local shared_ptr keeps the account alive through the lookup, even if other books become
    // current meanwhile. Without books no ID is a contact.
    const std::shared_ptr<Account> books = CurrentAccount();
    return books && books->ContactByID(id) != nullptr;
}

// The colour labels of the current books, else of the settings record.
std::vector<ColorLabel> ShownColorLabels() {
    // Open books decide alone: if their label list is empty, the result is empty too, and the
    // settings' labels aren't used instead.
    if (const std::shared_ptr<Account> books = CurrentAccount())
        return {books->Labels.begin(), books->Labels.end()};
    KestrelSettings& settings = kestrelSettings();
    // The list is copied inside Exclusive, so callers walk their own copy after the settings are
    // released.
    return settings.Exclusive(
        [&] { return std::vector<ColorLabel>(settings.Labels.begin(), settings.Labels.end()); });
}

// Gathers the labels anew on each call, so a switch of books shows at the next lookup. The first
// label with the ID wins; an unknown ID gives no colours.
std::optional<mail::MailLabelColours> ShownMailLabel(std::string_view id) {
    for (const ColorLabel& label : ShownColorLabels()) {
        if (label.ID == id)
            return mail::MailLabelColours{.text = label.TextColor, .background = label.LabelColor};
    }
    return std::nullopt;
}

// The texts keep the order of the label list, and equal texts stay as separate choices.
std::vector<std::string> ShownLabelChoices() {
    std::vector<std::string> choices;
    for (const ColorLabel& label : ShownColorLabels())
        choices.push_back(label.Text());
    return choices;
}

MailTabLinks MailLinksOf(ProgramContext& context, bool quickView) {
    MainWindowParts& window = context.window;
    // What the mail dialog reaches of the program: the markdown templates and the contacts.
    MailDialogLinks dialog;
    // The dialog's links are filled in before the return below, which moves them into the email
    // part.
    dialog.templatesFolder = TemplatesFolder();
    dialog.contacts = {
        .model = context.mail, .labels = ShownMailLabel, .labelChoices = ShownLabelChoices};
    return {.area = context.area,
            .model = context.mail,
            .isBooksContact = IsBooksContact,
            .email = {.engine = context.mailEngine,
                      .navigation = &context.navigation,
                      .folderChanged = &context.current.Folder.Changed(),
                      .shown = [] { return CurrentMainTab() == kTabEmail; },
                      .dialog = std::move(dialog),
                      // Whether the program's own viewer shows files of the extension (the
                      // mail view's attachments).
                      .viewsInside =
                          [&types = context.area.types](std::string_view extension) {
                              return types.Find(extension).ViewIntern;
                          }},
            .contacts = {.model = context.mail,
                         .navigation = &context.navigation,
                         .folderChanged = &context.current.Folder.Changed(),
                         .spawn = context.tasks.Spawner(),
                         .shown = [] { return CurrentMainTab() == kTabContacts; },
                         .labels = ShownMailLabel,
                         .labelChoices = ShownLabelChoices},
            .quickView = quickView,
            .folder = [&current = context.current] { return current.Folder.Get(); },
            .companyID = []() -> std::optional<std::string> {
                // Asked at each call, as the books may open, change or close while the mail pages
                // live.
                if (const std::shared_ptr<Account> books = CurrentAccount())
                    return books->CompanyID;
                return std::nullopt;
            },
            .later = [](std::function<void()> work) { GUA(std::move(work)); },
            .bookingContacts =
                [&context](gui::TabPage& page) {
                    // The books' services are put together when the page is built, not when the
                    // links are made.
                    BuildBooksContactsPage(BooksServicesOf(context.books, context.area), page);
                },
            .contactTabsBuilt =
                [&window, &current = context.current](gui::TabWidget& tabs) {
                    // A plain pointer, cleared by AddMainTabs, so it stays null until these tabs
                    // are built.
                    window.contactTabs = &tabs;
                    // A change among the contact tabs doesn't change the main tab, so the main
                    // tab's handler won't refresh the status line; this one does.
                    tabs.CurrentIndexChanged().Attach(
                        [&window, &current] { UpdateStatus(window, current); });
                },
            .emailBuilt =
                [&window](MailScreen& screen) { window.mailScreen = screen.weak_from_this(); },
            .contactsBuilt =
                [&window](MailContactScreen& screen) {
                    window.mailContacts = screen.weak_from_this();
                }};
}

// The 22 groups of the settings cost more than the rest of the window together.
void BuildSettingsPage(ProgramContext& context, gui::TabPage& page) {
    // The sleep blocks whichever thread calls it, so it belongs in spawned work; on the GUI thread
    // it would freeze the window for the whole wait.
    const SettingsPageServices services{
        .area = context.area,
        .speech = context.speech,
        .weather = context.weather,
        .sleep = [](std::chrono::milliseconds wait) { std::this_thread::sleep_for(wait); },
        .spawn = context.tasks.Spawner(),
        .current = context.current,
        .mail = context.mail};
    (void)data::Must(SettingsScreen::BuildInto(page, ProgramSettingsGroups(services)));
}

// The external player a Play List entry plays in, made when missing; none when it is not
// allowed or can't be made.
std::shared_ptr<media::MediaPlayer> PlayListExternalPlayer(ProgramMedia& media) {
    // Order matters: nothing is made before the engine is ready, and the external player is asked
    // for only after the players were initialised and have followed the selection.
    if (!media.EngineReady()) return nullptr;
    media.InitMediaPlayer();
    media.FollowSelection();
    const auto player = media.Players().External();
    // A player without an engine counts as none, so callers need to test only the pointer.
    return player && player->HasEngine() ? player : nullptr;
}

// The Play List page: the playlists and guides of the program, the shell's browser; until the
// viewer and the players exist a web page opens in the browser and a file plays nowhere.
void BuildPlayListPage(ProgramContext& context, gui::TabPage& page) {
    // Without the media the page stays empty, and the callbacks below may rely on context.media.
    if (!context.media) return;
    (void)PlayListScreen::BuildInto(
        page, {.catalog = context.media->Catalog(),
               .guides = &context.media->Guides(),
               .navigation = &context.navigation,
               .clearDataFile = [&context] { context.current.File.Set(""); },
               .playWebStream =
                   [&context](const media::MediaPlayList& entry, media::MediaPlayList* list) {
                       // The player is looked up for each entry played, not once when the page is
                       // built, since it may not exist yet at that time.
                       const auto player = PlayListExternalPlayer(*context.media);
                       // A missing player gives false without a load; otherwise the result is that
                       // of the load, and no Start follows here as it does for a file.
                       return player && player->LoadWebStream(entry.URL, entry.Title, list);
                   },
               .playFile =
                   [&context](std::string_view path, media::MediaPlayList* list) {
                       const auto player = PlayListExternalPlayer(*context.media);
                       // Start is reached only after a successful load, so true means that the
                       // file was loaded and started.
                       if (!player || !player->Load(std::string(path), false, list)) return false;
                       player->Start();
                       return true;
                   },
               .webImage = std::bind_front(&ProgramMedia::DownLoadWebImage, context.media),
               .spawn = context.tasks.Spawner(),
               .playerNotices = &context.media->Notices(),
               .settingsChanged = &context.settings.PartChanged()});
}

}  // namespace

TabRow PlayListTabRow(ProgramContext& context) {
    return {"Play List",
            "script",
            Box::Tight,
            palette::vlyellow,
            [&context](gui::TabPage& page) { BuildPlayListPage(context, page); },
            "PlayList"};
}

std::vector<TabRow> MainTabRows(ProgramContext& context, TabRow view, bool quickView) {
    BooksTabs books = BooksTabRows(BooksLinksOf(context));
    MailTabs mail = MailTabRows(MailLinksOf(context, quickView));
    // Noted as a plain pointer, unlike the mail screens: it neither keeps the diary screen alive
    // nor tells when it is gone.
    TabRow diary = DiaryTabRow(
        context.area, context.diary,
        [&window = context.window](DiaryScreen& screen) { window.diaryScreen = &screen; });
    // The row is filled by position, so the two empty braces hold the places of fields before the
    // status callback; dropping one would shift the callback into the wrong field.
    TabRow settings{"Settings",
                    "tune",
                    Box::Default,
                    palette::vlgray,
                    [&context](gui::TabPage& page) { BuildSettingsPage(context, page); },
                    {},
                    {},
                    [&books = context.books]() -> std::optional<std::string> {
                        // Read each time the status is asked for: with books open their company ID
                        // is passed on, without them no ID.
                        const std::shared_ptr<Account>& current = books.Current();
                        return TitledStatusText(
                            "SETTING", current ? std::optional(current->CompanyID) : std::nullopt,
                            "system");
                    }};
    TabRow tools = ToolsTabRow();
    std::vector<TabRow> rows;
    // This order must match MainTabIndex, since AddMainTabs and the showing tests pick tabs by
    // number. For example, mail.email is the fourth entry, so it gets index 3, which is kTabEmail;
    // a row put in before it would make the Email page's test answer for another tab. The list
    // holds pointers because an initializer list of rows would copy each one with its callbacks.
    for (TabRow* row : {&view, &books.balance, &books.bills, &mail.email, &mail.contacts, &diary,
                        &tools, &books.periods, &books.postTypes, &books.bookingTypes,
                        &books.documentTypes, &books.styles, &settings}) {
        // Moves the row out of its bundle, so the local bundles and the given View row must not be
        // used afterwards.
        rows.push_back(std::move(*row));
    }
    return rows;
}

}  // namespace kestrel
