/*
 * Moves the current folder and file and brings the address box, main tab and status line into line
 * with them. An address reaches ViewURL, which passes it to GotoDir or GotoFile; both check the
 * disk on the calling thread and hand the change itself to GUA. GotoFile goes through GotoDir, so
 * a new folder is told before its file, and a change asked for while one is being told is dropped.
 * The tab is chosen last, because TabSuits judges it by the folder then current.
 */
#include "kestrel/app/CurrentData.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "data/FileOps.h"
#include "data/Log.h"
#include "data/Path.h"
#include "kestrel/app/GuiSettings.h"
#include "kestrel/app/MainTabIndex.h"
#include "kestrel/app/WindowParts.h"
#include "kestrel/books/core/Account.h"
#include "kestrel/books/core/BooksFile.h"
#include "kestrel/books/core/BooksFolders.h"
#include "kestrel/books/core/BooksTables.h"
#include "kestrel/books/core/Registry.h"
#include "kestrel/common/core/DocumentTypes.h"
#include "kestrel/common/core/ProgramState.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/diary/core/Diary.h"
#include "kestrel/mail/MailContactScreen.h"
#include "kestrel/mail/MailScreen.h"
#include "kestrel/mail/core/MailFolders.h"
#include "kestrel/shell/CommentSet.h"
#include "kestrel/shell/DockedViewers.h"
#include "kestrel/shell/FormPoster.h"
#include "kestrel/shell/core/CurrentSelection.h"
#include "kestrel/shell/core/Dispatch.h"
#include "kestrel/shell/core/MainTabs.h"
#include "kestrel/shell/core/MenuActions.h"
#include "kestrel/shell/core/ProgramValues.h"
#include "kestrel/shell/core/Startup.h"
#include "kestrel/shell/core/StatusBar.h"
#include "kestrel/viewer/ViewerScreen.h"

namespace kestrel {
namespace {

// Takes off one mark only: "a.pdf!" gives "a.pdf", "a!!" gives "a!". The test for empty comes
// first because back() needs a character.
std::string PathWithoutMark(std::string_view path) {
    if (!path.empty() && path.back() == '!') {
        path.remove_suffix(1);
    }
    return std::string(path);
}

}  // namespace

// Counts direct entries only: two subfolders and files of 100 and 50 bytes add 2 to Dirs, 2 to
// Files and 150 to Size. A folder that cannot be listed still gives its ID, with nothing counted.
std::optional<StatusDir> DirStatus(const std::string& path) {
    if (path.empty()) {
        return std::nullopt;
    }
    StatusDir dir;
    dir.ID = PathIDOf(path);
    if (auto entries = data::ListDirectory(path)) {
        for (const auto& entry : *entries) {
            if (entry.IsDir) {
                ++dir.Dirs;
            } else {
                ++dir.Files;
                dir.Size += entry.Size;
            }
        }
    }
    return dir;
}

std::string PathIDOf(std::string_view path) {
    auto levels = data::PathLevels(path);
    // A path without levels gives an empty ID; back() needs at least one.
    return levels.empty() ? std::string() : data::PathID(levels.back());
}

void FillAddressBox(const MainWindowParts& window, const std::string& text) {
    if (gui::LineEdit* box = window.urlEdit) {
        (void)box->SetText(text);
    }
}

// Each getter locks for itself, so two calls in a row may see the place before and after a
// SetBooksPlace.
bool CurrentPaths::DirIsPeriod() const {
    std::lock_guard lock(placeLock_);
    return isPeriod_;
}

std::string CurrentPaths::DirPeriodID() const {
    std::lock_guard lock(placeLock_);
    // The copy is made while the lock is held, so the caller's string stays whole when the next
    // place is written.
    return periodID_;
}

std::string CurrentPaths::AccountLabel() const {
    std::lock_guard lock(placeLock_);
    return label_;
}

void CurrentPaths::SetBooksPlace(bool isPeriod, std::string periodID, std::string label) {
    // One lock covers all three values, so no getter reads a string while it is being replaced.
    std::lock_guard lock(placeLock_);
    isPeriod_ = isPeriod;
    periodID_ = std::move(periodID);
    label_ = std::move(label);
}

void GotoDir(CurrentPaths& current, std::string_view path) {
    if (IsDebugMode()) {
        data::Log("SetDataDir", path);
    }
    // The lambda below needs a string of its own; the caller's view may not last until it runs.
    std::string folder(path);
    if (!data::DirExists(folder)) {
        return;
    }
    GUA([&current, folder] {
        // A switch asked for while one is told (by its own reactions) is refused whole: the
        // file stays as it is too.
        if (current.Folder.Publishing() || current.Folder.Get() == folder) {
            // Going to the folder already current also keeps the current file, since File is
            // cleared only after this test. GotoFile relies on that for a second file in the same
            // folder.
            return;
        }
        (void)current.File.Set("");
        (void)current.Folder.Set(folder);
    });
}

void GotoFile(CurrentPaths& current, std::string_view path, bool inEditor) {
    // Read from the path as given, because the disk is asked for the path without the mark.
    const bool outside = !path.empty() && path.back() == '!';
    std::string file = PathWithoutMark(path);
    if (!data::FileExists(file)) {
        return;
    }
    GUA([&current, file, outside, inEditor] {
        // A file made current while one is told (its folder's reactions among them) is refused.
        if (current.File.Publishing() || current.Folder.Publishing()) {
            return;
        }
        const std::string folder = data::SplitPath(file).Folder;
        GotoDir(current, folder);
        // GotoDir reports no refusal, so the folder is compared instead. When it did not change,
        // the settings, the two flags and File all stay as they were.
        if (current.Folder.Get() != folder) {
            return;
        }
        KestrelSettings& settings = kestrelSettings();
        settings.Exclusive([&] {
            settings.LastUsed.FileID = PathIDOf(file);
            settings.LastUsed.FileExt = data::SplitPath(file).Extension;
        });
        // Both flags must be set before File, whose subscribers may read them while the change is
        // told.
        current.FileOpenedOutside = outside;
        current.FileInEditor = inEditor;
        (void)current.File.Set(file);
    });
}

void ViewURL(MainWindowParts& window, CurrentPaths& current, std::string_view text) {
    // "C:" is too short to be looked up, "C:\" is long enough.
    if (text.size() < 3) {
        return;
    }
    std::string path(text);
    if (data::DirExists(path)) {
        GotoDir(current, path);
    } else if (data::FileExists(path)) {
        GotoFile(current, path);
    } else {
        return;
    }
    // Books with bookings listed are shown on their tabs too; otherwise the folder is shown on the
    // View tab, or kept on Email or Contacts.
    const BooksTables* books = window.booksTables;
    // The first candidate is the fallback, so the order matters: with Bills shown, listed bookings
    // keep it, while without them the View tab comes up.
    if (CurrentAccount() && books && !books->bookings.IsEmpty()) {
        GotoTab(window, current, {kTabView, kTabBalance, kTabBills, kTabEmail});
    } else {
        GotoTab(window, current, {kTabView, kTabEmail, kTabContacts});
    }
    // The index is read after GotoTab, which may just have changed it. View pages up to the Editor
    // stay; a later one gives way to the Explorer.
    gui::TabWidget* viewTabs = window.viewTabs;
    if (viewTabs && window.mainTabs && window.mainTabs->CurrentIndex() == kTabView &&
        viewTabs->CurrentIndex() > kViewTabEditor) {
        (void)viewTabs->SetCurrentIndex(kViewTabExplorer);
    }
}

namespace {

// Goes to the address; a file gone to stays named in the box, also when a docked viewer shows
// it and its folder was shown there on the way.
void ViewAddress(MainWindowParts& window, CurrentPaths& current, const std::string& text) {
    ViewURL(window, current, text);
    gui::LineEdit* box = window.urlEdit;
    // The box is read again because reactions to the change may have put another text there.
    if (box && box->Text() != text && data::FileExists(text)) {
        FillAddressBox(window, text);
    }
}

}  // namespace

void ViewTypedURL(MainWindowParts& window, CurrentPaths& current) {
    gui::LineEdit* box = window.urlEdit;
    if (!box) {
        return;
    }
    const std::string text = box->Text();
    // The same tests as in ViewURL, made beforehand because ViewURL returns nothing to tell a
    // refusal by.
    if (text.size() >= 3 && (data::DirExists(text) || data::FileExists(text))) {
        ViewAddress(window, current, text);
        return;
    }
    box->SetTextColor(gui::Color{palette::red});
    SetStatusBarText("No folder or file [" + text + "]");
}

void SetAddressAndView(MainWindowParts& window, CurrentPaths& current, const std::string& text) {
    // Filled first, so that ViewAddress finds the text in place and the tab is chosen afterwards.
    FillAddressBox(window, text);
    ViewAddress(window, current, text);
}

namespace {

// Whether a main tab suits the current folder, so that GotoTab keeps it: Email a mail's folder,
// Contacts a correspondent's folder directly in an account's mails folder, Periods a period of the
// current books, any other tab always.
bool TabSuits(const MainWindowParts& window, const CurrentPaths& current, int tab) {
    if (tab == kTabPeriods) return current.DirIsPeriod();
    if (tab != kTabEmail && tab != kTabContacts) return true;
    const mail::MailModel* mail = window.mail;
    // Without the mail model neither Email nor Contacts suits.
    if (!mail) return false;
    const mail::MailFolderRules folders(*mail);
    const std::string dir = current.Folder.Get();
    return tab == kTabEmail ? folders.IsMailMessageFolder(dir) : folders.IsInMailsFolder(dir);
}

}  // namespace

void GotoTab(const MainWindowParts& window, const CurrentPaths& current,
             std::initializer_list<int> candidates) {
    gui::TabWidget* tabs = window.mainTabs;
    // Without a tab widget kTabNone stands for the shown tab, and whatever is chosen is not
    // applied.
    const int shown = tabs ? tabs->CurrentIndex() : kTabNone;
    const auto suits = [&window, &current](int tab) { return TabSuits(window, current, tab); };
    if (auto choice = GotoTabChoice(shown, candidates, suits); choice && tabs) {
        (void)tabs->SetCurrentIndex(*choice);
    }
}

void RestorePreviousSelection(CurrentPaths& current) {
    KestrelSettings& settings = kestrelSettings();
    std::string file, dir;
    settings.Exclusive([&] {
        file = settings.prevDataFileName;
        dir = settings.prevDataDirName;
    });
    // Runs between the two Exclusive calls, on copies, because GotoFile makes an Exclusive call
    // itself. What is left in the copies is then written back.
    RestorePrevSelection(
        file, dir, [&current](std::string_view path) { GotoFile(current, path); },
        [&current](std::string_view path) { GotoDir(current, path); });
    settings.Exclusive([&] {
        settings.prevDataFileName = file;
        settings.prevDataDirName = dir;
    });
}

void UpdateStatus(const MainWindowParts& window, const CurrentPaths& current) {
    // A tab whose area gives its text.
    const int tab = CurrentMainTab();
    // The range is tested before the index is used; std::ssize keeps the comparison signed, so a
    // negative tab fails it.
    if (tab >= 0 && tab < std::ssize(window.tabStatus) && window.tabStatus[tab]) {
        // An area that gives no text leaves the bar as it is, and the folder's text does not
        // replace it.
        if (auto text = window.tabStatus[tab]()) SetStatusBarText(*text);
        return;
    }
    // The View tab, also before the tab widget exists; its play list's loop owns the bar.
    if (tab == kTabView && CurrentViewTab() == kViewTabPlaylist) return;
    ViewStatus view;
    std::string file = current.File.Get();
    if (!file.empty()) {
        StatusFile status;
        status.Extension = data::SplitPath(file).Extension;
        // The size comes from the folder's listing, by matching the file's last level; without a
        // match Size keeps its initial value.
        if (auto entries = data::ListDirectory(data::SplitPath(file).Folder)) {
            std::string name = data::PathLevels(file).back();
            for (const auto& entry : *entries) {
                if (entry.Name == name) {
                    status.Size = entry.Size;
                }
            }
        }
        view.File = status;
    }
    view.Dir = DirStatus(current.Folder.Get());
    SetStatusBarText(ViewStatusText(view));
}

}  // namespace kestrel
