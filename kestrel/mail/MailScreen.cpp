/*
 * Joins the folder tree, the mail list with its search field and the mail view into one screen and
 * keeps them on the same folder and mail. Choices run through SetFolder() and SetMail(), which
 * pass over what is already current, note the last used place in the settings and ask the engine
 * for a listing or a download. The engine's answers come back through Listed() and ShowFile(), and
 * changes of the account list through AccountsChanged(). Build() needs the screen to be owned by a
 * shared pointer already, and after Dispose() late answers and delayed steps do nothing.
 */
#include "kestrel/mail/MailScreen.h"

#include <chrono>
#include <tuple>
#include <utility>
#include <vector>

#include "data/Log.h"
#include "data/Must.h"
#include "data/Path.h"
#include "gui/declarative/builder.h"
#include "gui/declarative/containers.h"
#include "gui/declarative/itemviews.h"
#include "gui/declarative/layouts.h"
#include "gui/declarative/widgets.h"
#include "gui/graphics/brush.h"
#include "gui/graphics/color.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/WebViewPolicy.h"
#include "kestrel/common/core/AreaContext.h"
#include "kestrel/common/core/ProgramFolder.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/mail/MailTableParts.h"
#include "kestrel/mail/core/MailFilter.h"
#include "kestrel/mail/core/MailFolders.h"
#include "kestrel/mail/core/MailTreeRules.h"
#include "kestrel/shell/core/GuiHandOver.h"

namespace kestrel {

namespace decl = gui::decl;

namespace {

constexpr decl::Size kMailTreeMinSize{150, 100};
constexpr decl::Size kMailListMinSize{200, 200};
// A search is applied this long after the last change of its text, and its tint stays as long.
constexpr auto kSearchDelay = std::chrono::seconds(1);
constexpr auto kTintTime = std::chrono::seconds(1);
// The status line names a newly chosen folder at most this often.
constexpr auto kMailStatusPause = std::chrono::seconds(1);
// A chosen mail's folder on disk becomes the program's current folder once the mail stayed chosen
// this long (stepping through the list does not chase the directory tree).
constexpr auto kChooseDirDelay = std::chrono::seconds(1);
// The picture the mail view shows for a folder until one of its mails is chosen.
constexpr std::string_view kMailFolderPicture = "Folder.png";

// The lowest byte is red, the next green and the third blue: 0x0000FF gives pure red and 0xFF0000
// pure blue. A fourth byte is dropped.
gui::Color MailFieldColour(std::uint32_t value) {
    return gui::RGB(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

MailLastUsed SettingsLastUsed(KestrelSettings& settings) {
    return settings.Exclusive([&] { return settings.Mail.LastUsed; });
}

// Runs the screen's member on the GUI thread while the screen lives, handed over under `name`.
std::function<void()> OnGuiWhileAlive(GuiHandOver& gui, const std::weak_ptr<MailScreen>& screen,
                                      std::string_view name, void (MailScreen::*member)()) {
    // Only a weak pointer is captured, so a waiting timer does not keep the screen alive. The
    // hand-over is held by reference and must outlive the timers.
    return [&gui, screen, name, member] {
        gui.PostTo(name, screen, [member](MailScreen& alive) { (alive.*member)(); });
    };
}

}  // namespace

// Makes the two models but no widgets or timers: the timers need weak_from_this(), which gives
// nothing until a shared pointer owns the screen, so they are left to Build().
MailScreen::MailScreen(const AreaContext& area, mail::MailModel* model,
                       mail::BooksContactTest isBooksContact, MailScreenLinks links)
    : area_(area),
      model_(model),
      links_(std::move(links)),
      treeModel_(std::make_shared<MailTreeModel>(model, std::move(isBooksContact), area.settings)),
      tableModel_(std::make_shared<MailTableModel>(
          [&settings = area.settings] { return SettingsLastUsed(settings); })) {}

// The timers join their threads before the views go.
MailScreen::~MailScreen() {
    searchDelay_.reset();
    tintDelay_.reset();
    chooseDirDelay_.reset();
}

void MailScreen::Dispose() {
    // Set first, so a step that a timer has already posted to the GUI thread finds the flag and
    // returns.
    disposed_ = true;
    accountsFollowed_.Reset();
    listed_.Reset();
    followFolder_.Reset();
    searchDelay_.reset();
    tintDelay_.reset();
    chooseDirDelay_.reset();
}

MailScreen& MailScreen::BuildInto(gui::Splitter& splitter, const AreaContext& area,
                                  mail::MailModel* model, mail::BooksContactTest isBooksContact,
                                  MailScreenLinks links) {
    auto screen =
        std::make_shared<MailScreen>(area, model, std::move(isBooksContact), std::move(links));
    screen->Build(splitter);
    FixSplitterItems(splitter, 1, 0);
    // The local pointer ends with this function; from here on it is the splitter's hold that keeps
    // the screen alive and the returned reference valid.
    splitter.AddDisposable(screen);
    return *screen;
}

void MailScreen::Build(gui::ContainerBase& splitter) {
    searchDelay_ = std::make_unique<data::OneShotTimer>(OnGuiWhileAlive(
        area_.gui, weak_from_this(), "MailScreen.ApplySearch", &MailScreen::ApplySearch));
    tintDelay_ = std::make_unique<data::OneShotTimer>(
        OnGuiWhileAlive(area_.gui, weak_from_this(), "MailScreen.RestoreSearchField",
                        &MailScreen::RestoreSearchField));
    chooseDirDelay_ = std::make_unique<data::OneShotTimer>(OnGuiWhileAlive(
        area_.gui, weak_from_this(), "MailScreen.ChooseMailDir", &MailScreen::ChooseMailDir));

    data::Must(decl::BuildInto(splitter, Description()));
    // The table exists only now: the build above has filled `table_` through AssignTo.
    tableModel_->SetView(table_);
    commands_ = std::make_unique<MailListCommands>(*this, links_.engine);
    treeCommands_ = std::make_unique<MailTreeCommands>(*this, links_.engine);
    if (model_) {
        // The roots are counted in a round of their own because OpenTree() may choose a folder,
        // and Counted() passes over a root that is on show. Accounts not yet initialized get their
        // tree opened by Listed() once their root is reported.
        for (mail::MailProvider* account : model_->Providers())
            Counted(account);
        for (mail::MailProvider* account : model_->Providers())
            if (account->initialized) OpenTree(*account);
    }
    if (links_.viewPlace) BuildMailView(*links_.viewPlace);
    if (links_.engine) {
        listed_ = links_.engine->FolderListed().Subscribe(
            [this](mail::MailMap* folder) { Listed(folder); });
        sessionChanged_ =
            links_.engine->SessionChanged().Subscribe([this](mail::MailProvider* account) {
                // Only the session of the account on show appears in the status line. Such a
                // change is shown at once, without the pause kept between folder choices.
                if (folder_ && folder_->provider == account) UpdateStatus(true);
            });
    }
    if (model_) {
        accountsFollowed_ = model_->AccountsChanged().Subscribe(
            [this](mail::MailAccountChange change, mail::MailProvider* account) {
                AccountsChanged(change, account);
            });
        dirSelection_ = std::make_unique<mail::MailDirSelection>(
            *model_, [this](const mail::MailRef& mail) { ShowMail(mail); });
    }
    if (links_.folderChanged) {
        followFolder_ = links_.folderChanged->Subscribe([this](const std::string& folder) {
            // The program's folder is followed only while this screen is shown; without a `shown`
            // test it is not followed at all.
            if (links_.shown && links_.shown()) SelectMailByDir(folder);
        });
    }
}

void MailScreen::SelectMailByDir(std::string_view dir) {
    if (!disposed_ && dirSelection_) dirSelection_->SelectMailByDir(dir);
}

void MailScreen::ShowFolder(mail::MailMap& folder) {
    if (disposed_) return;
    // Only the tree's item is moved here; the folder itself changes when the tree reports the new
    // item to TreeItemChosen(). A folder without an item changes nothing.
    if (gui::TreeItem* item = treeModel_->ItemOf(&folder)) (void)tree_->SetCurrentItem(item);
}

void MailScreen::ShowMail(const mail::MailRef& mail) {
    mail::MailMap* folder = mail ? mail->Folder() : nullptr;
    if (disposed_ || !folder) return;
    ShowFolder(*folder);
    // The tree tells of its new current item later: the rows are the folder's now.
    SetFolder(folder);
    // A mail without a row, for instance one the search leaves out, selects nothing in the list
    // but still becomes the current mail below.
    if (const int row = tableModel_->RowOf(*mail); row >= 0) {
        (void)table_->SetSelectedIndexes({row});
        (void)table_->SetCurrentIndex(row);
    }
    // A list just filled tells of its current row later, if at all: the mail is current now.
    SetMail(mail);
}

EmailStatus MailScreen::Status() const {
    EmailStatus status;
    if (!folder_ || !folder_->provider) return status;
    status.HasAccount = true;
    status.Account = folder_->provider->Name;
    // The account's root is no mailbox, so its name stays empty and the account alone is named.
    status.Mailbox = folder_->IsRoot() ? std::string() : folder_->Mailbox;
    status.Listed = static_cast<int>(folder_->mails.Size());
    status.Messages =
        static_cast<int>(folder_->IsRoot() ? folder_->MessageCount(true) : folder_->Count.Messages);
    // An account without a session leaves both connection states at their defaults.
    if (const mail::MailSession* session = folder_->provider->session) {
        status.Imap = session->StatusIMAP();
        status.Smtp = session->StatusSMTP();
    }
    return status;
}

void MailScreen::UpdateStatus(bool atOnce) {
    if (!links_.navigation || !links_.shown || !links_.shown()) return;
    const auto now = std::chrono::steady_clock::now();
    // A folder chosen 0.4 s after the last update is passed over, one chosen 1.2 s after it is
    // shown. The default time point stands for "not shown yet", so the first update goes through.
    // An update with `atOnce` ignores the pause but starts it anew. Nothing here makes up for a
    // skipped update; a later listing of the shown folder does, since Listed() asks with `atOnce`.
    if (!atOnce && statusShown_ != std::chrono::steady_clock::time_point{} &&
        now - statusShown_ < kMailStatusPause)
        return;
    statusShown_ = now;
    links_.navigation->UpdateStatus();
}

void MailScreen::BuildMailView(gui::ContainerBase& place) {
    auto view = NewProgramWebView(place);
    // Without a web view `mailView_` stays null and the tree and the list work on, but SetMail()
    // then downloads nothing.
    if (!view) {
        data::Log("MailScreen", "ERROR", view.error().Text());
        return;
    }
    mailView_ = *view;
    mailView_->SetName("MailView");
    // The rules are put on the view before this class loads anything into it.
    PoliceMailView(*mailView_, area_);
}

// Takes in a folder the engine has listed. For a root the tree is rebuilt first, so the counting
// and opening further down work on the items of the new folders.
void MailScreen::Listed(mail::MailMap* folder) {
    if (disposed_ || !folder) return;
    // The account's folders came anew (listed, polled, completed).
    if (folder->IsRoot()) ShowTreeBelow(folder);
    treeModel_->FolderChanged(folder);
    Counted(folder->provider);
    // The rows are built again when the folder itself is shown, or when it or the shown folder is
    // the root of their common account. A listing of one mailbox while another mailbox is shown
    // leaves the rows alone.
    const bool shown = folder == folder_ || (folder_ && folder_->provider == folder->provider &&
                                             (folder->IsRoot() || folder_->IsRoot()));
    if (shown) {
        ResetRows();
        UpdateStatus(true);
    }
    if (folder->IsRoot() && folder->provider) OpenTree(*folder->provider);
    // SetFolder() raised the flag because the shown folder could not be fully listed yet. The
    // root's listing makes up for that once; the flag is set only when there is an engine, so the
    // call needs no test of its own.
    if (folder->IsRoot() && listWaiting_ && folder_ && folder_->provider == folder->provider &&
        folder_->IsSelectable()) {
        listWaiting_ = false;
        links_.engine->ListFolder(*folder_);
    }
}

void MailScreen::AccountsChanged(mail::MailAccountChange change, mail::MailProvider* account) {
    if (disposed_) return;
    ShowTreeBelow(nullptr);
    if (change == mail::MailAccountChange::Added) Counted(account);
    // The folder of an account taken out gives way to the first account's root.
    if (change != mail::MailAccountChange::Removed || !folder_ || folder_->provider != account)
        return;
    if (const std::vector<mail::MailProvider*> left = model_->Providers(); !left.empty()) {
        // As in ShowMail(), the tree may report its new item later, so the folder is set directly
        // as well.
        ShowFolder(left.front()->TopMap());
        SetFolder(&left.front()->TopMap());
    }
}

// Rebuilds the tree below one folder, or the whole tree for null, and puts back what a rebuild
// would lose: which nodes were open and which folder was current.
void MailScreen::ShowTreeBelow(mail::MailMap* folder) {
    // Parents come before their children, so each opens below an open parent.
    std::vector<mail::MailMap*> open;
    const auto remember = [&](mail::MailMap& node) {
        if (tree_->Expanded(treeModel_->ItemOf(&node))) open.push_back(&node);
        return true;
    };
    if (folder) {
        folder->Walk(remember);
    } else if (model_) {
        for (mail::MailProvider* account : model_->Providers())
            account->TopMap().Walk(remember);
    }
    mail::MailMap* shown = folder_;
    // While nodes are replaced and opened again the tree may report other current items; the flag
    // keeps TreeItemChosen() from taking these for a choice.
    resettingTree_ = true;
    treeModel_->ResetBelow(folder);
    for (mail::MailMap* node : open)
        (void)tree_->SetExpanded(treeModel_->ItemOf(node), true);
    resettingTree_ = false;
    // Set with the flag down again: when the tree reports this item, SetFolder() finds the folder
    // already shown and returns.
    if (shown) (void)tree_->SetCurrentItem(treeModel_->ItemOf(shown));
}

void MailScreen::OpenTree(mail::MailProvider& account) {
    // An account's tree is opened once only, so a later listing does not reopen folders that were
    // closed in the meantime.
    if (!treeOpened_.insert(&account).second) return;
    const mail::OpenedMailTree opened =
        mail::OpenMailTree(account.TopMap(), SettingsLastUsed(area_.settings));
    for (mail::MailMap* node : opened.expanded)
        (void)tree_->SetExpanded(treeModel_->ItemOf(node), true);
    // A folder that is already shown, chosen by hand or by an account opened earlier, is not
    // replaced by the last used one.
    if (opened.current && !folder_) ShowFolder(*opened.current);
}

void MailScreen::ChooseMailDir() {
    // All conditions are tested when the delay is over, since the screen may have been hidden or
    // disposed of while it ran.
    if (disposed_ || !mail_ || !links_.navigation || !links_.shown || !links_.shown()) return;
    KestrelSettings& settings = area_.settings;
    if (!settings.Exclusive([&] { return settings.Mail.SelectDir; })) return;
    // A mail marked as junk does not move the program's current folder.
    if (mail_->FlaggedJunk()) return;
    const std::string dir = mail::MailDirName(*mail_);
    // A mail whose folder is not on disk leaves the current folder as it is.
    if (!dir.empty() && data::PathExists(dir)) links_.navigation->GotoDir(dir);
}

void MailScreen::Counted(mail::MailProvider* account) {
    // The root on show is left out because ResetRows() brings its count up to date together with
    // its rows.
    if (!account || folder_ == &account->TopMap()) return;
    mail::CountRootMails(account->TopMap());
    treeModel_->FolderChanged(&account->TopMap());
}

std::vector<decl::Widget> MailScreen::Description() {
    // The return type is spelled out to hand on the reference; a deduced one would copy the look
    // at each call.
    const auto columnLook = [](int column) -> const mail::MailColumnLook& {
        return mail::MailColumnLookOf(static_cast<mail::MailColumn>(column));
    };
    decl::TableView mails{
        .Window = {.MinSize = kMailListMinSize, .Name = "MailTableView"},
        .Place = {.ColumnSpan = 2, .Row = 1},
        .AssignTo = &table_,
        .Columns = MailTableColumns(mail::kMailColumnCount, columnLook),
        .ColumnsOrderable = true,
        .LastColumnStretched = true,
        .Model = tableModel_,
        .MultiSelection = true,
        .OnCurrentIndexChanged = [this] { SetMail(tableModel_->MailAt(table_->CurrentIndex())); },
        // The chosen mails stay marked while the tree or the mail view has the focus.
        .SelectionHiddenWithoutFocus = false};
    return {decl::TreeView{.Window = {.MinSize = kMailTreeMinSize, .Name = "MailTreeView"},
                           .AssignTo = &tree_,
                           .Model = treeModel_,
                           .OnCurrentItemChanged = [this] { TreeItemChosen(); }},
            decl::Composite{.Window = {.MinSize = kMailListMinSize, .Name = "View"},
                            .Layout = decl::Grid{},
                            .Children = {decl::Label{.Text = "Search for:"},
                                         decl::LineEdit{.Window = {.Name = "searchMailLE"},
                                                        .Place = {.Column = 1},
                                                        .AssignTo = &searchField_,
                                                        .OnTextChanged = [this] { SearchTyped(); }},
                                         std::move(mails)}}};
}

void MailScreen::TreeItemChosen() {
    // Items reported during a rebuild are no choice; ShowTreeBelow() sets the right one
    // afterwards.
    if (resettingTree_) return;
    if (mail::MailMap* folder = treeModel_->FolderOf(tree_->CurrentItem())) SetFolder(folder);
}

void MailScreen::SearchTyped() {
    // Each change of the text starts the delay anew: typing at 0, 0.4 and 0.8 s applies the search
    // once, at 1.8 s. After Dispose() the timer is gone and typing does nothing.
    if (searchDelay_) searchDelay_->Start(kSearchDelay);
}

// Makes a folder current for the mail view, status, rows and engine. Null and the folder already
// shown are passed over, so the tree and ShowMail() may both report the same folder without a
// second listing.
void MailScreen::SetFolder(mail::MailMap* folder) {
    if (!folder || folder == folder_) return;
    if (mailView_) {
        shownFile_ = ResourceFile(kMailFolderPicture);
        Web(*mailView_, shownFile_, false);
    }
    // Set before the status and the rows are renewed, as both read it.
    folder_ = folder;
    UpdateStatus(false);
    if (treeCommands_) treeCommands_->CheckMarks();
    ResetRows();
    listWaiting_ = false;
    // A mailbox that is selectable while its account is not yet initialized is asked for now and,
    // through the flag, once more after the root's listing.
    if (links_.engine) {
        if (folder->IsSelectable()) links_.engine->ListFolder(*folder);
        // Until its account's listing is in, a folder may be unknown to the server or known
        // without its counts, so that nothing is listed: it is listed again once the listing is.
        listWaiting_ = !folder->IsRoot() && (!folder->IsSelectable() || !folder->provider ||
                                             !folder->provider->initialized);
    }
    // Only real mailboxes are remembered; choosing a root leaves the last used mailbox as it was.
    if (folder->IsRoot() || !folder->provider) return;
    KestrelSettings& settings = area_.settings;
    settings.Exclusive([&] {
        settings.Mail.LastUsed.Provider = folder->provider->Name;
        settings.Mail.LastUsed.Mailbox = folder->Mailbox;
    });
}

void MailScreen::SetMail(const mail::MailRef& mail) {
    // The current mail reported again is passed over, so ShowMail() and a late report of the list
    // start only one download between them.
    if (!mail || mail == mail_) return;
    mail_ = mail;
    if (commands_) commands_->CheckMarks();
    const MailLastUsed lastUsed = mail::LastUsedOf(*mail);
    KestrelSettings& settings = area_.settings;
    // The last used place is written and the three options are read under one lock, so the options
    // belong together; the download starts after the lock is released.
    const auto [saveMIME, quickView, fetchImages] = settings.Exclusive([&] {
        settings.Mail.LastUsed = lastUsed;
        return std::tuple{settings.Mail.SaveMIME, settings.Mail.QuickView,
                          settings.Mail.FetchImages};
    });
    if (chooseDirDelay_) chooseDirDelay_->Start(kChooseDirDelay);
    // The choice is already noted and the folder delay started, so these happen even without an
    // engine or a mail view.
    if (!links_.engine || !mailView_) return;
    // The download may end after the screen is gone or another mail is chosen. The callback
    // therefore holds the screen weakly and passes its mail along, which ShowFile() compares with
    // the current one.
    links_.engine->DownloadMail(mail,
                                {.saveMIME = saveMIME,
                                 .quickView = quickView,
                                 .show =
                                     [screen = weak_from_this(), mail](std::string_view path) {
                                         if (auto alive = screen.lock())
                                             alive->ShowFile(mail, path);
                                     },
                                 .viewsInside = links_.viewsInside,
                                 .fetchImages = fetchImages,
                                 .images = links_.images});
}

void MailScreen::ShowFile(const mail::MailRef& mail, std::string_view path) {
    if (disposed_) return;
    // The mail window may show it, whichever mail the list has now.
    downloaded_.Publish(mail);
    // A download that ends after another mail was chosen shows nothing.
    if (!mailView_ || mail != mail_) return;
    // An empty path brings up a blank page, so the view does not go on showing the folder picture
    // or an earlier mail.
    shownFile_ = path;
    Web(*mailView_, path.empty() ? std::string_view("about:blank") : path, false);
}

const mail::MailFilters* MailScreen::Views() const {
    if (!folder_ || !folder_->provider) return nullptr;
    // The cast gives null both for an account without filters and for filters of another kind; the
    // rows are then built without views.
    return dynamic_cast<const mail::MailFilters*>(folder_->provider->filters);
}

void MailScreen::ResetRows() {
    ++rowBuilds_;
    // Rebuilds the rows from the current folder, search and views. The tint comes last because it
    // depends on how many rows were found.
    tableModel_->Show(folder_, search_, Views());
    // The root's count follows its rows.
    if (folder_ && folder_->IsRoot()) treeModel_->FolderChanged(folder_);
    TintSearchField(tableModel_->Rows().size());
}

void MailScreen::ApplySearch() {
    if (disposed_) return;
    // The parsed search is kept, so it goes on filtering the folders chosen afterwards until the
    // text changes.
    search_ = mail::MailSearch::Parse(searchField_->Text());
    ResetRows();
}

void MailScreen::TintSearchField(std::size_t rows) {
    const auto tint = mail::SearchTint(search_, rows);
    if (!tint) return;
    // The field's own text colour is saved only at the first tint. Were it read again while a tint
    // is still up, the tint's colour would be saved and later restored as the normal one.
    if (!tinted_) fieldText_ = searchField_->TextColor();
    tinted_ = true;
    // Should the brush fail, the text colour alone still shows the tint.
    if (auto brush = gui::NewSolidColorBrush(MailFieldColour(tint->background)))
        searchField_->SetBackground(std::shared_ptr<gui::Brush>(std::move(*brush)));
    searchField_->SetTextColor(MailFieldColour(tint->text));
    (void)searchField_->Invalidate();
    if (tintDelay_) tintDelay_->Start(kTintTime);
}

void MailScreen::RestoreSearchField() {
    // Without a tint up there is no saved colour to restore, so the field is left as it is.
    if (disposed_ || !tinted_) return;
    tinted_ = false;
    searchField_->SetBackground(nullptr);
    searchField_->SetTextColor(fieldText_);
    (void)searchField_->Invalidate();
}

}  // namespace kestrel
