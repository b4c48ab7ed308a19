#pragma once
// The Email tab's folder tree and mail list, side by side in the tab's horizontal splitter. The
// screen holds the current folder and mail, shows the chosen folder's mails narrowed by the search
// field (applied once, a second after the last change), tints the field after a search, and keeps
// the settings' last-used account, mailbox and mail. It is described with gui::decl, built into
// the splitter on the page's first show and lives as long as the page. GUI thread only, but for
// its two timers, which hand their work to the GUI thread.

#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data/Event.h"
#include "data/OneShotTimer.h"
#include "gui/containers/splitter.h"
#include "gui/controls/lineedit.h"
#include "gui/core/container.h"
#include "gui/declarative/builder.h"
#include "gui/itemviews/tableview.h"
#include "gui/itemviews/treeview.h"
#include "gui/webview/webview.h"
#include "kestrel/mail/MailDialog.h"
#include "kestrel/mail/MailListCommands.h"
#include "kestrel/mail/MailTableModel.h"
#include "kestrel/mail/MailTreeCommands.h"
#include "kestrel/mail/MailTreeModel.h"
#include "kestrel/mail/core/MailCorrespondents.h"
#include "kestrel/mail/core/MailEngine.h"
#include "kestrel/mail/core/MailImages.h"
#include "kestrel/mail/core/MailModel.h"
#include "kestrel/mail/core/MailStatus.h"
#include "kestrel/shell/core/Navigation.h"

namespace kestrel {

struct AreaContext;

// What the screen reaches beyond the model: the running engine, which lists a chosen folder and
// downloads a chosen mail (none: the screen only shows what the model holds), and the place of
// the mail view (none: no mail view), and what the mail dialog reaches beyond the list (its
// templates, contacts and attachment table; its send options are the settings' when it opens).
struct MailScreenLinks {
    mail::MailEngine* engine = nullptr;
    gui::ContainerBase* viewPlace = nullptr;
    // The program's navigation, whose status line names the current folder while the tab is
    // shown (none: the screen leaves the status line alone).
    Navigation* navigation = nullptr;
    // Tells each new current folder of the program: a mail's folder on disk chooses that mail
    // while the tab is shown (none: the screen does not follow the folders).
    data::EventT<const std::string&>* folderChanged = nullptr;
    // Whether the Email tab is the main window's current tab (none: never).
    std::function<bool()> shown;
    // How the pictures a mail's HTML links to are fetched (the program's web client by default).
    mail::MailImageOptions images;
    MailDialogLinks dialog;
    // Whether the program's own viewer shows files of the extension (the document types); none:
    // pictures alone are shown besides a mail's text.
    std::function<bool(std::string_view extension)> viewsInside;
};

class MailScreen : public std::enable_shared_from_this<MailScreen> {
  public:
    // `model` may be null (mail not started: empty views); `isBooksContact` names the folders of
    // the books' contacts (may be empty). The screen keeps the last-used account, mailbox and
    // mail in the settings record of `area`, asks, speaks and hands work to the GUI thread
    // through its services; the area outlives the screen.
    MailScreen(const AreaContext& area, mail::MailModel* model,
               mail::BooksContactTest isBooksContact, MailScreenLinks links = {});
    ~MailScreen();
    MailScreen(const MailScreen&) = delete;
    MailScreen& operator=(const MailScreen&) = delete;

    // Builds the tree and the list pane into the splitter, which then owns the screen; the tree
    // keeps its width when the splitter is resized.
    static MailScreen& BuildInto(gui::Splitter& splitter, const AreaContext& area,
                                 mail::MailModel* model, mail::BooksContactTest isBooksContact,
                                 MailScreenLinks links = {});
    // The splitter is going: the timers stop and what they posted finds nothing to do.
    void Dispose();

    // Makes the folder current and shows its mails, and lists a server folder in the background;
    // nothing for the current folder.
    void SetFolder(mail::MailMap* folder);
    // Makes the mail current, remembers it as the last used and shows it in the mail view, once
    // downloaded.
    void SetMail(const mail::MailRef& mail);
    // Chooses the folder in the tree (which makes it current) and the mail in the list.
    void ShowMail(const mail::MailRef& mail);
    // Chooses the folder in the tree, which makes it current (the completion's progress).
    void ShowFolder(mail::MailMap& folder);
    // Chooses the mail stored in the directory on disk, if any (a folder chosen elsewhere in the
    // program while the tab is shown).
    void SelectMailByDir(std::string_view dir);
    // What the status line tells of the current folder, with its account's connection words; the
    // line is told again as the account's sessions open and close.
    EmailStatus Status() const;
    // Builds the rows of the current folder again and tints the search field for a search.
    void ResetRows();
    // Takes the search field's text as the search and shows the rows again.
    void ApplySearch();
    // Tells the tree that the folder's subtree changed (null: the whole tree); what was open
    // stays open and the current folder stays current.
    void ShowTreeBelow(mail::MailMap* folder);
    // The account's lists changed: its root counts its mails anew, unless it is the current
    // folder, whose rows count them.
    void Counted(mail::MailProvider* account);

    mail::MailMap* Folder() const { return folder_; }
    const mail::MailRef& Mail() const { return mail_; }
    const mail::MailSearch& Search() const { return search_; }
    gui::TreeView& Tree() const { return *tree_; }
    gui::TableView& Table() const { return *table_; }
    gui::LineEdit& SearchField() const { return *searchField_; }
    // The mail view; null without one.
    gui::WebView* MailView() const { return mailView_; }
    MailListCommands& Commands() const { return *commands_; }
    const MailScreenLinks& Links() const { return links_; }
    // The program's services the screen and its commands use.
    const AreaContext& Area() const { return area_; }
    MailTreeCommands& TreeCommands() const { return *treeCommands_; }
    // The file the mail view was last sent ("" for none).
    const std::string& ShownFile() const { return shownFile_; }
    // Where a mail's download ends: MailDownloaded tells of it, and its file goes to the mail
    // view while the mail is current.
    void ShowFile(const mail::MailRef& mail, std::string_view path);
    // A mail's download ended and its file is shown: the mail window showing it reads it again.
    data::EventT<mail::MailRef>& MailDownloaded() { return downloaded_.Event(); }
    MailTreeModel& TreeModel() const { return *treeModel_; }
    MailTableModel& TableModel() const { return *tableModel_; }
    // How often the rows were built (the search's bursts come to one).
    int RowBuilds() const { return rowBuilds_; }

  private:
    void Build(gui::ContainerBase& splitter);
    // The folder tree, and beside it the search field over the mail list.
    std::vector<gui::decl::Widget> Description();
    // The tree's current item changed: its folder becomes current (not while the tree is reset).
    void TreeItemChosen();
    // The search field changed: the search follows a second after the last change.
    void SearchTyped();
    void BuildMailView(gui::ContainerBase& place);
    // The engine listed the folder or, for an account's root, the account's folders.
    void Listed(mail::MailMap* folder);
    // The account list changed (the Settings tab): the tree shows it as it is now.
    void AccountsChanged(mail::MailAccountChange change, mail::MailProvider* account);
    // Shows a file of the current mail in the mail view; "" shows an empty page.
    void TintSearchField(std::size_t rows);
    void RestoreSearchField();
    // The view filters of the current folder's account; null while the engine has none.
    const mail::MailFilters* Views() const;
    // The status line names the current folder while the tab is shown: a newly chosen one at most
    // once a second, its lists listed anew at once.
    void UpdateStatus(bool atOnce);
    // Once a run, when the account's folders are known: an account marked to expand opens its
    // tree and makes the last-used folder current, unless a folder was chosen meanwhile.
    void OpenTree(mail::MailProvider& account);
    // The current mail, chosen a while ago, makes its folder on disk the program's current one
    // (so the directory tree shows it) when the setting asks for it and the tab is shown.
    void ChooseMailDir();

    const AreaContext& area_;
    mail::MailModel* model_;
    MailScreenLinks links_;
    mail::MailMap* folder_ = nullptr;
    mail::MailRef mail_;
    mail::MailSearch search_;
    int rowBuilds_ = 0;
    bool tinted_ = false;
    bool disposed_ = false;
    bool resettingTree_ = false;
    // The current folder was chosen before its account's listing told whether the server holds
    // it: it is listed once that listing is in.
    bool listWaiting_ = false;
    gui::Color fieldText_{};
    std::shared_ptr<MailTreeModel> treeModel_;
    std::shared_ptr<MailTableModel> tableModel_;
    gui::TreeView* tree_ = nullptr;
    gui::TableView* table_ = nullptr;
    gui::LineEdit* searchField_ = nullptr;
    gui::WebView* mailView_ = nullptr;
    std::string shownFile_;
    data::Subscription listed_, followFolder_, sessionChanged_, accountsFollowed_;
    data::PublisherT<mail::MailRef> downloaded_;
    std::unique_ptr<mail::MailDirSelection> dirSelection_;
    std::chrono::steady_clock::time_point statusShown_{};
    std::unique_ptr<MailListCommands> commands_;
    std::unique_ptr<MailTreeCommands> treeCommands_;
    std::unique_ptr<data::OneShotTimer> searchDelay_, tintDelay_, chooseDirDelay_;
    std::set<const mail::MailProvider*> treeOpened_;
};

}  // namespace kestrel
